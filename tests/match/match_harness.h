// Calls a matching routine (the library, or the Windows module through
// GetProcAddress) and reports, as text, every difference from the plain
// answer.  No framework, so the Windows test host shares it.
#ifndef SUBSETPICK_MATCH_HARNESS_H
#define SUBSETPICK_MATCH_HARNESS_H

#include "match_reference.h"
#include "subsetpick/match.h"

#include <algorithm>
#include <string>

namespace match_harness {

// The routines, as the caller holds them.
struct Api {
    // Each pointer type carries SUBSETPICK_MATCH_CALL, so that a call through it uses the
    // convention the routine was declared with. Callers fill this struct by position, so the order
    // of the fields matters.
    void(SUBSETPICK_MATCH_CALL *defaults)(SubsetpickMatchOptions *);
    int32_t(SUBSETPICK_MATCH_CALL *match)(const int64_t *, int32_t, int64_t, const SubsetpickMatchOptions *,
                                          SubsetpickMatchResult **);
    int32_t(SUBSETPICK_MATCH_CALL *summary)(const SubsetpickMatchResult *, SubsetpickMatchSummary *);
    // Takes the result, list number, row number, label buffer, its capacity and where to put the
    // total; returns the number of labels, or a negative value when there is no such row.
    int32_t(SUBSETPICK_MATCH_CALL *row)(const SubsetpickMatchResult *, int32_t, int32_t, int32_t *, int32_t,
                                        int64_t *);
    void(SUBSETPICK_MATCH_CALL *release)(SubsetpickMatchResult *);
    const char *(SUBSETPICK_MATCH_CALL *message)(int32_t);
};

// Look at code first: unless it is SUBSETPICK_MATCH_OK, summary and answer are still in their
// empty initial state.
struct Got {
    int32_t code = -1;
    SubsetpickMatchSummary summary{};
    match_reference::Answer answer;
};

// Starts from the library's defaults so that settings a Request does not carry, such as the time
// and memory limits, have usable values. The result points into q.usage, so q must outlive it and
// stay unchanged until the match call returns.
inline SubsetpickMatchOptions options_for(const Api &api, const match_reference::Request &q)
{
    SubsetpickMatchOptions o;
    api.defaults(&o);
    o.limit = q.limit;
    o.min_items = q.min_items;
    o.max_items = q.max_items;
    o.tolerance = q.tolerance;
    // data() of an empty vector need not be null, and a non-null pointer would announce usage
    // bytes that do not exist.
    o.usage = q.usage.empty() ? nullptr : q.usage.data();
    return o;
}

// Copies everything out of the library's result into the same Answer form that solve returns, so
// the two can be compared directly.
inline Got call(const Api &api, const match_reference::Request &q, const SubsetpickMatchOptions &o)
{
    Got g;
    SubsetpickMatchResult *r = nullptr;
    g.code = api.match(q.amounts.data(), static_cast<int32_t>(q.amounts.size()), q.target, &o, &r);
    if (g.code != SUBSETPICK_MATCH_OK) return g;
    api.summary(r, &g.summary);
    g.answer.exact_count = g.summary.exact_count;
    g.answer.tolerance_count = g.summary.tolerance_count;
    // The positions are the list numbers passed to row below: 0 exact, 1 closest, 2 tolerance.
    // Reordering them would file rows under the wrong list.
    std::vector<match_reference::Row> *lists[3] = {&g.answer.exact, &g.answer.closest, &g.answer.tolerance};
    for (int32_t list = 0; list < 3; ++list) {
        // The number of rows is not asked for; the first negative size ends the list.
        for (int32_t row = 0;; ++row) {
            match_reference::Row out;
            // Asked twice: first without a buffer, for the size and the total, then with one of
            // exactly that size for the labels.
            const int32_t size = api.row(r, list, row, nullptr, 0, &out.total);
            if (size < 0) break;
            out.labels.assign(static_cast<size_t>(size), 0);
            api.row(r, list, row, out.labels.data(), size, nullptr);
            lists[list]->push_back(out);
        }
    }
    api.release(r);
    return g;
}

inline std::string text(const match_reference::Row &r)
{
    std::string s = "{";
    for (size_t i = 0; i < r.labels.size(); ++i) s += (i ? " " : "") + std::to_string(r.labels[i]);
    return s + "} = " + std::to_string(r.total);
}

// Every listed row re-added from the amounts: the total it claims, labels in
// range, ascending, and the caller's must-use and must-not-use respected.
inline std::string check_rows(const match_reference::Request &q, const std::vector<match_reference::Row> &rows,
                              const char *list)
{
    std::string problems;
    for (const auto &r : rows) {
        int64_t sum = 0;
        bool ok = true;
        for (size_t i = 0; i < r.labels.size(); ++i) {
            const int32_t l = r.labels[i];
            // The range is tested before the label is used as an index. Requiring strictly
            // ascending labels also rules out taking one amount twice, as in {2, 2}.
            if (l < 1 || l > static_cast<int32_t>(q.amounts.size()) || (i > 0 && l <= r.labels[i - 1])) {
                ok = false;
                break;
            }
            sum += q.amounts[static_cast<size_t>(l - 1)];
        }
        if (!ok || sum != r.total) problems += std::string(list) + " row " + text(r) + " does not add up; ";
        const int32_t most = q.max_items == 0 ? static_cast<int32_t>(q.amounts.size()) : q.max_items;
        const int32_t size = static_cast<int32_t>(r.labels.size());
        if (size < q.min_items || size > most) problems += std::string(list) + " row " + text(r) + " has a size out of bounds; ";
        for (size_t i = 0; i < q.usage.size(); ++i) {
            // Usage is indexed from 0 and labels from 1, so the entry at index 5 governs label 6.
            const bool in = std::find(r.labels.begin(), r.labels.end(), static_cast<int32_t>(i + 1)) != r.labels.end();
            if ((q.usage[i] == SUBSETPICK_MATCH_MUST_USE && !in) || (q.usage[i] == SUBSETPICK_MATCH_MUST_NOT_USE && in))
                problems += std::string(list) + " row " + text(r) + " ignores the usage of " + std::to_string(i + 1) + "; ";
        }
    }
    return problems;
}

inline std::string compare_lists(const char *name, const std::vector<match_reference::Row> &got,
                                 const std::vector<match_reference::Row> &want)
{
    // Order counts: the same rows in another sequence are a difference.
    if (got == want) return "";
    std::string s = std::string(name) + ": got";
    for (const auto &r : got) s += " " + text(r);
    s += "; want";
    for (const auto &r : want) s += " " + text(r);
    return s + "; ";
}

// Empty when the routine agrees with the plain answer on every point.
inline std::string against_reference(const Api &api, const match_reference::Request &q)
{
    const Got g = call(api, q, options_for(api, q));
    if (g.code != SUBSETPICK_MATCH_OK) return std::string("returned ") + std::to_string(g.code) + ": " + api.message(g.code);
    // Worked out only after the routine has succeeded, since the cost doubles with each further
    // amount.
    const match_reference::Answer want = match_reference::solve(q);
    std::string problems;
    if (g.answer.exact_count != want.exact_count)
        problems += "exact count " + std::to_string(g.answer.exact_count) + ", want " +
                    std::to_string(want.exact_count) + "; ";
    if (g.answer.tolerance_count != want.tolerance_count)
        problems += "tolerance count " + std::to_string(g.answer.tolerance_count) + ", want " +
                    std::to_string(want.tolerance_count) + "; ";
    // At most 20 amounts give at most 2^20 - 1 = 1048575 combinations, so no count here can reach
    // the 64-bit top.
    if (g.summary.exact_saturated || g.summary.tolerance_saturated) problems += "saturated; ";
    problems += compare_lists("exact", g.answer.exact, want.exact);
    problems += compare_lists("closest", g.answer.closest, want.closest);
    problems += compare_lists("tolerance", g.answer.tolerance, want.tolerance);
    // Even when the lists agree, the rows are held against the request itself, which would show a
    // mistake that solve shares.
    problems += check_rows(q, g.answer.exact, "exact");
    problems += check_rows(q, g.answer.closest, "closest");
    problems += check_rows(q, g.answer.tolerance, "tolerance");
    return problems;
}

}  // namespace match_harness

#endif
