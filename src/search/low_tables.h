// The sorted tables of the lowest positions, and the searches in them.
//
// The running totals of all 2^kLowBits words of the lowest positions are
// formed once and sorted, so that a node of the search whose open bits are
// exactly those positions (a "high part": the chosen higher items fixed) is
// answered by binary search instead of 2^kLowBits leaves.  With many items of
// small, varied amounts (one decimal up to 100, say) nearly every high part
// can reach the narrow range a query wants; the sorted totals are therefore
// stored in rank order, so that a search reads one array, and on the exact
// path carry a bucket index, so that most searches take a few steps.
#ifndef SUBSETPICK_SEARCH_LOW_TABLES_H
#define SUBSETPICK_SEARCH_LOW_TABLES_H

#include "search/bits.h"
#include "search/finite_items.h"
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

// Where the stretch of each item count starts in byCount: the number of
// words of kLowBits bits with fewer than j set, the same for every table.
struct CountStarts {
    int32_t at[kLowBits + 2];
};
constexpr CountStarts makeCountStarts()
{
    CountStarts s{};
    int64_t choose = 1;  // C(kLowBits, j)
    for (int32_t j = 0; j <= kLowBits; ++j) {
        s.at[j + 1] = s.at[j] + static_cast<int32_t>(choose);
        choose = choose * (kLowBits - j) / (j + 1);
    }
    return s;
}
inline constexpr CountStarts kCountStart = makeCountStarts();
static_assert(kCountStart.at[kLowBits + 1] == kLowWords, "every low word has a count");

struct LowTables {
    // The running totals themselves in sorted order, so that a search
    // reads one array instead of going through the word at each rank.
    double sorted[kLowWords];      // running total of the low word at each rank
    uint16_t byTotal[kLowWords];   // all low words, by running total (rank -> word)
    uint16_t byCount[kLowWords];   // ranks, by item count of their word, then rank
    // bucketStart[b] is the first rank in byTotal whose
    // running total is not below bucketLow + b * bucketWidth.  A search
    // starts from the bucket of its key and checks the two ends it relies
    // on, so a bucket computed with rounding only costs a full search.
    double bucketLow;
    double bucketWidth;  // 0: no buckets
    double bucketScale;  // 1 / bucketWidth: a bucket is found by a product
    // The decimal grid (see gridExcludes): 10^d, 0 when the items are not
    // decimals of d places or the grid tells nothing; and the unit of the
    // bounds on the open items' errors, for each count of open positions
    // from bits up (small integers, so that the bounds of every level fit
    // the room the tables leave).
    double gridScale;
    double gridUnit;
    uint16_t bucketStart[kBuckets + 1];
    // For each level, the last decimal digits (bit j: j) of the sums of its
    // open items' multiples of the level's step (gridExcludes).
    uint16_t gridDigits[kGridLevels];
    uint16_t gridDigitsAbove[kGridLevels];  // the same of the items above them
    int8_t gridLow[kGridLevels];
    int8_t gridHigh[kGridLevels];
    int8_t gridPlaces[kGridLevels];  // d of the level's step 10^-d (gridScale's d or fewer)
    // Items far above all the others that the bounds leave out (0: none),
    // by sign, and half the smallest of their magnitudes (gridExcludesRange).
    uint32_t gridHugeBelow;
    uint32_t gridHugeAbove;
    double gridHugeHalf;
    int32_t bits;                  // 0: no tables
};

static_assert(sizeof(LowTables) <= kLowTablesBytes, "the stack budget counts the tables in full");

// Sorts the low words of fi by running total; t->bits stays 0 (no tables)
// when fi has too few items for them to pay.
void buildLowTables(const FiniteItems &fi, LowTables *t);
// The smallest number of decimal places d that every item but those of
// `skip` is on, or -1: where the decimal grid of the totals holds.
int32_t decimalPlaces(const FiniteItems &fi, uint32_t skip);

// A node whose open bits are exactly the low-table positions: the chosen
// high items are fixed, and the word's literal total is the running total
// of its low part followed by the high items' additions, a non-decreasing
// function of that running total (each rounded addition is monotone).  So
// the low words giving a total in a range form one stretch of each sorted
// ordering.
//
// Inexact path: `sum` is the high items added from the top down, and
// `magnitude` bounds the sum A of their magnitudes.  A literal total adds at
// most 31 items to a low running total x, each addition rounded by at most
// 2^-53 of a partial sum no larger than |x| + A (to first order), and `sum`
// errs by at most 30 * 2^-53 * A: so |literal(x) - (x + sum)| stays below
// 2^-47 * (|x| + 2A).  That is the magnitudes actually met, not the view's:
// beside items of 1e16 in the low table, a high part of tenths has a margin
// of a few 1e-13 at low running totals of a few units.
struct HighPart {
    bool exact;
    double sum;        // exact path: the high items' sum (exact); else their sum from the top down
    double magnitude;  // inexact path: at least the sum of the high items' magnitudes
    const double *value;  // the view's items
    uint32_t high;        // the word's high bits (its low ones clear)

    HighPart(const FiniteItems &fi, uint32_t word, int32_t lowBits, double highSum)
        : exact(fi.exact), sum(highSum), magnitude(0.0), value(fi.value),
          high(word & ~((1u << lowBits) - 1u))
    {
        if (!exact) {
            magnitude = chosenMagnitude(fi, lowBits, sum);
        }
    }

    double total(double lowRunning) const { return exact ? lowRunning + sum : literal(lowRunning); }

    // Inexact path: the high items added to the low running total in turn,
    // lowest position first.  Read from the word rather than gathered when
    // the high part opens: most high parts never form a literal total.
    double literal(double lowRunning) const
    {
        double t = lowRunning;
        for (uint32_t h = high; h != 0; h &= h - 1u) {
            t += value[lowestBit(h)];
        }
        return t;
    }
    // The literal totals of two low running totals at once: two chains of
    // additions side by side take about the time of one.
    void literalPair(double lowA, double lowB, double *totalA, double *totalB) const
    {
        double a = lowA;
        double b = lowB;
        for (uint32_t h = high; h != 0; h &= h - 1u) {
            const double v = value[lowestBit(h)];
            a += v;
            b += v;
        }
        *totalA = a;
        *totalB = b;
    }
    // literal() of each of n running totals in place: the same additions in
    // the same order for each, only side by side (each addition of a lane
    // is rounded on its own, so the totals are those literal() forms), at
    // about the time of one chain for a handful of totals.
    template <int32_t N>
    void literalMany(double (&lane)[N]) const
    {
        for (uint32_t h = high; h != 0; h &= h - 1u) {
            const double v = value[lowestBit(h)];
            for (int32_t k = 0; k < N; ++k) {
                lane[k] += v;
            }
        }
    }
};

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

// The decimal grid.  Amounts are mostly decimals of a few places (prices,
// tenths), each stored as the float nearest to n / 10^d: v = n / 10^d + e,
// e at most half an ulp of v.  A word's exact total is then N / 10^d plus
// the sum of its items' errors, N an integer; below a node the chosen
// items' sum is fixed and the open items' errors lie between the sums of
// their negative and of their positive errors, so every total the node can
// reach is within those bounds of sum plus a multiple of 10^-d.  On dense
// sums of decimals the totals a query wants (the largest few below a target
// off the grid, one total exactly) are all near one multiple, with errors
// that few words reach: where no multiple of 10^-d lies within the bounds
// of [low, high] - sum, the node has no total in [low, high], though its
// totals span far more than that range.  The bounds hold the errors'
// roundings (gridBounds); x and y below err by far less than 2^-40 of their
// size plus one, given that the bounds of the whole view span less than
// 10^-d.  Infinite or NaN ranges give no integer test that passes.
// Beside items far above all the others (three of 1e16 among tenths) the
// bounds of the whole view would be as wide as the huge items' margin; they
// are formed from the others alone instead, and hold for the words without
// a huge item.  A node is then tested only when its chosen items (`word`)
// hold no huge item and its open huge items have one sign with the range on
// the near side of half their smallest magnitude: every word below it that
// holds one lies beyond that half (low_tables.cpp), outside the range.
// The multiple must also be one that the open items can add up to: its
// last decimal digit is that of a sum of their own multiples n (each
// item's, v = n / 10^d + e), and where a few items have more places than
// the rest (two cents among tenths) those sums end in few digits, so a
// range about 42.42 leaves out every node whose open items hold tenths
// only, and the chosen ones no cents.
// (The arithmetic is out of line, so that the frames of the walk that
// inline the test stay as small as without it.)
bool gridExcludesRange(const LowTables &t, uint64_t levels, int32_t open, uint32_t word,
                       double sum, double low, double high);

// The levels (bit open - bits) at which the grid may leave out a node of a
// query for [low, high], and (the same bit 32 higher) those where the last
// digits may; 0: none.  Where the range holds a whole band of errors about
// one multiple of 10^-d, which every node reaching that multiple reaches (a
// query for totals near 16.85 among cents), only the digits may: at the
// levels where some sum of the items above them ends in a digit that, taken
// from the multiple's, leaves one the open items' sums never end in.
// Elsewhere the test only costs, at every node.
uint64_t gridMayExclude(const FiniteItems &fi, double low, double high);

// Asked only two levels above the high parts and higher: a node left out
// there spares four high parts or more, while the test asked of every node
// cost a third of some walks (cents with micro items beside them).
inline bool gridExcludes(const LowTables *t, uint64_t levels, int32_t open, uint32_t word,
                         double sum, double low, double high)
{
    return levels != 0 && t != nullptr && t->gridScale > 0.0 && open >= t->bits + 2 &&
           gridExcludesRange(*t, levels, open, word, sum, low, high);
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

}  // namespace subsetpick_detail

#endif
