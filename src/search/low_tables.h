// The sorted tables of the lowest positions (the searches in them are in
// low_searches.h, the decimal grid's bounds in decimal_grid.h).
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
    // For each level, the residues modulo 50 (bit j: j) of the sums of its
    // open items' multiples of the level's step (gridExcludes).
    uint64_t gridDigits[kGridLevels];
    uint64_t gridDigitsAbove[kGridLevels];  // the same of the items above them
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

}  // namespace subsetpick_detail

#endif
