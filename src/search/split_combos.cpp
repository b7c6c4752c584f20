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
// is 2^J rounds only g, what the rounding items so far have become: g, or
// g plus the rounding item added, to the nearest multiple of 2^J, ties to
// even on g alone.  After a rounding to 2^J, one to a spacing no coarser is
// exact, so from each rounding item's addition on g meets a chain of
// roundings of increasing J, from the finest bit of the items up to
// coarsestSpacing(s).  Rounding is monotone: the least and greatest g
// reachable after each J are the least and greatest before it, or those
// rounded; each rounding item adds itself to both ends first.
// And the literal total T is a double: with |T| at least 2^b it is a
// multiple of 2^(b-52), and so is s plus the exact items (2^(b-52) <= ulp(M)),
// so g is too, which takes the ends in to that multiple (4.7e-7 added to
// a word of 864 ends on a multiple of 2^-43, never on the one above 4.7e-7
// when the chains reach only halfway to it).  s plus the exact items is
// exact, so each literal total is that plus a reachable g, itself a double:
// an end is widened by a float step only when its addition rounds.
// Only while both ends still rise with s, as the queries need: the chains
// leave each within (2k + 1) ulp(M) of s plus the combination's sum (k
// rounding items, each chain moving its item by less than the coarsest
// spacing, at most 2 ulp(M)), and the multiple moves it by less than 2 ulp(M)
// more; so the chains while the unit between two sums is at least the band
// (4k ulp(M)), and the multiple while it is at least twice that.  4.7e-7
// (last bit 2^-44) in a word near 132 that passes -1077 (spacing 2^-42)
// ends as itself or 2^-44 below, never above, where the general band
// reaches 9e-13 either side.
static double addedOutward(double a, double b, double towards)
{
    const double sum = a + b;
    const double back = sum - a;
    const bool exact = (a - (sum - back)) + (b - back) == 0.0;  // the error of the addition
    return exact ? sum : std::nextafter(sum, towards);
}

// x rounded to a multiple of 2^e, ties to even, for any double x: the
// scalings by powers of two are exact (the items are floats, so e and x
// lie far inside the normal range of a double), and nearbyint rounds to
// nearest, ties to even.  (The chains of a 1e-30 beside a -2.6e-14 run
// over some eighty spacings, and g there spans both magnitudes.)
static double roundedTo(double x, int e)
{
    return std::ldexp(std::nearbyint(std::ldexp(x, -e)), e);
}

void SmallItemSplit::roundingsLeave(int32_t c, int coarsest, double *least,
                                    double *greatest) const
{
    const uint32_t rounds = static_cast<uint32_t>(c) & rounding;
    int first = 100000;
    for (int32_t j = 0; j < count; ++j) {
        if ((rounds >> j) & 1u) {
            const int e = lowestBitExponent(value[j]) + 1;
            first = e < first ? e : first;
        }
    }
    *least = 0.0;
    *greatest = 0.0;
    for (int32_t j = 0; j < count; ++j) {
        if (!((rounds >> j) & 1u)) {
            continue;
        }
        *least = addedOutward(*least, value[j], -INFINITY);
        *greatest = addedOutward(*greatest, value[j], INFINITY);
        for (int e = first; e <= coarsest; ++e) {
            const double down = roundedTo(*least, e);
            const double up = roundedTo(*greatest, e);
            *least = down < *least ? down : *least;
            *greatest = up > *greatest ? up : *greatest;
        }
    }
}

// A band wider than the unit (several rounding items) is cut too, to what
// the roundings leave on the coarsest spacing of any sum, coarsestSpacing
// (sumLimit): the same g for every s, so both ends rise with s as the
// queries need (two sums a unit apart, at least 4 ulp(M), give additions
// of the same g more than an ulp apart, which the outward step cannot
// undo).  Tenths beside 5.7e8 and -1.1e6: the tenths add exactly while the
// running totals stay near the -1.1e6, and only the last addition, of the
// 5.7e8, rounds them, by at most 2^-24 each, where the band allows 2^-21 for
// each of five.
void SmallItemSplit::cutToRoundings(double s, int32_t c, double *low, double *high) const
{
    double least, greatest;
    if (!bandNarrows(c)) {
        if (comboBand(c) == 0.0) {
            return;
        }
        roundingsLeave(c, std::ilogb(coarsestSpacing(sumLimit)), &least, &greatest);
        const double exact = s + exactSum(c);
        *low = std::fmax(*low, addedOutward(exact, least, -INFINITY));
        *high = std::fmin(*high, addedOutward(exact, greatest, INFINITY));
        return;
    }
    roundingsLeave(c, std::ilogb(coarsestSpacing(s)), &least, &greatest);
    // The multiple of 2^(b-52) that T has, from the nearer end of the band
    // to zero, when the band keeps to one side of it.
    const double nearest = *low > 0.0 ? *low : (*high < 0.0 ? -*high : 0.0);
    if (nearest > 0.0 && 2.0 * comboBand(c) <= unit) {
        const int grain = std::ilogb(nearest) - 52;
        const double up = std::ldexp(std::ceil(std::ldexp(least, -grain)), grain);
        const double down = std::ldexp(std::floor(std::ldexp(greatest, -grain)), grain);
        if (up <= down) {
            least = up;
            greatest = down;
        }
    }
    const double exact = s + exactSum(c);
    const double lowest = addedOutward(exact, least, -INFINITY);
    const double highest = addedOutward(exact, greatest, INFINITY);
    *low = *low < lowest ? lowest : *low;
    *high = *high > highest ? highest : *high;
}

}  // namespace subsetpick_detail
