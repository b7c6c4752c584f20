// The lowest item split off; see lowest_item_split.h.
#include "search/lowest_item_split.h"

#include "search/thresholds.h"

#include <cmath>

namespace subsetpick_detail {

double LowestItemSplit::totalWith(double s) const
{
    // Sums outside the binades of real sums are only candidate bounds; any
    // value in [s, s + unit / 2] keeps them ordered.
    const int q = std::ilogb(s);
    if (q < firstBinade) {
        return s + item;
    }
    return s + carried[(q > lastBinade ? lastBinade : q) - firstBinade];
}

double LowestItemSplit::lowestSumFor(double a) const
{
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

double LowestItemSplit::highestSumFor(double b) const
{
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

bool prepareLowestItemSplit(const FiniteItems &view, const FiniteItems &others,
                            LowestItemSplit *split)
{
    if (view.count < 2 || !(view.value[0] > 0.0) || !others.exact || !(others.value[0] > 0.0)) {
        return false;
    }
    int lowest = lowestBitExponent(others.value[0]);
    for (int32_t k = 1; k < others.count; ++k) {
        const int e = lowestBitExponent(others.value[k]);
        lowest = e < lowest ? e : lowest;
    }
    const double m = view.value[0];
    split->item = m;
    split->unit = std::ldexp(1.0, lowest);
    if (!(2.0 * m < split->unit)) {
        return false;
    }
    split->largestSum = others.prefix[others.count];  // exact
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
