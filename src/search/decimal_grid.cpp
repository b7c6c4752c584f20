// The decimal grid of the totals (decimal_grid.h): the items' places and
// errors, the bounds of each level's open items, the residues their
// multiples can reach, and the test of a node against a range.
#include "search/decimal_grid.h"

#include "search/noinline.h"

#include <algorithm>
#include <cmath>

namespace subsetpick_detail {

namespace {

// Whether item k is the float nearest to some n / 10^d (scale = 10^d), or
// a float next to it (the division rounded once more to float: a rare miss
// only leaves a place more or the grid out).  A tenth one step off its float (0.099999994, the
// float below 0.1f, as a subtraction leaves it) errs from n / 10^d by about
// an ulp, as much as the others' errors, and so does one within 2^-20 of
// its size of n / 10^d (-9.299999, or 0.40000010 three float steps above
// 0.4f), on exact sums as on inexact ones: its error, 16 ulps at most, is far
// inside a step.  On inexact sums an item below half a step also counts
// (n = 0: the item is all error), as the tiny items that make the sums
// inexact mostly are.  The grid's bounds take any error (gridBounds checks
// that they stay narrow beside the step): any n gives true bounds, and the
// choice only decides whether they are useful.
bool onDecimals(const FiniteItems &fi, int32_t k, double scale)
{
    const double n = std::nearbyint(fi.value[k] * scale);
    const float nearest = static_cast<float>(n / scale);
    const float v = static_cast<float>(fi.value[k]);
    return nearest == v || std::nextafter(nearest, v) == v ||
           std::fabs(fi.value[k] - n / scale) <= std::fabs(fi.value[k]) * 0x1p-20 ||
           (!fi.exact && n == 0.0);
}

// 10^d for d = 0..kMaxDecimals, each exact.
double powerOfTen(int32_t d)
{
    double scale = 1.0;
    for (int32_t i = 0; i < d; ++i) {
        scale *= 10.0;
    }
    return scale;
}

// Residues modulo 50, the last digit and more: 50 = 2 * 25, so a sum's
// residue tells its last digit, and where most items are multiples of 25
// steps (quarters in cents) their sums reach only 0 and 25, while modulo
// 10 they end in 0 or 5 and, beside a price or two, the open sums end in
// every digit.  A residue of an integer sum is that of its terms' sum.
constexpr int32_t kModulus = 50;
constexpr uint64_t kEveryResidue = (uint64_t{1} << kModulus) - 1u;
// Asked of ranges of fewer than ten multiples only: on wider ones (halves
// beside 7.9 in tenths) the open sums reach some residue of nearly every
// node's range, and the test would only cost.
constexpr int32_t kWantedMultiples = 10;

// `bits` (residues) turned on by d: bit j to j + d modulo 50.  (Bits
// shifted past 64 would land at 50 or above, which the mask drops.)
uint64_t rotateResidues(uint64_t bits, uint32_t d)
{
    return d == 0 ? bits : ((bits << d) | (bits >> (kModulus - d))) & kEveryResidue;
}

// The residues of the multiples first..last, fewer than 50 of them: bit j
// for j, running on from the first's, round past 49.
uint64_t residuesFrom(int64_t first, int64_t last)
{
    const uint32_t digit = static_cast<uint32_t>(((first % kModulus) + kModulus) % kModulus);
    const uint64_t count = static_cast<uint64_t>(last - first) + 1u;
    return rotateResidues((uint64_t{1} << count) - 1u, digit);
}

}  // namespace

// The smallest number of decimal places d that every item but those of
// `skip` is on, or -1.
int32_t decimalPlaces(const FiniteItems &fi, uint32_t skip)
{
    for (int32_t d = 0; d <= kMaxDecimals; ++d) {
        bool all = true;
        for (int32_t k = 0; all && k < fi.count; ++k) {
            all = ((skip >> k) & 1u) != 0 || onDecimals(fi, k, powerOfTen(d));
        }
        if (all) {
            return d;
        }
    }
    return -1;
}

// The grid's bounds (decimal_grid.h).  Each item's error is
// e = v - n / 10^d, formed as (v * 10^d - n) / 10^d: v * 10^d errs by half
// an ulp, the subtraction is exact (the two are close), the division errs
// by half an ulp of e, so e errs by less than 2^-52 |v|, and the sums of
// the errors' parts by less than 2^-51 of the items' magnitudes, M.  The
// bounds widen by 2^-48 M, then round outward to multiples of the unit
// (each checked with the product the test forms).  On inexact sums they
// widen by fi.margin (2^-40 M) too: a word's literal total differs from its
// exact sum by less than 31 * 2^-53 M, and the walk's sum of the chosen
// items from theirs by as much again, so literal total = walk's sum + the
// open items' exact sum + less than 2^-47 M, and the test below holds for
// the literal totals as it does for the exact ones.  No grid when every
// error is zero (the step says all the grid could) or when the errors of
// the whole view span half a grid step or more (itemError, in
// decimal_grid.h, forms e).

namespace {

// Below the items with the most places the open ones may have fewer: tenths
// under a 27.63 at the top.  Their exact sums are then multiples of a
// coarser step, and a range inside one step of cents has no total of a
// node whose chosen sum sits on the wrong tenth.  A level takes the fewest
// places that its open items all have, its bounds formed again from their
// errors at that step, where those stay narrow beside it and fit the unit;
// else it keeps the view's.
void levelPlaces(const FiniteItems &fi, uint32_t skip, double margin, int32_t places,
                 LowTables *t)
{
    for (int32_t open = t->bits; open <= fi.count; ++open) {
        int32_t fewest = 0;
        for (int32_t k = 0; k < open; ++k) {
            while (fewest < places && ((skip >> k) & 1u) == 0 &&
                   !onDecimals(fi, k, powerOfTen(fewest))) {
                ++fewest;
            }
        }
        if (fewest == places) {
            return;  // the levels above have these items too
        }
        const double step = powerOfTen(fewest);
        double low = 0.0, high = 0.0;
        for (int32_t k = 0; k < open; ++k) {
            const double e = ((skip >> k) & 1u) != 0 ? 0.0 : itemError(fi.value[k], step);
            low += std::fmin(e, 0.0);
            high += std::fmax(e, 0.0);
        }
        if (!((high - low + 2.0 * margin) * step < 0.5)) {
            continue;
        }
        // In the view's unit, within the 120 that its own bounds reach (an
        // int8 with room for the steps below).
        const double unit = t->gridUnit;
        const double upUnits = std::ceil((high + margin) / unit);
        const double downUnits = std::floor((low - margin) / unit);
        if (!(upUnits <= 120.0 && downUnits >= -120.0)) {
            continue;
        }
        int32_t up = static_cast<int32_t>(upUnits);
        while (static_cast<double>(up) * unit < high + margin) {
            ++up;
        }
        int32_t down = static_cast<int32_t>(downUnits);
        while (static_cast<double>(down) * unit > low - margin) {
            --down;
        }
        t->gridHigh[open - t->bits] = static_cast<int8_t>(up);
        t->gridLow[open - t->bits] = static_cast<int8_t>(down);
        t->gridPlaces[open - t->bits] = static_cast<int8_t>(fewest);
    }
}

// The residues (kModulus) that sums of each level's open items' multiples
// n = nearbyint(v * 10^d) reach, d the level's places: the same n whose
// errors the level's bounds hold (itemError).  Each n is an integer (a
// double, so fmod is exact); items of `skip` are left out, as from the
// bounds.  The same of the items above each level only tells
// gridMayExclude where to ask.  `reached` with item k's residue added.
uint64_t withResidue(const FiniteItems &fi, uint32_t skip, int32_t k, double step,
                     uint64_t reached)
{
    if (((skip >> k) & 1u) != 0 || reached == kEveryResidue) {
        return reached;
    }
    double residue = std::fmod(std::nearbyint(fi.value[k] * step), double{kModulus});
    residue = residue < 0.0 ? residue + kModulus : residue;
    return reached | rotateResidues(reached, static_cast<uint32_t>(residue));
}

// Level by level, one item more (or fewer above) while the places stay:
// the tables are built often, and beside quarters the residues of many
// levels never fill up, so that each level would go over all its items.
void levelDigits(const FiniteItems &fi, uint32_t skip, LowTables *t)
{
    int32_t places = -1;
    uint64_t reached = 0;
    int32_t next = 0;  // the items below it are in `reached`
    for (int32_t open = t->bits; open <= fi.count; ++open) {
        if (t->gridPlaces[open - t->bits] != places) {
            places = t->gridPlaces[open - t->bits];
            reached = 1u;  // the empty sum is 0
            next = 0;
        }
        for (; next < open; ++next) {
            reached = withResidue(fi, skip, next, powerOfTen(places), reached);
        }
        t->gridDigits[open - t->bits] = reached;
    }
    places = -1;
    for (int32_t open = fi.count; open >= t->bits; --open) {
        if (t->gridPlaces[open - t->bits] != places) {
            places = t->gridPlaces[open - t->bits];
            reached = 1u;
            next = fi.count;  // the items from it up are in `reached`
        }
        for (; next > open; --next) {
            reached = withResidue(fi, skip, next - 1, powerOfTen(places), reached);
        }
        t->gridDigitsAbove[open - t->bits] = reached;
    }
}

// The bounds over the items but those of `skip`, whose errors and
// magnitudes they leave out; `viewMargin` stands for fi.margin (the
// literal totals' distance from the exact sums).  False: no grid.
bool gridBoundsWithout(const FiniteItems &fi, uint32_t skip, double viewMargin, LowTables *t)
{
    const int32_t places = decimalPlaces(fi, skip);
    if (places < 0) {
        return false;
    }
    const double scale = powerOfTen(places);
    // The sums over the whole view first, for the unit; then those of each
    // count of open positions, the errors formed again in the same way.
    double low = 0.0, high = 0.0, magnitude = 0.0;
    for (int32_t k = 0; k < fi.count; ++k) {
        if (((skip >> k) & 1u) != 0) {
            continue;
        }
        const double e = itemError(fi.value[k], scale);
        low += std::fmin(e, 0.0);
        high += std::fmax(e, 0.0);
        magnitude += std::fabs(fi.value[k]);
    }
    const double margin = std::ldexp(magnitude, -48) + viewMargin;
    if ((low == 0.0 && high == 0.0) || !((high - low + 2.0 * margin) * scale < 0.5)) {
        return false;
    }
    // Multiples of the unit up to 120 reach both ends; one more rounds up.
    const double unit = std::fmax(high + margin, margin - low) / 120.0;
    low = 0.0;
    high = 0.0;
    for (int32_t k = 0; k < fi.count; ++k) {
        if (((skip >> k) & 1u) == 0) {
            const double e = itemError(fi.value[k], scale);
            low += std::fmin(e, 0.0);
            high += std::fmax(e, 0.0);
        }
        const int32_t open = k + 1;
        if (open < t->bits) {
            continue;
        }
        int32_t up = static_cast<int32_t>(std::ceil((high + margin) / unit));
        while (static_cast<double>(up) * unit < high + margin) {
            ++up;
        }
        int32_t down = static_cast<int32_t>(std::floor((low - margin) / unit));
        while (static_cast<double>(down) * unit > low - margin) {
            --down;
        }
        t->gridHigh[open - t->bits] = static_cast<int8_t>(up);
        t->gridLow[open - t->bits] = static_cast<int8_t>(down);
        t->gridPlaces[open - t->bits] = static_cast<int8_t>(places);
    }
    t->gridUnit = unit;
    t->gridScale = scale;
    levelPlaces(fi, skip, margin, places, t);
    levelDigits(fi, skip, t);
    return true;
}

}  // namespace

// Beside huge items (the top group, within 2^4 of the largest magnitude)
// whose smallest magnitude h is at least 8 times the others' magnitudes S
// plus fi.margin, a word holding huge items of one sign, -1e16 say, has an
// exact total at most -h + S and a literal one within fi.margin of it:
// below -h / 2 (exact in double; the sums' roundings are far inside the
// factor 8).  A word without any has the literal total of the others alone,
// added in the same order, which errs from their exact sum by less than
// 31 * 2^-53 S; the node's chosen sum holds only those items too.  So the
// bounds formed from the others, with the margin 2^-40 S, hold for it.
void gridBounds(const FiniteItems &fi, LowTables *t)
{
    t->gridScale = 0.0;
    t->gridHugeBelow = 0;
    t->gridHugeAbove = 0;
    t->gridHugeHalf = 0.0;
    if (gridBoundsWithout(fi, 0, fi.margin, t) || fi.exact) {
        return;
    }
    double largest = 0.0;
    for (int32_t k = 0; k < fi.count; ++k) {
        largest = std::fmax(largest, std::fabs(fi.value[k]));
    }
    uint32_t below = 0, above = 0;
    double smallest = largest, others = 0.0;
    for (int32_t k = 0; k < fi.count; ++k) {
        const double v = fi.value[k];
        if (std::fabs(v) >= std::ldexp(largest, -4)) {
            (v < 0.0 ? below : above) |= 1u << k;
            smallest = std::fmin(smallest, std::fabs(v));
        } else {
            others += std::fabs(v);
        }
    }
    if (!(largest > 0.0) || !(8.0 * (others + fi.margin) <= smallest)) {
        return;
    }
    if (gridBoundsWithout(fi, below | above, std::ldexp(others, -40), t)) {
        t->gridHugeBelow = below;
        t->gridHugeAbove = above;
        t->gridHugeHalf = 0.5 * smallest;
    }
}

namespace {

// The levels at which a node's open items may fail to end their sum in the
// digit that a multiple of the range, less the chosen items' sum, leaves
// (gridMayExclude): the multiples within the widest bounds, each level's
// step asked with its own.
uint64_t gridDigitLevels(const LowTables &t, int32_t top, double low, double high)
{
    uint64_t levels = 0;
    int32_t wantedPlaces = -1;  // the places `wanted` was formed for
    uint64_t wanted = 0;        // the multiples' residues (kEveryResidue: every one)
    for (int32_t level = top; level >= 0; --level) {
        const uint64_t open = t.gridDigits[level];
        if (open == kEveryResidue) {
            continue;
        }
        if (t.gridPlaces[level] != wantedPlaces) {
            wantedPlaces = t.gridPlaces[level];
            const double step = powerOfTen(wantedPlaces);
            const double first =
                std::ceil((low - static_cast<double>(t.gridHigh[top]) * t.gridUnit) * step);
            const double last =
                std::floor((high - static_cast<double>(t.gridLow[top]) * t.gridUnit) * step);
            wanted = first <= last ? kEveryResidue : 0u;  // (none: the bounds alone decide)
            if (first <= last && last - first < kWantedMultiples - 1.0 &&
                std::fabs(first) < 0x1p52) {
                wanted = residuesFrom(static_cast<int64_t>(first), static_cast<int64_t>(last));
            }
        }
        if (wanted == kEveryResidue || wanted == 0u) {
            continue;  // every residue wanted: a node's test asks none either
        }
        // A chosen sum of residue c wants an open sum of residue w - c.
        const uint64_t above = t.gridDigitsAbove[level];
        for (uint32_t c = 0; c < kModulus; ++c) {
            if (((above >> c) & 1u) != 0 &&
                (rotateResidues(wanted, (kModulus - c) % kModulus) & ~open) != 0) {
                levels |= uint64_t{1} << level;
                break;
            }
        }
    }
    return levels;
}

}  // namespace

uint64_t gridMayExclude(const FiniteItems &fi, double low, double high)
{
    const LowTables *t = fi.low;
    if (t == nullptr || !(t->gridScale > 0.0) || fi.count < t->bits) {
        return 0;
    }
    // Beside huge items a range out to half of them (a target near 2e9 of
    // 2e9 and -1.05e9s) is wanted of words that hold them, which the bounds
    // leave to the other tests; the grid's test would only cost.
    if ((t->gridHugeBelow | t->gridHugeAbove) != 0 &&
        !(low > -t->gridHugeHalf && high < t->gridHugeHalf)) {
        return 0;
    }
    // Every word's errors lie within the bounds of the whole view; and a
    // level on a coarser step than the view's may leave out nodes where the
    // view's step does not (each step asked with its highest level's
    // bounds, the widest of its levels).
    const int32_t top = fi.count - t->bits;
    const uint64_t digitLevels = gridDigitLevels(*t, top, low, high);
    for (int32_t level = top; level >= 0; --level) {
        if (level != top && t->gridPlaces[level] == t->gridPlaces[level + 1]) {
            continue;
        }
        const double step = powerOfTen(t->gridPlaces[level]);
        const double first = (low - static_cast<double>(t->gridLow[level]) * t->gridUnit) * step;
        const double last = (high - static_cast<double>(t->gridHigh[level]) * t->gridUnit) * step;
        // A margin, so that a rounding of the products only keeps the test on.
        if (!(std::ceil(first + 0x1p-30 * (std::fabs(first) + 1.0)) <=
              std::floor(last - 0x1p-30 * (std::fabs(last) + 1.0)))) {
            return 0xFFFFFFFFu | digitLevels << 32;
        }
    }
    return digitLevels | digitLevels << 32;
}

SUBSETPICK_NOINLINE bool gridExcludesRange(const LowTables &t, uint64_t levels, int32_t open,
                                           uint32_t word, double sum, double low, double high)
{
    const int32_t level = open - t.bits;
    if (((levels >> level) & 1u) == 0) {
        return false;
    }
    if ((t.gridHugeBelow | t.gridHugeAbove) != 0) {
        const uint32_t openWords = open >= 32 ? 0xFFFFFFFFu : (1u << open) - 1u;
        const bool openBelow = (t.gridHugeBelow & openWords) != 0;
        const bool openAbove = (t.gridHugeAbove & openWords) != 0;
        if (((t.gridHugeBelow | t.gridHugeAbove) & word & ~openWords) != 0 ||
            (openBelow && openAbove) || (openBelow && !(low > -t.gridHugeHalf)) ||
            (openAbove && !(high < t.gridHugeHalf))) {
            return false;
        }
    }
    const double step = powerOfTen(t.gridPlaces[level]);
    const double x = (low - sum - static_cast<double>(t.gridHigh[level]) * t.gridUnit) * step;
    const double y = (high - sum - static_cast<double>(t.gridLow[level]) * t.gridUnit) * step;
    constexpr double kSlack = 0x1p-40;
    const double first = std::ceil(x - kSlack * (std::fabs(x) + 1.0));
    const double last = std::floor(y + kSlack * (std::fabs(y) + 1.0));
    if (first > last) {
        return true;
    }
    // Fewer than ten multiples (kWantedMultiples): each one's residue must
    // be one the open items' sums reach.
    const uint64_t residues = t.gridDigits[level];
    if (((levels >> (32 + level)) & 1u) == 0 || residues == kEveryResidue ||
        !(last - first < kWantedMultiples - 1.0) || !(std::fabs(first) < 0x1p52)) {
        return false;
    }
    return (residues & residuesFrom(static_cast<int64_t>(first), static_cast<int64_t>(last))) == 0;
}

}  // namespace subsetpick_detail
