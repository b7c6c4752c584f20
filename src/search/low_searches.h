// The searches in the sorted low tables (low_tables.h): the first rank or
// index of an ordering whose total passes a test, by binary search, the
// bucket index or a walk from a hint, on the exact path by running totals
// and on the inexact one by literal totals near the bound.
#ifndef SUBSETPICK_SEARCH_LOW_SEARCHES_H
#define SUBSETPICK_SEARCH_LOW_SEARCHES_H

#include "search/bits.h"
#include "search/finite_items.h"
#include "search/low_tables.h"
#include "search/sizes.h"

#include <cmath>
#include <cstdint>

// The searches below are inlined into each table level, whatever the
// compiler's estimate: called out of line, the call costs about as much as
// the short search itself.
#if defined(__GNUC__) || defined(__clang__)
#define SUBSETPICK_SEARCH_INLINE inline __attribute__((always_inline))
#else
#define SUBSETPICK_SEARCH_INLINE inline
#endif

namespace subsetpick_detail {

// The two orderings a search runs over.  Index i of the whole sorted list
// is rank i; index i of byCount is the rank byCount[i], and the stretch of
// one item count is [kCountStart.at[j], kCountStart.at[j + 1]).  Each gives the
// running total and the low word at an index; which one a search reads is
// fixed when it is compiled, so that no test of it is left in the loops.
struct WholeList {
    static constexpr bool kWhole = true;
    const LowTables *t;
    double total(int32_t i) const { return t->sorted[i]; }
    uint32_t word(int32_t i) const { return t->byTotal[i]; }
};
struct OneCount {
    static constexpr bool kWhole = false;
    const LowTables *t;
    double total(int32_t i) const { return t->sorted[t->byCount[i]]; }
    uint32_t word(int32_t i) const { return t->byTotal[t->byCount[i]]; }
};

// The tests a low running total is searched by, each monotone in it.  On
// the exact path a word's total is low + sum exactly, and the limit, a
// multiple of the items' divisor like every total, minus the sum is exact
// too, so the low running total is compared with that key directly.
template <bool Strict>
struct KeyTest {
    double key;
    bool operator()(double low) const { return Strict ? low > key : low >= key; }
};
// Otherwise the word's literal total is formed from its low running total,
// but only near the key, limit - sum: a low running total x farther from it
// than 2^-46 * (|x| + A) fails or passes by its distance alone.  With the
// key's own rounding, at most 2^-53 * (|x| + |x - key|), the literal total
// differs from limit + (x - key) by less than 2^-47 * (|x| + 2A) +
// 2^-53 * |x - key|, which that distance exceeds (computed as d = x - key
// and its margin, each rounded by a relative 2^-53, with room to spare).
// On sums of tenths with a few tiny items most steps of a search are so
// decided, without the high items' additions.
template <bool Strict>
struct LiteralTest {
    const HighPart *hp;
    double limit;
    double key;
    double highMargin;  // 2^-46 * A

    LiteralTest(const HighPart &h, double l)
        : hp(&h), limit(l), key(l - h.sum), highMargin(h.magnitude * 0x1p-46)
    {
    }
    bool operator()(double low) const
    {
        const double d = low - key;
        if ((d < 0.0 ? -d : d) > (low < 0.0 ? -low : low) * 0x1p-46 + highMargin) {
            return d > 0.0;
        }
        const double total = hp->literal(low);
        return Strict ? total > limit : total >= limit;
    }
    // Where the distance alone places the literal total: -1 below the
    // limit, 1 above it (both strictly), 0 near it, not placed.
    int32_t side(double low) const
    {
        const double d = low - key;
        if ((d < 0.0 ? -d : d) > (low < 0.0 ? -low : low) * 0x1p-46 + highMargin) {
            return d > 0.0 ? 1 : -1;
        }
        return 0;
    }
};

// The word's total at a rank of the whole sorted list against a limit, as
// the first look's test needs it: on the inexact path decided as a
// LiteralTest decides, so that the literal total is formed only near the
// limit.
struct RankTotals {
    const LowTables *t;
    const HighPart *hp;

    bool below(int32_t r, double limit) const { return !reaches<false>(r, limit); }
    bool above(int32_t r, double limit) const { return reaches<true>(r, limit); }

  private:
    template <bool Strict>
    bool reaches(int32_t r, double limit) const
    {
        if (hp->exact) {
            return KeyTest<Strict>{limit - hp->sum}(t->sorted[r]);
        }
        return LiteralTest<Strict>(*hp, limit)(t->sorted[r]);
    }
};

// First index in [base, base + n) of `order` whose running total passes
// `test`, base + n when none does.  The search is the hot loop of the whole
// routine: the halving is written without a data-dependent branch.
template <typename Order, typename Test>
inline int32_t firstPassing(const Order &order, int32_t base, int32_t n, const Test &test)
{
    if (n <= 0) {
        return base;
    }
    while (n > 1) {
        const int32_t half = n / 2;
        base = test(order.total(base + half - 1)) ? base : base + half;
        n -= half;
    }
    return base + (test(order.total(base)) ? 0 : 1);
}

// First rank of the whole sorted list passing `test` (a KeyTest), on the
// exact path with buckets: the search starts from the bucket of the key.
template <typename Test>
inline int32_t bucketedRank(const LowTables &t, const Test &test)
{
    const double *sorted = t.sorted;
    const int32_t words = 1 << t.bits;
    const double x = (test.key - t.bucketLow) * t.bucketScale;
    const int32_t b = x >= 0.0 ? (x < kBuckets ? static_cast<int32_t>(x) : kBuckets - 1) : 0;
    int32_t lo = t.bucketStart[b];
    int32_t hi = t.bucketStart[b + 1];
    // The first rank passing the test lies in [lo, hi] when rank
    // lo - 1 fails it and rank hi passes it; else search it all.
    // (Which bucket a rounded product picks only matters for speed.)
    const bool below = lo == 0 || !test(sorted[lo - 1]);
    const bool above = hi == words || test(sorted[hi]);
    if (!below || !above) {
        lo = 0;
        hi = words;
    }
    return firstPassing(WholeList{&t}, lo, hi - lo, test);
}

// First index in [from, r] of `order` whose running total is that of r:
// the run of equal running totals ending at r, found by doubling steps down
// from r (most runs are short, and their entries are next to each other)
// and a search of the last step.
template <typename Order>
inline int32_t runStart(const Order &order, int32_t from, int32_t r)
{
    const double x = order.total(r);
    int32_t top = r;  // order.total(top) == x
    int32_t lo = from;
    for (int32_t step = 1; top - step >= from; step *= 2) {
        if (order.total(top - step) < x) {
            lo = top - step + 1;
            break;
        }
        top -= step;
    }
    return firstPassing(order, lo, top - lo, KeyTest<false>{x});
}

// Inexact path: the first index in [from, i) of `order` whose word's
// literal total is at least `low`, which that of index i - 1 is (the
// stretch of one entry of the list of top totals: one total, or the totals
// whose remainders round to one float).  Words of one running total have
// one literal total, so the search goes down the runs of equal running
// totals, forming one literal total per run: where items of 1e16 leave a
// few roundings of many running totals, one or two.  After a few runs the
// rest is one search of the literal totals.  `next`: the literal total at
// the index before the stretch when it was formed (the caller's next
// total), else NaN.
struct StretchStart {
    int32_t index;
    double next;
};

template <typename Order>
inline StretchStart literalStretchStart(const Order &order, int32_t from, int32_t i,
                                        const HighPart &hp, double low)
{
    int32_t r = i - 1;  // the literal total at r and at every index up to i - 1 is at least `low`
    for (int32_t runs = 0; runs < 4; ++runs) {
        r = runStart(order, from, r);
        if (r == from) {
            return {r, NAN};
        }
        const double before = hp.literal(order.total(r - 1));
        if (before < low) {
            return {r, before};
        }
        --r;
    }
    return {firstPassing(order, from, r - from, LiteralTest<false>(hp, low)), NAN};
}

// First rank of the whole sorted list passing `test` (a LiteralTest),
// searched from rank `hint`: the walk meets the high parts of a node one
// after another, their sums apart by the lowest high items, and on sums of
// tenths with tiny items those differ so little that one high part's
// first look lands next to the last one's.  Where the key's bucket is
// small the bucketed search takes a few steps anyway; where it is large
// (buckets spread over items of 1e16 too put all the tenths in one) the
// ranks next to the hint are tried in doubling steps, a few of them, and
// the last step searched, and failing that the bucketed search.
template <typename Test>
inline int32_t firstPassingNear(const LowTables &t, int32_t hint, const Test &test)
{
    const WholeList all{&t};
    const int32_t words = 1 << t.bits;
    if (t.bucketWidth > 0.0) {
        const double x = (test.key - t.bucketLow) * t.bucketScale;
        const int32_t b = x >= 0.0 ? (x < kBuckets ? static_cast<int32_t>(x) : kBuckets - 1) : 0;
        if (t.bucketStart[b + 1] - t.bucketStart[b] <= kDirectScan) {
            return bucketedRank(t, test);  // a small bucket: a few steps
        }
    }
    const int32_t at = hint < 0 ? 0 : (hint >= words ? words - 1 : hint);
    const bool up = !test(t.sorted[at]);  // the first passing rank lies above `at`
    int32_t known = at;  // up: every rank up to it fails; else every rank from it passes
    for (int32_t step = 1; step <= 8; step *= 2) {
        const int32_t r = up ? known + step : known - step;
        if (r < 0 || r >= words) {
            return up ? firstPassing(all, known + 1, words - known - 1, test)
                      : firstPassing(all, 0, known, test);
        }
        if (test(t.sorted[r]) == up) {
            return up ? firstPassing(all, known + 1, r - known - 1, test)
                      : firstPassing(all, r + 1, known - r - 1, test);
        }
        known = r;
    }
    return t.bucketWidth > 0.0 ? bucketedRank(t, test) : firstPassing(all, 0, words, test);
}

// A rank of the whole sorted list as an index of the stretch [from, to]:
// the list is sorted, so an answer over all of it, clamped, is the answer
// over the stretch.
inline int32_t clampRank(int32_t rank, int32_t from, int32_t to)
{
    return rank < from ? from : (rank > to ? to : rank);
}

// First index in [from, to) of `order` whose word's total is not below
// `limit` (Strict: above it), `to` when none is.
template <bool Strict, typename Order>
SUBSETPICK_SEARCH_INLINE int32_t firstReaching(const Order &order, int32_t from, int32_t to,
                                               const HighPart &hp, double limit)
{
    if (to - from <= 0) {
        return from;
    }
    if (!hp.exact) {
        const LiteralTest<Strict> test(hp, limit);
        if (Order::kWhole && order.t->bucketWidth > 0.0) {
            return clampRank(bucketedRank(*order.t, test), from, to);
        }
        return firstPassing(order, from, to - from, test);
    }
    const KeyTest<Strict> test{limit - hp.sum};
    if (Order::kWhole && order.t->bucketWidth > 0.0) {
        return clampRank(bucketedRank(*order.t, test), from, to);
    }
    return firstPassing(order, from, to - from, test);
}

template <typename Order>
SUBSETPICK_SEARCH_INLINE int32_t firstAbove(const Order &order, int32_t from, int32_t to,
                                            const HighPart &hp, double limit)
{
    return firstReaching<true>(order, from, to, hp, limit);
}

template <typename Order>
SUBSETPICK_SEARCH_INLINE int32_t firstNotBelow(const Order &order, int32_t from, int32_t to,
                                               const HighPart &hp, double limit)
{
    return firstReaching<false>(order, from, to, hp, limit);
}

// The stretches of the orderings to look at for low counts jlo..jhi: the
// whole sorted list when every count is allowed, else one group per count.
// `visit` is a generic lambda, compiled once per ordering.
template <typename Visit>
inline void forEachStretch(const LowTables &t, int32_t jlo, int32_t jhi, Visit visit)
{
    if (jlo == 0 && jhi == t.bits) {
        visit(WholeList{&t}, 0, 1 << t.bits);
        return;
    }
    for (int32_t j = jlo; j <= jhi; ++j) {
        visit(OneCount{&t}, kCountStart.at[j], kCountStart.at[j + 1]);
    }
}

// Inexact path: whether no word below a node above the high parts (bits
// k..0 open, k at least the table's bits; `word` the chosen items, `sum`
// theirs from the top down) has a literal total in [low, high].  A word's
// total adds to its low running total x some of the open items above the
// table, in order, and then the chosen ones; each rounded addition is
// monotone, so that total lies between those of x followed by all the
// negative open items and by all the positive ones (a negative one added
// never raises what the later additions make, nor a positive one lowers
// it), both non-decreasing in x.  So the words below reach [low, high]
// only from the ranks of the sorted low list at or above the first one r
// whose positive end reaches low, and only if r's negative end is not
// above high: one search of the list and one total.  Beside tiny items
// just above the table (1e-10 to 3e-9 below 9e-6, over tenths) it leaves
// out the node instead of each of its high parts, where the open items
// move the totals by far less than the range.  1: left out; 0: not; -1:
// not tried, the open items above the table adding up to more than four
// widths of the range (then the ends lie too far apart to decide).  The
// search starts at *hint, the rank the last one found (the nodes met one
// after another differ by tiny items, and their ranks are next to each
// other), and leaves its own there.
int32_t openEndsMiss(const FiniteItems &fi, int32_t k, uint32_t word, double sum, double low,
                     double high, uint16_t *hint);

// openEndsMiss as a query asks it, by the node's height above the high
// parts: where the ends straddle the range at nearly every node (tenths
// beside 2e16, a range a few doubles wide), after a few misses it is tried
// only as often as it has been right.  `slack`: the misses at a height
// before its first hit, few for the finds, which are many and short (beside
// 1e20 every node's ends straddle their ranges), more for the pass.
// (Counts of 16 bits, in the frames of the walks: the hits stop at 4096,
// so the misses stop below 2^14.)
struct OpenEndsTries {
    int16_t hits[kGridLevels] = {};
    int16_t misses[kGridLevels] = {};
    uint16_t hint = 0;
    int16_t slack;

    explicit OpenEndsTries(int16_t s) : slack(s) {}

    bool leavesOut(const FiniteItems &fi, int32_t k, uint32_t word, double sum, double low,
                   double high)
    {
        const int32_t level = k - fi.low->bits;
        if (misses[level] > 4 * hits[level] + slack) {
            return false;
        }
        const int32_t out = openEndsMiss(fi, k, word, sum, low, high, &hint);
        if (out > 0 && hits[level] < 4096) {
            ++hits[level];
        } else if (out == 0) {
            ++misses[level];
        }
        return out > 0;
    }
};

}  // namespace subsetpick_detail

#endif
