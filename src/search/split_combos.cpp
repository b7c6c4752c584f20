// The combinations of the split's small items: their sums, signs and
// literal totals alone (small_item_split.h), worked out when asked.
#include "search/small_item_split.h"

#include "search/thresholds.h"

#include <cmath>

namespace subsetpick_detail {

double SmallItemSplit::exactSum(int32_t c) const
{
    double sum = 0.0;
    for (int32_t j = 0; j < count; ++j) {
        if (((c >> j) & 1) && !((rounding >> j) & 1u)) {
            sum += value[j];
        }
    }
    return sum;
}

double SmallItemSplit::comboSum(int32_t c) const
{
    double sum = exactSum(c);
    for (int32_t j = 0; j < count; ++j) {
        if (((c >> j) & 1) && ((rounding >> j) & 1u)) {
            sum += value[j];
        }
    }
    return sum;
}

int32_t SmallItemSplit::comboSign(int32_t c) const
{
    int32_t held = 0, positive = 0;
    for (int32_t j = 0; j < count; ++j) {
        if (((c >> j) & 1) && ((rounding >> j) & 1u)) {
            ++held;
            positive += value[j] > 0.0 ? 1 : 0;
        }
    }
    return held == 0 ? 0 : (positive == held ? 1 : (positive == 0 ? -1 : 0));
}

double SmallItemSplit::aloneTotal(int32_t c) const
{
    double total = 0.0;
    for (int32_t j = 0; j < count; ++j) {
        if ((c >> j) & 1) {
            total += value[j];
        }
    }
    return total;
}

// The others' partial sums and the exact items are even multiples of every
// spacing met (4 ulp(M) <= unit), so an addition landing where the spacing
// is 2^J rounds only the one rounding item's remainder g, to the nearest
// multiple of 2^J, ties to even on g alone; and only a spacing coarser than
// every earlier one changes it.  So g ends as some chain of those roundings,
// for increasing J from just above its last bit up to coarsestSpacing(s).
// Rounding is monotone: the least and greatest g reachable after each J are
// the least and greatest before it, or those rounded.  s plus the exact
// items is exact, so each literal total is that plus a reachable g, itself
// a double: an end is widened by a float step only when its addition
// rounds.  Only while the band is narrowed at all (the same condition as
// bandAt): then both ends still rise with s.  4.7e-7 (last bit 2^-44) in a
// word near 132 that passes -1077 (spacing 2^-42) ends as itself or 2^-44
// below, never above, where the general band reaches 9e-13 either side.
static double addedOutward(double a, double b, double towards)
{
    const double sum = a + b;
    const double back = sum - a;
    const bool exact = (a - (sum - back)) + (b - back) == 0.0;  // the error of the addition
    return exact ? sum : std::nextafter(sum, towards);
}

void SmallItemSplit::cutToRoundings(double s, int32_t c, double *low, double *high) const
{
    const uint32_t rounds = static_cast<uint32_t>(c) & rounding;
    const double wide = comboBand(c);
    if (bitCount(rounds) != 1 || wide == 0.0 || wide > unit) {
        return;
    }
    int32_t j = 0;
    while (!((rounds >> j) & 1u)) {
        ++j;
    }
    const double g = value[j];
    const int coarsest = std::ilogb(coarsestSpacing(s));
    const int first = lowestBitExponent(g) + 1;
    if (coarsest - first > 64) {
        return;  // chains too long to follow: the general band
    }
    double least = g, greatest = g;
    // x + 1.5 * 2^(e + 52), less the same, is x rounded to a multiple of
    // 2^e, ties to even, for |x| below 2^(e + 51): x stays within 2^e of g,
    // a float, whose last bit is at least 2^-23 of it.
    double shift = std::ldexp(1.5, first + 52);
    for (int e = first; e <= coarsest; ++e, shift *= 2.0) {
        const double down = (least + shift) - shift;
        const double up = (greatest + shift) - shift;
        least = down < least ? down : least;
        greatest = up > greatest ? up : greatest;
    }
    const double exact = s + exactSum(c);
    const double lowest = addedOutward(exact, least, -INFINITY);
    const double highest = addedOutward(exact, greatest, INFINITY);
    *low = *low < lowest ? lowest : *low;
    *high = *high > highest ? highest : *high;
}

}  // namespace subsetpick_detail
