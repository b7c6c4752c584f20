// A small item split off; see small_item_split.h.
#include "search/small_item_split.h"

#include "search/thresholds.h"

#include <cmath>

namespace subsetpick_detail {

double SmallItemSplit::totalWith(double s) const
{
    if (carriedWhole) {
        return s + item;  // exact for every s in [-sumLimit, sumLimit]
    }
    // Sums outside the binades of real sums are only candidate bounds; any
    // value in [s, s + unit / 2] keeps them ordered.
    const int q = std::ilogb(s);
    if (q < firstBinade) {
        return s + item;
    }
    return s + carried[(q > lastBinade ? lastBinade : q) - firstBinade];
}

// Carried whole: the sums are multiples k * unit with |k * unit| <= sumLimit,
// where s + m is exact, so each candidate is tested as the walk would add it.
static double carriedLowestSumFor(const SmallItemSplit &split, double a)
{
    if (std::isnan(a) || a > split.sumLimit + split.item) {
        return INFINITY;
    }
    if (a <= -split.sumLimit + split.item) {
        return -INFINITY;
    }
    const double most = split.sumLimit / split.unit;  // an integer: sumLimit is a multiple
    double k = std::fmax(-most, std::fmin(most, std::ceil((a - split.item) / split.unit)));
    while (k > -most && (k - 1.0) * split.unit + split.item >= a) {
        k -= 1.0;
    }
    while (k * split.unit + split.item < a) {
        k += 1.0;  // ends at k <= most: a <= sumLimit + m
    }
    return k * split.unit;
}

static double carriedHighestSumFor(const SmallItemSplit &split, double b)
{
    if (std::isnan(b) || b < -split.sumLimit + split.item) {
        return -INFINITY;
    }
    if (b >= split.sumLimit + split.item) {
        return INFINITY;
    }
    const double most = split.sumLimit / split.unit;
    double k = std::fmax(-most, std::fmin(most, std::floor((b - split.item) / split.unit)));
    while (k < most && (k + 1.0) * split.unit + split.item <= b) {
        k += 1.0;
    }
    while (k * split.unit + split.item > b) {
        k -= 1.0;  // ends at k >= -most: b >= -sumLimit + m
    }
    return k * split.unit;
}

double SmallItemSplit::lowestSumFor(double a) const
{
    if (carriedWhole) {
        return carriedLowestSumFor(*this, a);
    }
    if (std::isnan(a)) {
        return INFINITY;
    }
    if (!(a > 0.0)) {
        return -INFINITY;
    }
    if (a > totalWith(largestSum)) {
        return INFINITY;
    }
    // totalWith(s) lies in [s, s + unit / 2): the answer is one of the two
    // multiples of unit at or just below a.  a / unit is below 2^53 here.
    const double k = std::ceil(a / unit);
    const double below = (k - 1.0) * unit;
    if (below > 0.0 && totalWith(below) >= a) {
        return below;
    }
    return k * unit;
}

double SmallItemSplit::highestSumFor(double b) const
{
    if (carriedWhole) {
        return carriedHighestSumFor(*this, b);
    }
    if (std::isnan(b) || b < 0.0) {
        return -INFINITY;
    }
    if (b >= totalWith(largestSum)) {
        return INFINITY;
    }
    const double k = std::floor(b / unit);
    const double at = k * unit;
    if (at > 0.0 && totalWith(at) <= b) {
        return at;
    }
    return (k - 1.0) * unit;
}

int32_t splitPosition(const FiniteItems &view)
{
    int32_t position = 0;
    int lowest = 100000;
    for (int32_t k = 0; k < view.count; ++k) {
        const int e = view.value[k] == 0.0 ? 100000 : lowestBitExponent(view.value[k]);
        if (e < lowest) {
            lowest = e;
            position = k;
        }
    }
    return position;
}

// Carried whole (see the header): the others' magnitudes add up exactly
// (they take the exact path), and so does 2^(53+f) - |m|, so the test is
// the condition as stated.  Worth it even when the view's own sums are
// exact, if the others' sums lie densely on their step (integers): the
// largest total below the target is then recognised as soon as it is met,
// which m's last bit, far below that step, hides on the view.  Sparse
// sums (tenths, whose step is a float's last bit) gain nothing from it and
// would be searched twice.  The bounds
// above only try sums within the others' magnitude, where s + m is exact.
static bool carriesWhole(const FiniteItems &view, const FiniteItems &others, double m, int lowest,
                         SmallItemSplit *split)
{
    if (view.exact && !(others.span < others.step * kDenseSteps)) {
        return false;  // the others' sums are sparse on their step: nothing gained
    }
    const int f = lowestBitExponent(m);
    if (!(f < lowest)) {
        return false;  // m does not set the step of the view's totals
    }
    double magnitude = 0.0;
    for (int32_t k = 0; k < others.count; ++k) {
        magnitude += std::fabs(others.value[k]);
    }
    if (!(magnitude < std::ldexp(1.0, 53 + f) - std::fabs(m))) {
        return false;
    }
    split->carriedWhole = true;
    split->sumLimit = magnitude;
    return true;
}

bool prepareSmallItemSplit(const FiniteItems &view, int32_t position, const FiniteItems &others,
                            SmallItemSplit *split)
{
    if (view.count < 2 || !others.exact || others.count < 1 || view.value[position] == 0.0) {
        return false;
    }
    int lowest = 100000;
    for (int32_t k = 0; k < others.count; ++k) {
        const int e = others.value[k] == 0.0 ? 100000 : lowestBitExponent(others.value[k]);
        lowest = e < lowest ? e : lowest;
    }
    if (lowest == 100000) {
        return false;  // the others are zeros
    }
    const double m = view.value[position];
    split->position = position;
    split->carriedWhole = false;
    split->item = m;
    split->unit = std::ldexp(1.0, lowest);
    split->largestSum = others.prefix[others.count];  // exact
    split->sumLimit = 0.0;
    if (carriesWhole(view, others, m, lowest, split)) {
        return true;
    }
    if (position != 0 || !(m > 0.0) || !(others.value[0] > 0.0) || !(2.0 * m < split->unit)) {
        return false;
    }
    split->firstBinade = std::ilogb(others.value[0]);
    split->lastBinade = std::ilogb(split->largestSum);
    if (split->lastBinade - split->firstBinade >= 64) {
        return false;
    }
    double g = m;
    bool rounded = false;
    for (int32_t q = split->firstBinade; q <= split->lastBinade; ++q) {
        const double power = std::ldexp(1.0, q);
        const double next = (power + g) - power;  // g rounded to the spacing of binade q
        if (next != g && !rounded) {
            rounded = true;
            // Every word must pass through this binade on its way up.
            if (others.value[others.count - 1] > power) {
                return false;
            }
        }
        g = next;
        split->carried[q - split->firstBinade] = g;
    }
    return true;
}

}  // namespace subsetpick_detail
