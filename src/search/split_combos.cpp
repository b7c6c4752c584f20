// The combinations of the split's small items: their sums, signs, bands and
// literal totals alone and with a word of the others (small_item_split.h),
// worked out when asked.
#include "search/small_item_split.h"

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
double SmallItemSplit::bandAt(double s, int32_t c) const
{
    const double wide = comboBand(c);
    if (wide == 0.0 || wide > unit) {
        return wide;
    }
    const double k = bitCount(static_cast<uint32_t>(c) & rounding);
    const double reach =
        std::fmax(negativeMagnitude, std::fabs(s) + smallMagnitude) * (1.0 + 0x1p-40);
    const double narrow = (2.0 * k + 2.0) * std::ldexp(1.0, std::ilogb(reach) - 52);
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

}  // namespace subsetpick_detail
