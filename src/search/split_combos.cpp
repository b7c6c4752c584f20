// The combinations of the split's small items: their sums, signs, bands and
// literal totals alone and with a word of the others (small_item_split.h),
// worked out when asked.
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

// The band of one sum s.  The items ascend, so a word's running total falls
// while it adds its negative items and rises after: every running total lies
// between T_n, the total after the negative items, and the final total T.
// |T_n| is at most the negative items' magnitudes and |T| at most |s| plus
// the small items', each to within far less than a 2^-40 share, so D below
// bounds every running total and ulp(D) every spacing met.  What is left of
// a rounding item is rounded when it enters and again at each coarser
// spacing its word's total reaches, halves of distinct powers of two up to
// ulp(D): less than ulp(D) for each of the k rounding items.  The centre's
// sum of the rounding items and its addition to s err by half an ulp(D)
// each, k + 1 of them, and each end of the band by half an ulp(D) more:
// (2k + 2) ulp(D) holds it all.  The queries step through the sums in order
// and need each end of the band to be non-decreasing in s; a width that
// varies by at most comboBand(c) keeps them so when that is at most the
// unit between two sums, so only then is the band narrowed.
double SmallItemSplit::coarsestSpacing(double s) const
{
    const double reach =
        std::fmax(negativeMagnitude, std::fabs(s) + smallMagnitude) * (1.0 + 0x1p-40);
    return std::ldexp(1.0, std::ilogb(reach) - 52);
}

double SmallItemSplit::bandAt(double s, int32_t c) const
{
    const double wide = comboBand(c);
    if (!bandNarrows(c)) {
        return wide;
    }
    const double k = bitCount(static_cast<uint32_t>(c) & rounding);
    const double narrow = (2.0 * k + 2.0) * coarsestSpacing(s);
    return narrow < wide ? narrow : wide;
}

void SmallItemSplit::bandedTotals(double s, int32_t c, double band, double *low,
                                  double *high) const
{
    const double centre = s + comboSum(c);  // exact when carried whole or without rounding items
    *low = centre - band;
    *high = centre + band;
    if (band == 0.0) {
        return;
    }
    // What is left of rounding items of one sign keeps that sign: the
    // exact partial sum I of the others and the exact items is a double,
    // so a rounded I + g lies on g's side of I.  The literal total then
    // lies on that side of s plus the exact items (an exact sum), which
    // decides the bounds that fall there (the target less a float that
    // such a sum leaves over exactly) however small the items are.
    const double exact = s + exactSum(c);
    const int32_t sign = comboSign(c);
    if (sign > 0 && *low < exact) {
        *low = exact;
    }
    if (sign < 0 && *high > exact) {
        *high = exact;
    }
}

double SmallItemSplit::viewTotal(const FiniteItems &others, uint32_t u, int32_t c) const
{
    // The view's items in order: the small items at their positions, the
    // others between them; added in that order, as the walk adds them.
    double total = 0.0;
    int32_t j = 0, i = 0;
    for (int32_t k = 0; k < others.count + count; ++k) {
        if (j < count && position[j] == k) {
            if ((c >> j) & 1) {
                total += value[j];
            }
            ++j;
        } else {
            if ((u >> i) & 1u) {
                total += others.value[i];
            }
            ++i;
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
    if (bitCount(rounds) != 1 || !bandNarrows(c)) {
        return;
    }
    const double g = value[lowestBit(rounds)];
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
