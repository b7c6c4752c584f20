// The matching routine's C interface: checks the input, refuses sums that
// could overflow, reduces the problem (must-use amounts taken out, common
// divisor divided out), picks the search and packs the result.
#include "match_internal.h"

#include <algorithm>
#include <new>

// Turns one matching call into a smaller search and its findings back into the caller's terms.
// After subsetpick_match has checked the arguments, run has reduce sort the usable amounts into
// free and must-use ones and restate the target in units of their common divisor. A search then
// sees only positions among the free amounts, and pack maps these back to the caller's labels. The
// result owns all its rows, so the summary and row calls only read it until subsetpick_match_free
// deletes it.
struct SubsetpickMatchResult {
    SubsetpickMatchSummary summary;
    struct Row {
        int64_t total;
        // An index into the shared labels array, not a pointer, because that array can move in
        // memory while pack is still adding rows.
        size_t first;
        int32_t count;
    };
    // Indexed by SUBSETPICK_MATCH_LIST_*: 0 exact, 1 closest, 2 tolerance.
    std::vector<Row> rows[3];
    std::vector<int32_t> labels;
};

namespace match_search {

Limits::Limits(const SubsetpickMatchOptions &options)
    : cancel_(options.cancel),
      timed_(options.time_limit_ms > 0),
      limit_(options.memory_limit)
{
    // The budget starts here, after reduce has run, and on the steady clock, so changes to the
    // system time don't shift it.
    if (timed_) deadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(options.time_limit_ms);
}

bool Limits::reserve(uint64_t bytes)
{
    // Compares with what is left instead of adding first, so a huge request can't wrap around.
    // With a limit of 100 and 60 used, 40 is granted and 41 refused; a refusal leaves used_ as it
    // was.
    if (bytes > limit_ - used_) return false;
    used_ += bytes;
    return true;
}

namespace {

// True when the sum fits. The operands are passed by value, so sum may point at the variable that
// supplied one of them, as the running totals in reduce do.
bool add_checked(int64_t a, int64_t b, int64_t *sum) { return !__builtin_add_overflow(a, b, sum); }

// Euclid's method, never negative. A zero leaves the other magnitude unchanged, so reduce can
// start from 0: gcd(0, 1500) is 1500, then gcd(1500, -400) goes through remainders 300, 100 and 0
// to give 100.
int64_t gcd(int64_t a, int64_t b)
{
    // Magnitudes as unsigned: |INT64_MIN| is refused before this point.
    uint64_t x = static_cast<uint64_t>(a < 0 ? -a : a), y = static_cast<uint64_t>(b < 0 ? -b : b);
    while (y != 0) {
        const uint64_t r = x % y;
        x = y;
        y = r;
    }
    return static_cast<int64_t>(x);
}

int32_t check_options(const SubsetpickMatchOptions &o)
{
    // A max_items of 0 means no bound, so it is exempt from the comparison with min_items. A limit
    // of 0 is valid and asks for counts without rows.
    if (o.tolerance < 0 || o.limit < 0 || o.limit > SUBSETPICK_MATCH_MAX_LIMIT || o.min_items < 1 ||
        o.max_items < 0 || (o.max_items != 0 && o.max_items < o.min_items) || o.time_limit_ms < 0 ||
        o.memory_limit == 0)
        return SUBSETPICK_MATCH_E_ARGUMENT;
    return SUBSETPICK_MATCH_OK;
}

// Fills the problem, or returns why the input is refused.
int32_t reduce(const int64_t *amounts, int32_t count, int64_t target, const SubsetpickMatchOptions &o,
               Problem *p, std::vector<int32_t> *free_labels, std::vector<int32_t> *forced_labels)
{
    // Positive and negative amounts are added up separately, so the overflow verdict doesn't
    // depend on their order, and the sum of any selection lies between the two totals.
    int64_t positive = 0, negative = 0, forced = 0;
    int64_t unit = 0;
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t use = o.usage != nullptr ? o.usage[i] : SUBSETPICK_MATCH_FREE;
        if (use > SUBSETPICK_MATCH_MUST_NOT_USE) return SUBSETPICK_MATCH_E_USAGE;
        // Skipped before the amount is read, so an excluded amount can neither cause an overflow
        // refusal nor shrink the common divisor.
        if (use == SUBSETPICK_MATCH_MUST_NOT_USE) continue;
        const int64_t a = amounts[i];
        if (a == INT64_MIN) return SUBSETPICK_MATCH_E_OVERFLOW;
        if (!add_checked(a > 0 ? positive : negative, a, a > 0 ? &positive : &negative))
            return SUBSETPICK_MATCH_E_OVERFLOW;
        // Must-use amounts count towards the divisor too, which makes the division of forced by
        // unit below exact.
        unit = gcd(unit, a);
        if (use == SUBSETPICK_MATCH_MUST_USE) {
            forced += a;  // between negative and positive, which did not overflow
            forced_labels->push_back(i + 1);
        } else {
            free_labels->push_back(i + 1);
        }
    }
    // The spread is computed only for its overflow check: once it fits, so does the difference
    // between any two reachable sums.
    int64_t spread, top, bottom;
    if (__builtin_sub_overflow(positive, negative, &spread) || !add_checked(target, o.tolerance, &top) ||
        !add_checked(target, -o.tolerance, &bottom))
        return SUBSETPICK_MATCH_E_OVERFLOW;
    if (unit == 0) unit = 1;  // only zeros (or nothing) in play

    p->unit = unit;
    p->target = target;
    p->forced = forced / unit;
    // Keeps the order of free_labels, so index k in p->amounts belongs to free_labels[k]. The
    // mapping in pack depends on this.
    for (int32_t label : *free_labels) {
        const int64_t a = amounts[label - 1] / unit;
        p->amounts.push_back(a);
        (a < 0 ? p->negative_sum : p->positive_sum) += a;
    }
    const int32_t n = p->size();
    const int32_t forced_n = static_cast<int32_t>(forced_labels->size());
    const int32_t max_total = o.max_items == 0 ? n + forced_n : o.max_items;
    // The caller's bounds include the must-use amounts; the search's don't. With bounds 3 to 5 and
    // two must-use amounts, it picks 1 to 3 free ones. With more must-use amounts than the
    // maximum, max_items turns negative, falls below min_items, and run skips the search.
    p->min_items = std::max(o.min_items - forced_n, 0);
    p->max_items = std::min(max_total - forced_n, n);
    p->limit = o.limit;
    // Every usable total is a multiple of unit, so a target that isn't one can't be met exactly.
    // The quotient stored in p->exact means something only when this flag is true.
    p->exact_possible = target % unit == 0 && p->max_items >= p->min_items;
    p->exact = target / unit - p->forced;
    // Rounds down, not towards zero, to stay at or below the target: for target -250 and unit 100
    // it gives -3 (-300), where plain division would give -2 (-200), above the target.
    p->closest_ceiling = floor_div(target, unit) - p->forced;
    p->has_tolerance = o.tolerance > 0;
    // The tolerance window is rounded inwards to whole units. Target 250, tolerance 60 and unit
    // 100 give 190 to 310, hence 2 to 3 before the must-use part is subtracted.
    p->tolerance_low = ceil_div(bottom, unit) - p->forced;
    p->tolerance_high = floor_div(top, unit) - p->forced;
    return SUBSETPICK_MATCH_OK;
}

SubsetpickMatchResult *pack(const Outcome &out, const Problem &p, const std::vector<int32_t> &free_labels,
                            const std::vector<int32_t> &forced_labels)
{
    SubsetpickMatchResult *r = new SubsetpickMatchResult();
    SubsetpickMatchSummary &s = r->summary;
    s.exact_count = out.exact_count;
    s.exact_saturated = out.exact_count == kSaturated;
    s.tolerance_count = out.tolerance_count;
    s.tolerance_saturated = out.tolerance_count == kSaturated;
    s.exact_rows = static_cast<int32_t>(out.exact.size());
    s.closest_rows = static_cast<int32_t>(out.closest.size());
    s.tolerance_rows = static_cast<int32_t>(out.tolerance.size());
    s.method = out.method;
    // The order must match the SUBSETPICK_MATCH_LIST_* values, since the loop index becomes the
    // index into r->rows.
    const std::vector<Combination> *lists[3] = {&out.exact, &out.closest, &out.tolerance};
    for (int list = 0; list < 3; ++list) {
        for (const Combination &c : *lists[list]) {
            const size_t first = r->labels.size();
            for (int32_t pos : c.positions) r->labels.push_back(free_labels[pos]);
            // The search never saw the must-use amounts, so they join each row here, and only this
            // row's slice is sorted. With free labels 1, 3, 4, must-use label 2 and positions 0
            // and 2, the slice 1, 4, 2 becomes 1, 2, 4.
            r->labels.insert(r->labels.end(), forced_labels.begin(), forced_labels.end());
            std::sort(r->labels.begin() + static_cast<std::ptrdiff_t>(first), r->labels.end());
            r->rows[list].push_back({p.caller_total(c.free_total), first,
                                     static_cast<int32_t>(r->labels.size() - first)});
        }
    }
    return r;
}

int32_t run(const int64_t *amounts, int32_t count, int64_t target, const SubsetpickMatchOptions &o,
            SubsetpickMatchResult **result)
{
    Problem p;
    std::vector<int32_t> free_labels, forced_labels;
    const int32_t refused = reduce(amounts, count, target, o, &p, &free_labels, &forced_labels);
    if (refused != SUBSETPICK_MATCH_OK) return refused;

    Limits limits(o);
    Outcome out;
    // No combination's total lies outside [sum of the negatives, sum of the
    // positives]: a target there has a count of 0 without any search, and a
    // call that only asks for counts needs no search at all.
    const bool exact_in_reach = p.exact_possible && p.exact >= p.negative_sum && p.exact <= p.positive_sum;
    // Two ranges overlap when each starts no later than the other ends.
    const bool tolerance_in_reach =
        p.has_tolerance && p.tolerance_low <= p.positive_sum && p.tolerance_high >= p.negative_sum;
    // With rows wanted, a target out of reach still needs a search, because the closest totals
    // below it may have to be listed.
    const bool anything_asked = p.limit > 0 || exact_in_reach || tolerance_in_reach;
    if (anything_asked && p.max_items >= p.min_items && p.upper_useful() >= p.negative_sum) {
        // Counting over the range of sums costs amounts x width and is exact
        // for any number of amounts; the halves cost 2^(n/2) whatever the
        // width.  The cheaper of the two that fits the ceiling runs.
        const SumsPlan sums = plan_sums(p, o.memory_limit);
        const HalvesPlan halves = plan_halves(p, o.memory_limit);
        // Refused before any search starts, when neither method's plan fits the ceiling.
        if (!sums.fits && !halves.fits) return SUBSETPICK_MATCH_E_MEMORY;
#if defined(SUBSETPICK_MATCH_FORCE_METHOD)
        // Test builds: one search for every input it can take, so that each
        // meets the whole table of cases.
        const bool use_sums =
            SUBSETPICK_MATCH_FORCE_METHOD == SUBSETPICK_MATCH_METHOD_SUMS ? sums.fits : !halves.fits;
#else
        // Equal work goes to the sums.
        const bool use_sums = sums.fits && (!halves.fits || sums.work <= halves.work);
#endif
        if (use_sums) {
            search_sums(p, limits, &out);
            // Listing long combinations can need more rows of tail sets than
            // the ceiling allows; the halves, where they fit, need no more
            // for long combinations than for short ones.
            if (limits.status() == SUBSETPICK_MATCH_E_MEMORY && halves.fits) {
                limits.clear_memory_failure();
                // Drops whatever the first search had already stored, so its partial counts and
                // rows can't mix with those of the second.
                out = Outcome();
                search_halves(p, limits, &out);
            }
        } else {
            search_halves(p, limits, &out);
        }
        // A failed search returns here without packing, so partial findings are discarded and
        // *result stays null.
        if (limits.status() != SUBSETPICK_MATCH_OK) return limits.status();
    }
    *result = pack(out, p, free_labels, forced_labels);
    return SUBSETPICK_MATCH_OK;
}

}  // namespace
}  // namespace match_search

extern "C" {

SUBSETPICK_MATCH_API void SUBSETPICK_MATCH_CALL subsetpick_match_defaults(SubsetpickMatchOptions *options)
{
    if (options == nullptr) return;
    *options = SubsetpickMatchOptions{};
    // The fields not set here stay zero or null from the line above: no tolerance, no upper bound
    // on items, no time budget, no usage array and no cancel flag.
    options->memory_limit = SUBSETPICK_MATCH_DEFAULT_MEMORY;
    options->limit = 10;
    options->min_items = 1;
}

SUBSETPICK_MATCH_API int32_t SUBSETPICK_MATCH_CALL subsetpick_match(const int64_t *amounts, int32_t count,
                                                                    int64_t target,
                                                                    const SubsetpickMatchOptions *options,
                                                                    SubsetpickMatchResult **result)
{
    // Checked first so that *result can be cleared before the other checks; the failures after
    // this point then leave it null.
    if (result == nullptr) return SUBSETPICK_MATCH_E_ARGUMENT;
    *result = nullptr;
    if (count < 0 || (amounts == nullptr && count > 0)) return SUBSETPICK_MATCH_E_ARGUMENT;
    if (count > SUBSETPICK_MATCH_MAX_AMOUNTS) return SUBSETPICK_MATCH_E_TOO_MANY;
    SubsetpickMatchOptions o;
    subsetpick_match_defaults(&o);
    // Replaces the defaults as a whole, without merging field by field. A zero-filled struct is
    // therefore refused, as its min_items and memory_limit are out of range.
    if (options != nullptr) o = *options;
    const int32_t bad = match_search::check_options(o);
    if (bad != SUBSETPICK_MATCH_OK) return bad;
    // Keeps a failed allocation from crossing the C interface as an exception, and reports it
    // apart from hitting the caller's own ceiling.
    try {
        return match_search::run(amounts, count, target, o, result);
    } catch (const std::bad_alloc &) {
        return SUBSETPICK_MATCH_E_NO_MEMORY;
    }
}

SUBSETPICK_MATCH_API int32_t SUBSETPICK_MATCH_CALL subsetpick_match_summary(const SubsetpickMatchResult *result,
                                                                            SubsetpickMatchSummary *summary)
{
    if (result == nullptr || summary == nullptr) return SUBSETPICK_MATCH_E_ARGUMENT;
    *summary = result->summary;
    return SUBSETPICK_MATCH_OK;
}

SUBSETPICK_MATCH_API int32_t SUBSETPICK_MATCH_CALL subsetpick_match_row(const SubsetpickMatchResult *result,
                                                                        int32_t list, int32_t row,
                                                                        int32_t *labels, int32_t capacity,
                                                                        int64_t *total)
{
    // The list and row bounds are tested before anything is indexed, and the order of the
    // conditions matters: list must be known valid before rows[list] is read.
    if (result == nullptr || list < 0 || list > 2 || row < 0 ||
        static_cast<size_t>(row) >= result->rows[list].size() || capacity < 0 ||
        (labels == nullptr && capacity > 0))
        return -1;
    const SubsetpickMatchResult::Row &r = result->rows[list][static_cast<size_t>(row)];
    if (total != nullptr) *total = r.total;
    // Stops at the shorter of row and capacity, while the return value is the full length. A row
    // of 5 labels with capacity 3 copies three and returns 5, so a call with capacity 0 can ask
    // for the size first.
    for (int32_t k = 0; k < r.count && k < capacity; ++k) labels[k] = result->labels[r.first + k];
    return r.count;
}

SUBSETPICK_MATCH_API void SUBSETPICK_MATCH_CALL subsetpick_match_free(SubsetpickMatchResult *result)
{
    // Deleting null does nothing, so the null left by a failed call may be passed here.
    delete result;
}

SUBSETPICK_MATCH_API const char *SUBSETPICK_MATCH_CALL subsetpick_match_message(int32_t code)
{
    // The texts are string literals that last as long as the program; the caller must not free
    // them.
    switch (code) {
    case SUBSETPICK_MATCH_OK: return "success";
    case SUBSETPICK_MATCH_E_ARGUMENT: return "invalid argument: a null pointer, a negative count or an option out of range";
    case SUBSETPICK_MATCH_E_TOO_MANY: return "too many amounts (at most 10000)";
    case SUBSETPICK_MATCH_E_OVERFLOW: return "the amounts or the target could add up beyond the signed 64-bit range";
    case SUBSETPICK_MATCH_E_MEMORY: return "the search needs more memory than the memory ceiling allows";
    case SUBSETPICK_MATCH_E_TIME: return "the time budget ran out before the search finished";
    case SUBSETPICK_MATCH_E_CANCELLED: return "cancelled by the caller";
    case SUBSETPICK_MATCH_E_NO_MEMORY: return "the system refused memory below the ceiling";
    case SUBSETPICK_MATCH_E_USAGE: return "the usage array holds a value other than free, must use or must not use";
    default: return "unknown return code";
    }
}

}  // extern "C"
