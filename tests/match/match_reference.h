// The matching routine's answer worked out the plainest way: every subset
// of up to 20 amounts, filtered by the rules and sorted by the stated order.
// No framework, so the Windows test host can include it too.
#ifndef SUBSETPICK_MATCH_REFERENCE_H
#define SUBSETPICK_MATCH_REFERENCE_H

#include "subsetpick/match.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

namespace match_reference {

// Answers a request by brute force, as a yardstick for a faster routine. solve turns each bit mask
// into a Row, drops those that break the usage or size rules, and files the rest as exact, within
// tolerance or below the target before sorting and cutting the lists. listed_before decides the
// order of equal candidates, and since Row equality covers total and labels, comparing two answers
// also checks that order.
struct Row {
    int64_t total = 0;
    std::vector<int32_t> labels;  // 1-based, ascending
    bool operator==(const Row &o) const { return total == o.total && labels == o.labels; }
};

struct Answer {
    uint64_t exact_count = 0;
    uint64_t tolerance_count = 0;
    // These are cut to the request's limit while the counts are not; closest is filled only when
    // nothing is exact.
    std::vector<Row> exact, closest, tolerance;
};

struct Request {
    std::vector<int64_t> amounts;
    int64_t target = 0;
    int32_t limit = 10;
    int32_t min_items = 1;
    int32_t max_items = 0;
    int64_t tolerance = 0;
    std::vector<uint8_t> usage;  // empty: every amount free
};

// Fewer labels first, then the ascending label lists compared
// lexicographically.
inline bool listed_before(const std::vector<int32_t> &a, const std::vector<int32_t> &b)
{
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
}

// Subtracts as unsigned because the signed difference can overflow: from -1 to INT64_MAX is 2^63.
inline uint64_t distance(int64_t total, int64_t target)
{
    return total >= target ? static_cast<uint64_t>(total) - static_cast<uint64_t>(target)
                           : static_cast<uint64_t>(target) - static_cast<uint64_t>(total);
}

inline Answer solve(const Request &q)
{
    const int n = static_cast<int>(q.amounts.size());
    const int32_t most = q.max_items == 0 ? n : q.max_items;
    std::vector<Row> exact, nearby;
    std::map<int64_t, Row> below;  // first combination of every total under the target
    Answer a;
    // Starting at 1 leaves out the empty subset, even for target 0, and no amounts means no
    // rounds. Mask 5 (binary 101) over {3, 5, 7} takes labels 1 and 3, total 10. The shift needs n
    // below 32.
    for (uint32_t mask = 1; mask < (uint32_t{1} << n); ++mask) {
        Row r;
        bool allowed = true;
        for (int i = 0; i < n; ++i) {
            const uint8_t use = q.usage.empty() ? SUBSETPICK_MATCH_FREE : q.usage[static_cast<size_t>(i)];
            const bool in = (mask >> i) & 1u;
            if ((use == SUBSETPICK_MATCH_MUST_USE && !in) || (use == SUBSETPICK_MATCH_MUST_NOT_USE && in))
                allowed = false;
            if (in) {
                r.total += q.amounts[static_cast<size_t>(i)];
                r.labels.push_back(i + 1);
            }
        }
        const int32_t size = static_cast<int32_t>(r.labels.size());
        if (!allowed || size < q.min_items || size > most) continue;
        if (r.total == q.target) {
            ++a.exact_count;
            exact.push_back(r);
        } else if (distance(r.total, q.target) <= static_cast<uint64_t>(q.tolerance)) {
            ++a.tolerance_count;
            nearby.push_back(r);
        }
        // Separate from the tolerance test, as a row can be in both: with {200, 400, 600}, target
        // 1001 and tolerance 300, the total 1000 is.
        if (r.total < q.target) {
            auto it = below.find(r.total);
            // One row is kept per total. In that example 600 is first made by {1, 2}, then
            // replaced by {3}, which has fewer labels.
            if (it == below.end() || listed_before(r.labels, it->second.labels)) below[r.total] = r;
        }
    }
    std::sort(exact.begin(), exact.end(),
              [](const Row &x, const Row &y) { return listed_before(x.labels, y.labels); });
    std::sort(nearby.begin(), nearby.end(), [&](const Row &x, const Row &y) {
        const uint64_t dx = distance(x.total, q.target), dy = distance(y.total, q.target);
        if (dx != dy) return dx < dy;
        if (x.total != y.total) return x.total < y.total;  // below before above
        return listed_before(x.labels, y.labels);
    });
    const size_t k = static_cast<size_t>(q.limit);
    a.exact.assign(exact.begin(), exact.begin() + static_cast<std::ptrdiff_t>(std::min(k, exact.size())));
    a.tolerance.assign(nearby.begin(), nearby.begin() + static_cast<std::ptrdiff_t>(std::min(k, nearby.size())));
    // The map ascends by total, so walking it backwards gives the largest totals under the target
    // first.
    if (a.exact_count == 0) {
        for (auto it = below.rbegin(); it != below.rend() && a.closest.size() < k; ++it)
            a.closest.push_back(it->second);
    }
    return a;
}

}  // namespace match_reference

#endif
