// Small items split off; see small_item_split.h.
#include "search/small_item_split.h"

#include "search/low_tables.h"
#include "search/thresholds.h"
#include "selection.h"

#include <cmath>

namespace subsetpick_detail {

// By binade: what is left of m depends on the binade of s alone.
static double totalByBinade(const SmallItemSplit &split, double s)
{
    // Sums outside the binades of real sums are only candidate bounds; any
    // value in [s, s + unit / 2] keeps them ordered.
    const int q = std::ilogb(s);
    if (q < split.firstBinade) {
        return s + split.value[0];  // m
    }
    return s + split.carried[(q > split.lastBinade ? split.lastBinade : q) - split.firstBinade];
}

void SmallItemSplit::totalsWith(double s, int32_t c, double *low, double *high) const
{
    if (kind == SplitKind::ByBinade) {
        *low = *high = totalByBinade(*this, s);
        return;
    }
    bandedTotals(s, c, bandAt(s, c), low, high);
    cutToRoundings(s, c, low, high);
}

// The band of the sum k * unit, cut to its item's roundings only when the
// bound lies inside it (the cut costs a loop, and these run many times).
static void totalsAround(const SmallItemSplit &split, int32_t c, double k, double bound,
                         double *low, double *high)
{
    const double s = k * split.unit;
    split.bandedTotals(s, c, split.bandAt(s, c), low, high);
    if (*low <= bound && bound <= *high) {
        split.cutToRoundings(s, c, low, high);
    }
}

// Carried or banded: the sums are multiples k * unit with |k * unit| <=
// sumLimit; each candidate is tested as its band says.  +1: every total of
// the sum k * unit is at least a; -1: every one is below a; 0: some of each
// may be.

static int sideOfLow(const SmallItemSplit &split, int32_t c, double k, double a)
{
    double low, high;
    totalsAround(split, c, k, a, &low, &high);
    return low >= a ? 1 : (high < a ? -1 : 0);
}

static int sideOfHigh(const SmallItemSplit &split, int32_t c, double k, double b)
{
    double low, high;
    totalsAround(split, c, k, b, &low, &high);
    return high <= b ? 1 : (low > b ? -1 : 0);
}

static double sumsLowestFor(const SmallItemSplit &split, int32_t c, double a,
                            SumRange *ambiguous)
{
    const double most = split.sumLimit / split.unit;  // an integer: sumLimit is a multiple
    if (std::isnan(a) || sideOfLow(split, c, most, a) < 0) {
        return INFINITY;
    }
    if (sideOfLow(split, c, -most, a) > 0) {
        return -INFINITY;
    }
    // The side grows with k: find the first k not wholly below a, from an
    // estimate that is off by a step or two at most, then the first wholly
    // at or above it; those between are ambiguous.
    double k = std::fmax(-most, std::fmin(most, std::ceil((a - split.comboSum(c)) / split.unit)));
    while (k > -most && sideOfLow(split, c, k - 1.0, a) >= 0) {
        k -= 1.0;
    }
    while (sideOfLow(split, c, k, a) < 0) {
        k += 1.0;  // ends at k <= most
    }
    double decided = k;
    while (decided <= most && sideOfLow(split, c, decided, a) == 0) {
        decided += 1.0;
    }
    if (decided > k) {
        *ambiguous = SumRange{k * split.unit, (decided - 1.0) * split.unit};
    }
    return decided > most ? INFINITY : decided * split.unit;
}

static double sumsHighestFor(const SmallItemSplit &split, int32_t c, double b,
                             SumRange *ambiguous)
{
    const double most = split.sumLimit / split.unit;
    if (std::isnan(b) || sideOfHigh(split, c, -most, b) < 0) {
        return -INFINITY;
    }
    if (sideOfHigh(split, c, most, b) > 0) {
        return INFINITY;
    }
    double k = std::fmax(-most, std::fmin(most, std::floor((b - split.comboSum(c)) / split.unit)));
    while (k < most && sideOfHigh(split, c, k + 1.0, b) >= 0) {
        k += 1.0;
    }
    while (sideOfHigh(split, c, k, b) < 0) {
        k -= 1.0;  // ends at k >= -most
    }
    double decided = k;
    while (decided >= -most && sideOfHigh(split, c, decided, b) == 0) {
        decided -= 1.0;
    }
    if (decided < k) {
        *ambiguous = SumRange{(decided + 1.0) * split.unit, k * split.unit};
    }
    return decided < -most ? -INFINITY : decided * split.unit;
}

double SmallItemSplit::lowestSumFor(double a, int32_t c, SumRange *ambiguous) const
{
    *ambiguous = SumRange{INFINITY, -INFINITY};
    if (kind != SplitKind::ByBinade) {
        return sumsLowestFor(*this, c, a, ambiguous);
    }
    if (std::isnan(a)) {
        return INFINITY;
    }
    if (!(a > 0.0)) {
        return -INFINITY;
    }
    if (a > totalByBinade(*this, largestSum)) {
        return INFINITY;
    }
    // The total lies in [s, s + unit / 2): the answer is one of the two
    // multiples of unit at or just below a.  a / unit is below 2^53 here.
    const double k = std::ceil(a / unit);
    const double below = (k - 1.0) * unit;
    if (below > 0.0 && totalByBinade(*this, below) >= a) {
        return below;
    }
    return k * unit;
}

double SmallItemSplit::highestSumFor(double b, int32_t c, SumRange *ambiguous) const
{
    *ambiguous = SumRange{INFINITY, -INFINITY};
    if (kind != SplitKind::ByBinade) {
        return sumsHighestFor(*this, c, b, ambiguous);
    }
    if (std::isnan(b) || b < 0.0) {
        return -INFINITY;
    }
    if (b >= totalByBinade(*this, largestSum)) {
        return INFINITY;
    }
    const double k = std::floor(b / unit);
    const double at = k * unit;
    if (at > 0.0 && totalByBinade(*this, at) <= b) {
        return at;
    }
    return (k - 1.0) * unit;
}

void splitOrder(const FiniteItems &view, int32_t *order)
{
    int exponent[kMaxItems];
    for (int32_t k = 0; k < view.count; ++k) {
        exponent[k] = view.value[k] == 0.0 ? 100000 : lowestBitExponent(view.value[k]);
    }
    uint32_t taken = 0;
    for (int32_t j = 0; j < kMaxSplitItems && j < view.count; ++j) {
        int32_t at = -1;
        for (int32_t k = 0; k < view.count; ++k) {
            if (!((taken >> k) & 1u) && (at < 0 || exponent[k] < exponent[at])) {
                at = k;
            }
        }
        taken |= 1u << at;
        order[j] = at;
    }
}

uint32_t splitPositions(const int32_t *order, int32_t count, int32_t *positions)
{
    uint32_t taken = 0;
    for (int32_t j = 0; j < count; ++j) {
        taken |= 1u << order[j];
    }
    int32_t j = 0;
    for (int32_t k = 0; j < count; ++k) {
        if ((taken >> k) & 1u) {
            positions[j++] = k;
        }
    }
    return taken;
}

}  // namespace subsetpick_detail
