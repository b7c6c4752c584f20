// Whether small items may be split off, and how: the tests that admit a
// split (carried whole, by binade, or in a band whose roundings no bound
// falls into) and the preparation that fills a SmallItemSplit; see
// small_item_split.h.
#include "search/small_item_split.h"

#include "search/decimal_grid.h"
#include "search/thresholds.h"
#include "selection.h"

#include <cmath>

namespace subsetpick_detail {
// Carried whole (see the header): the others' magnitudes add up exactly
// (they take the exact path), and so does 2^(53+f) - |m|, so the test is
// the condition as stated.  Worth it even when the view's own sums are
// exact, if the others' sums lie densely on their step (integers): the
// largest total below the target is then recognised as soon as it is met,
// which m's last bit, far below that step, hides on the view.  Sparse
// sums (tenths, whose step is a float's last bit) gain nothing from it and
// would be searched twice, unless m is all that keeps the view's totals off
// a decimal grid (signed cents beside 6e-6): the others' tables then leave
// out every node whose sums the grid puts out of a query's reach, which the
// view's cannot.  The bounds
// above only try sums within the others' magnitude, where s + m is exact.
static bool carriesWhole(const FiniteItems &view, const FiniteItems &others, double m, int lowest,
                         SmallItemSplit *split)
{
    if (view.exact && !(others.span < others.step * kDenseSteps) &&
        !(decimalPlaces(others, 0) >= 0 && decimalPlaces(view, 0) < 0)) {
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

// Whether a point s + exactSum(d) of the others' grid lies in (low, high].
static bool bandHoldsPoint(const SmallItemSplit &split, int32_t combos, double low, double high)
{
    for (int32_t d = 0; d < combos; ++d) {
        const double shift = split.exactSum(d);
        if (std::floor((high - shift) / split.unit) * split.unit > low - shift) {
            return true;
        }
    }
    return false;
}

// The same for the band of c at the others' sum just below the target less
// c's items, as the queries cut it (totalsWith): the grain of the totals
// there, coarser than where the sums are small, takes in what the chains
// leave of a tiny item (-2.1e-14 beside halves and 7.9: the chains leave
// at most 2^-45 of it, half the spacing of the totals near 287, and the
// tie goes to the even sum, so every word there ends on its sum exactly).
// The search from the end asks its bounds there; a bound inside the band
// of a smaller sum is decided by the literal totals of the few words it
// meets there, or the query is undecided and the view as it is decides.
// Only which engine runs depends on this, never an answer.
static bool bandHoldsPointNearTarget(const SmallItemSplit &split, int32_t combos, int32_t c,
                                     double target)
{
    const double most = split.sumLimit;
    const double s = std::fmax(-most, std::fmin(most, std::floor((target - split.comboSum(c)) /
                                                                  split.unit) * split.unit));
    if (!(s == s)) {
        return true;
    }
    double low, high;
    split.totalsWith(s, c, &low, &high);
    return bandHoldsPoint(split, combos, low, high);
}

// Whether the others lie on a decimal grid, 10^-d, and every small item
// below its step, none the float of 10^-d itself, so that each is off it
// (n = 0, all error, or n = 1 far from its decimal) and with them the
// view's totals too.  An exact view whose totals only such items keep off
// that grid (signed tenths beside 9.1e-5 and 4.3e-6: its totals below a
// target just under 22.5 are 22.4 plus one of four offsets, each with the
// tenths' own float errors) has no grid its tables could leave out a node
// by, and walks nearly every high part; the others' tables have it, and
// each combination's part asks them for a range moved by its own sum,
// which the grid leaves out of reach of most nodes.  The first test
// spares the search for the places where an item of a unit or more is
// among those split off (a split of more items than the few tiny ones,
// never taken).
static bool belowStep(const FiniteItems &others, const SmallItemSplit &split)
{
    for (int32_t j = 0; j < split.count; ++j) {
        if (!(std::fabs(split.value[j]) < 1.0)) {
            return false;
        }
    }
    const int32_t places = decimalPlaces(others, 0);
    double step = 1.0;
    for (int32_t d = 0; d < places; ++d) {
        step /= 10.0;
    }
    for (int32_t j = 0; places >= 0 && j < split.count; ++j) {
        const double a = std::fabs(split.value[j]);
        if (!(a < step) || static_cast<float>(a) == static_cast<float>(step)) {
            return false;
        }
    }
    return places >= 0;
}

// Carried in a band (see the header).  u = ulp(M) bounds the spacing at
// every running total but one binade, where it is 2u; the band is 4k u for
// k small items that may round.  Asked for: a spacing never coarser than the others' unit
// (4u <= unit), so that the others' partial sums stay multiples of every
// spacing met and an addition to a g already on that spacing is exact.
// The small items may be of any size beside that: only the roundings make
// the band.
// Bounds derived from the target and from floats lie on or near the grid
// of the others' sums, often just below a sum: the target less a float
// that the sum leaves over exactly, which it does when the grid is coarse
// beside the floats of the remainders that matter (those above the
// tolerance; below it the walk stops early).  A band reaching across one
// leaves such a query undecided, and the time spent before it is lost: so
// on such a grid no combination's band, on its side of its exact items when
// its rounding items share a sign, may reach from below such a sum to it.
// A finer grid only meets bounds by chance.
// On an exact view every item adds exactly (its partial sums are multiples
// of its lowest bit, at least 4u), so every band is 0: worth it there only
// when the others' sums lie densely on their step and the view's do not
// (two micro items of exact bits among integers), as for one item carried
// whole, or when tiny items alone keep the view off the others' decimal
// grid (belowStep).
static bool carriedInBand(const FiniteItems &view, const FiniteItems &others, bool targetInBand,
                          SmallItemSplit *split, bool *boundInside)
{
    if (view.exact && (view.span < view.step * kDenseSteps ||
                       (!(others.span < others.step * kDenseSteps) &&
                        !belowStep(others, *split)))) {
        return false;  // the view is exact and dense as it is, or the others no denser
    }
    double othersMagnitude = 0.0;
    for (int32_t k = 0; k < others.count; ++k) {
        othersMagnitude += std::fabs(others.value[k]);  // exact: the others' sums are
    }
    double smallMagnitude = 0.0;
    for (int32_t j = 0; j < split->count; ++j) {
        smallMagnitude += std::fabs(split->value[j]);
    }
    const double u = std::ldexp(1.0, std::ilogb(othersMagnitude + smallMagnitude) - 52);
    if (!(4.0 * u <= split->unit)) {
        return false;
    }
    // Items on a multiple of 4u add exactly (see the header); the others
    // may round, and only they widen a band.
    split->rounding = 0;
    for (int32_t j = 0; j < split->count; ++j) {
        if (!(std::ldexp(1.0, lowestBitExponent(split->value[j])) >= 4.0 * u)) {
            split->rounding |= 1u << j;
        }
    }
    split->kind = SplitKind::Banded;
    split->sumLimit = othersMagnitude;
    split->bandPerItem = 4.0 * u;
    split->smallMagnitude = smallMagnitude;
    split->negativeMagnitude = 0.0;
    for (int32_t k = 0; k < view.negativeCount; ++k) {
        split->negativeMagnitude -= view.value[k];
    }
    const int32_t combos = 1 << split->count;
    const double tolerance = std::fabs(view.target) * static_cast<double>(kToleranceFactor);
    const bool coarse = split->unit >= std::ldexp(tolerance, -24);
    // On a coarse grid the bounds fall on sums of the others and exact
    // items, s + exactSum(d): a band holding one of those points from
    // below would leave such queries undecided.  Unless the caller has no
    // split else, as for the target below: there (a -6.5e-13 beside
    // 2.8e-12, 1.1e-10 and 9.5e-6 among signed cents) the view's own bounds
    // fail as well and it walks nearly every high part, while the words of
    // the others that have such a sum are few and each is decided by its
    // literal total.  So too for one item that may round when the band of
    // the sums near the target holds such a point (-2.1e-14 beside halves
    // and 7.9 below 256, where the chains leave 0 or a whole spacing of
    // it): the list fills with totals s and s less that spacing, its least
    // total falls inside the band of s, and the view opens nearly every
    // high part to compare with it.  Only after the view's early stop has
    // missed is such a split tried (searchView), so a lone tiny item that
    // the view decides quickly (-1.5e-13 among integers) stays with it.
    for (int32_t c = 1; c < combos && coarse && !targetInBand; ++c) {
        if (split->comboBand(c) == 0.0) {
            continue;
        }
        // The widest band, which some sum far from 0 may have; where the
        // queries cut bands to the roundings, cut to what the roundings
        // leave on the coarsest spacing of any sum (the chains only widen
        // with it), so that a tiny negative item whose totals stay a few
        // spacings below its sums (-2.6e-14 beside tenths) is not taken
        // for one that reaches them.
        double low, high;
        split->bandedTotals(0.0, c, split->comboBand(c), &low, &high);
        if (split->bandNarrows(c)) {
            double least, greatest;
            split->roundingsLeave(c, std::ilogb(split->coarsestSpacing(split->sumLimit)), &least,
                                  &greatest);
            const double exact = split->exactSum(c);
            low = std::fmax(low, exact + least);
            high = std::fmin(high, exact + greatest);
        }
        // With one item that may round, a band that holds such a point
        // only at sums well below the target is let be where the band of
        // the sums near it, in their coarser grain, holds none (see
        // bandHoldsPointNearTarget); with more, their combinations' bands
        // reach the points of smaller sums often enough that the split,
        // tried, measured slower than the view (tenths beside two of
        // -2.1e-14, 8.9e-11 and 1.1e-10).
        if (bandHoldsPoint(*split, combos, low, high) &&
            (bitCount(split->rounding) != 1 ||
             bandHoldsPointNearTarget(*split, combos, c, view.target))) {
            *boundInside = true;
            return false;
        }
    }
    // Every query asks for totals up to the target: on a coarse grid, a
    // target inside a band (the others' sums reach it exactly, as sums of
    // prices reach a price) would leave them all undecided.  Unless the
    // caller has no split else: a query is undecided only where a word of
    // the others has that sum, and beside a -0.4999999 and signed cents
    // (floats, off their decimals) few or none do.
    for (int32_t c = 1; c < combos && coarse && !targetInBand; ++c) {
        SumRange ambiguous;
        split->highestSumFor(view.target, c, &ambiguous);
        if (!ambiguous.empty()) {
            *boundInside = true;
            return false;
        }
    }
    return true;
}

bool prepareSmallItemSplit(const FiniteItems &view, const int32_t *positions, int32_t count,
                           const FiniteItems &others, bool targetInBand, SmallItemSplit *split,
                           bool *boundInside)
{
    *boundInside = false;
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
    split->rounding = 0;
    for (int32_t j = 0; j < count; ++j) {
        split->position[j] = positions[j];
        split->value[j] = view.value[positions[j]];
        if (split->value[j] == 0.0) {
            return false;
        }
    }
    const double m = view.value[positions[0]];
    split->unit = std::ldexp(1.0, lowest);
    split->largestSum = others.prefix[others.count] - others.prefix[0];  // exact
    split->sumLimit = 0.0;
    split->bandPerItem = 0.0;
    if (count == 1 && (carriesWhole(view, others, m, lowest, split) ||
                       roundsByBinade(others, m, positions[0], split))) {
        return true;
    }
    return carriedInBand(view, others, targetInBand, split, boundInside);
}

}  // namespace subsetpick_detail
