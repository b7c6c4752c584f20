// Small items split off; see small_item_split.h.
#include "search/small_item_split.h"

#include "search/thresholds.h"
#include "selection.h"

#include <algorithm>
#include <cmath>

namespace subsetpick_detail {

// By binade: what is left of m depends on the binade of s alone.
static double totalByBinade(const SmallItemSplit &split, double s)
{
    // Sums outside the binades of real sums are only candidate bounds; any
    // value in [s, s + unit / 2] keeps them ordered.
    const int q = std::ilogb(s);
    if (q < split.firstBinade) {
        return s + split.comboSum[1];  // m
    }
    return s + split.carried[(q > split.lastBinade ? split.lastBinade : q) - split.firstBinade];
}

// The band of one sum s.  Every running total of a word lies between T_n,
// the total after its negative items (the lowest ones), and its final
// total T (each rounded addition of a negative value does not raise the
// total, of a positive one does not lower it).  |T_n| is at most the
// negative items' magnitudes and |T| at most |s| plus the small items',
// each to within far less than a 2^-40 share, so D below bounds every
// running total, and ulp(D) every spacing met.  Each small item's rounding
// and the later ones it causes add up to less than the largest spacing
// (a sum of halves of distinct powers of two up to it), so T lies within
// k ulp(D) of s plus the exact sum of the k small items.  The sum of the
// small items in double errs by at most ulp(D), the centre's own addition
// and the band's ends by half an ulp(D) each: (k + 2) ulp(D) holds them all.
double SmallItemSplit::bandAt(double s, int32_t c) const
{
    if (comboWhole[c]) {
        return 0.0;
    }
    const double reach =
        std::fmax(negativeMagnitude, std::fabs(s) + smallMagnitude) * (1.0 + 0x1p-40);
    const double narrow = (comboCount[c] + 2) * std::ldexp(1.0, std::ilogb(reach) - 52);
    return narrow < band ? narrow : band;
}

void SmallItemSplit::totalsWith(double s, int32_t c, double *low, double *high) const
{
    if (kind == SplitKind::ByBinade) {
        *low = *high = totalByBinade(*this, s);
        return;
    }
    const double centre = s + comboSum[c];  // exact when carried whole
    const double width = kind == SplitKind::Banded ? bandAt(s, c) : 0.0;
    *low = centre - width;
    *high = centre + width;
    // What is left of small items of one sign keeps that sign: the exact
    // partial sum I of the others is a double, so a rounded I + g lies on
    // g's side of I.  The literal total then lies on that side of s itself,
    // which decides the bounds that fall on s (the target less a float that
    // s leaves over exactly) however small the items are.
    if (comboSign[c] > 0 && *low < s) {
        *low = s;
    }
    if (comboSign[c] < 0 && *high > s) {
        *high = s;
    }
}

// Carried or banded: the sums are multiples k * unit with |k * unit| <=
// sumLimit; each candidate is tested as its band says.  +1: every total of
// the sum k * unit is at least a; -1: every one is below a; 0: some of each
// may be.
static int sideOfLow(const SmallItemSplit &split, int32_t c, double k, double a)
{
    double low, high;
    split.totalsWith(k * split.unit, c, &low, &high);
    return low >= a ? 1 : (high < a ? -1 : 0);
}

static int sideOfHigh(const SmallItemSplit &split, int32_t c, double k, double b)
{
    double low, high;
    split.totalsWith(k * split.unit, c, &low, &high);
    return high <= b ? 1 : (low > b ? -1 : 0);
}

static double sumsLowestFor(const SmallItemSplit &split, int32_t c, double a, bool *undecided)
{
    const double most = split.sumLimit / split.unit;  // an integer: sumLimit is a multiple
    if (std::isnan(a) || sideOfLow(split, c, most, a) < 0) {
        return INFINITY;
    }
    if (sideOfLow(split, c, -most, a) > 0) {
        return -INFINITY;
    }
    // The side grows with k: find the first k not wholly below a, from an
    // estimate that is off by a step or two at most.
    double k = std::fmax(-most, std::fmin(most, std::ceil((a - split.comboSum[c]) / split.unit)));
    while (k > -most && sideOfLow(split, c, k - 1.0, a) >= 0) {
        k -= 1.0;
    }
    while (sideOfLow(split, c, k, a) < 0) {
        k += 1.0;  // ends at k <= most
    }
    if (sideOfLow(split, c, k, a) == 0) {
        *undecided = true;
    }
    return k * split.unit;
}

static double sumsHighestFor(const SmallItemSplit &split, int32_t c, double b, bool *undecided)
{
    const double most = split.sumLimit / split.unit;
    if (std::isnan(b) || sideOfHigh(split, c, -most, b) < 0) {
        return -INFINITY;
    }
    if (sideOfHigh(split, c, most, b) > 0) {
        return INFINITY;
    }
    double k = std::fmax(-most, std::fmin(most, std::floor((b - split.comboSum[c]) / split.unit)));
    while (k < most && sideOfHigh(split, c, k + 1.0, b) >= 0) {
        k += 1.0;
    }
    while (sideOfHigh(split, c, k, b) < 0) {
        k -= 1.0;  // ends at k >= -most
    }
    if (sideOfHigh(split, c, k, b) == 0) {
        *undecided = true;
    }
    return k * split.unit;
}

double SmallItemSplit::lowestSumFor(double a, int32_t c, bool *undecided) const
{
    if (kind != SplitKind::ByBinade) {
        return sumsLowestFor(*this, c, a, undecided);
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

double SmallItemSplit::highestSumFor(double b, int32_t c, bool *undecided) const
{
    if (kind != SplitKind::ByBinade) {
        return sumsHighestFor(*this, c, b, undecided);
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

uint32_t splitPositions(const FiniteItems &view, int32_t count, int32_t *positions)
{
    uint32_t taken = 0;
    for (int32_t j = 0; j < count; ++j) {
        int32_t at = -1;
        int lowest = 100000;
        for (int32_t k = 0; k < view.count; ++k) {
            const int e = view.value[k] == 0.0 ? 100000 : lowestBitExponent(view.value[k]);
            if (!((taken >> k) & 1u) && (at < 0 || e < lowest)) {
                lowest = e;
                at = k;
            }
        }
        taken |= 1u << at;
    }
    int32_t j = 0;
    for (int32_t k = 0; k < view.count; ++k) {
        if ((taken >> k) & 1u) {
            positions[j++] = k;
        }
    }
    return taken;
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
    split->kind = SplitKind::CarriedWhole;
    split->sumLimit = magnitude;
    return true;
}

// By binade (see the header): m the lowest item, every item positive, and
// every word passing through the first binade that rounds m.
static bool roundsByBinade(const FiniteItems &others, double m, int32_t position,
                           SmallItemSplit *split)
{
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
    split->kind = SplitKind::ByBinade;
    return true;
}

// Carried in a band (see the header).  u = ulp(M) bounds the spacing at
// every running total but one binade, where it is 2u; the band is 4k u for
// k small items at most, and bandAt narrows it for each sum.  Asked for: a
// spacing never coarser than the others' unit (4u <= unit), so that the
// others' partial sums stay multiples of every spacing met and an addition
// to a g already on that spacing is exact.
// The small items may be of any size beside that: only the roundings make
// the band.
// Bounds derived from the target and from floats lie on or near the grid
// of the others' sums, often just below a sum: the target less a float
// that the sum leaves over exactly, which it does when the grid is coarse
// beside the floats of the remainders that matter (those above the
// tolerance; below it the walk stops early).  A band reaching across one
// leaves such a query undecided, and the time spent before it is lost: so
// on such a grid no combination's band, on its side of zero when its items
// share a sign, may reach from below a multiple of the unit to it.  A finer
// grid only meets bounds by chance.
// Only where the view's sums are inexact: otherwise the view is exact as it is.
static bool carriedInBand(const FiniteItems &view, const FiniteItems &others,
                          SmallItemSplit *split)
{
    if (view.exact) {
        return false;
    }
    double othersMagnitude = 0.0;
    for (int32_t k = 0; k < others.count; ++k) {
        othersMagnitude += std::fabs(others.value[k]);  // exact: the others' sums are
    }
    double smallMagnitude = 0.0;
    for (int32_t j = 0; j < split->count; ++j) {
        smallMagnitude += std::fabs(view.value[split->position[j]]);
    }
    const double u = std::ldexp(1.0, std::ilogb(othersMagnitude + smallMagnitude) - 52);
    if (!(4.0 * u <= split->unit)) {
        return false;
    }
    split->kind = SplitKind::Banded;
    split->band = 4.0 * split->count * u;
    split->smallMagnitude = smallMagnitude;
    split->negativeMagnitude = 0.0;
    for (int32_t k = 0; k < view.negativeCount; ++k) {
        split->negativeMagnitude -= view.value[k];
    }
    // A combination carried whole: every running total of its words is a
    // multiple of 2^f (f the lowest last bit among its items and the
    // others) below 2^(53+f) in magnitude, so exact.  Its items' magnitudes
    // are multiples of 2^f too and add up exactly while below 2^(52+f), and
    // then 2^(53+f) less them is exact, so the test is the condition as
    // stated.
    for (int32_t c = 0; c < (1 << split->count); ++c) {
        int f = lowestBitExponent(split->unit);
        double magnitude = 0.0;
        for (int32_t j = 0; j < split->count; ++j) {
            if ((c >> j) & 1) {
                const double v = view.value[split->position[j]];
                f = std::min(f, lowestBitExponent(v));
                magnitude += std::fabs(v);
            }
        }
        split->comboWhole[c] = magnitude < std::ldexp(1.0, 52 + f) &&
                               othersMagnitude < std::ldexp(1.0, 53 + f) - magnitude;
    }
    const double tolerance = std::fabs(view.target) * static_cast<double>(kToleranceFactor);
    const bool coarse = split->unit >= std::ldexp(tolerance, -24);
    for (int32_t c = 1; c < (1 << split->count) && coarse; ++c) {
        // The bounds that matter lie near the target.
        const double band = split->bandAt(view.target, c);
        double low = split->comboSum[c] - band;
        double high = split->comboSum[c] + band;
        low = split->comboSign[c] > 0 ? std::fmax(low, 0.0) : low;
        high = split->comboSign[c] < 0 ? std::fmin(high, 0.0) : high;
        if (std::floor(high / split->unit) * split->unit > low) {
            return false;  // a multiple of the unit in (low, high]
        }
    }
    split->sumLimit = othersMagnitude;
    // Every query asks for totals up to the target: a target inside a band
    // (the others' sums reach it exactly, as sums of prices reach a price)
    // would leave them all undecided.
    bool undecided = false;
    for (int32_t c = 1; c < (1 << split->count); ++c) {
        split->highestSumFor(view.target, c, &undecided);
    }
    return !undecided;
}

bool prepareSmallItemSplit(const FiniteItems &view, const int32_t *positions, int32_t count,
                           const FiniteItems &others, SmallItemSplit *split)
{
    if (count < 1 || count > kMaxSplitItems || view.count <= count || !others.exact ||
        others.count < 1) {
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
    split->count = count;
    for (int32_t j = 0; j < count; ++j) {
        split->position[j] = positions[j];
        if (view.value[positions[j]] == 0.0) {
            return false;
        }
    }
    for (int32_t c = 0; c < (1 << count); ++c) {
        uint32_t word = 0;
        double sum = 0.0;
        int32_t held = 0, positive = 0;
        for (int32_t j = 0; j < count; ++j) {
            if ((c >> j) & 1) {
                word |= 1u << positions[j];
                sum += view.value[positions[j]];
                ++held;
                positive += view.value[positions[j]] > 0.0 ? 1 : 0;
            }
        }
        split->comboSum[c] = sum;
        split->comboSign[c] = positive == held ? 1 : (positive == 0 ? -1 : 0);
        split->aloneTotal[c] = literalTotal(view, word);
        split->comboCount[c] = held;
    }
    const double m = view.value[positions[0]];
    split->unit = std::ldexp(1.0, lowest);
    split->largestSum = others.prefix[others.count];  // exact
    split->sumLimit = 0.0;
    split->band = 0.0;
    split->negativeMagnitude = 0.0;
    split->smallMagnitude = 0.0;
    for (bool &whole : split->comboWhole) {
        whole = false;
    }
    if (count == 1 && (carriesWhole(view, others, m, lowest, split) ||
                       roundsByBinade(others, m, positions[0], split))) {
        return true;
    }
    return carriedInBand(view, others, split);
}

}  // namespace subsetpick_detail
