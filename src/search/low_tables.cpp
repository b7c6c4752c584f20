// Building the sorted tables of the lowest positions; see low_tables.h.
#include "search/low_tables.h"

#include "search/noinline.h"

#include <algorithm>
#include <cmath>

namespace subsetpick_detail {

namespace {

// The smallest number of decimal places d such that every item is the float
// nearest to some n / 10^d, or a float next to it (the division rounded
// once more to float: a rare miss only leaves a place more or the grid
// out); 10^d, or 0.  A tenth one step off its float (0.099999994, the
// float below 0.1f, as a subtraction leaves it) errs from n / 10^d by about
// an ulp, as much as the others' errors.  On inexact sums an item below
// half a step also counts (n = 0: the item is all error), as the tiny items
// that make the sums inexact mostly are, and so does one a few float steps
// from n / 10^d (-9.299999 among tenths).  The grid's bounds take any error
// (gridBounds checks that they stay narrow beside the step): any n gives
// true bounds, and the choice only decides whether they are useful.
double decimalScale(const FiniteItems &fi)
{
    double scale = 1.0;
    for (int32_t d = 0; d <= kMaxDecimals; ++d, scale *= 10.0) {
        bool all = true;
        for (int32_t k = 0; all && k < fi.count; ++k) {
            const double n = std::nearbyint(fi.value[k] * scale);
            const float nearest = static_cast<float>(n / scale);
            const float v = static_cast<float>(fi.value[k]);
            all = nearest == v || std::nextafter(nearest, v) == v ||
                  (!fi.exact && (n == 0.0 || std::fabs(fi.value[k] - n / scale) <=
                                                 std::fabs(fi.value[k]) * 0x1p-20));
        }
        if (all) {
            return scale;
        }
    }
    return 0.0;
}

// The grid's bounds (low_tables.h).  Each item's error is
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
// the whole view span half a grid step or more.
double itemError(double v, double scale)
{
    return (v * scale - std::nearbyint(v * scale)) / scale;
}

void gridBounds(const FiniteItems &fi, LowTables *t)
{
    t->gridScale = 0.0;
    const double scale = decimalScale(fi);
    if (!(scale > 0.0)) {
        return;
    }
    // The sums over the whole view first, for the unit; then those of each
    // count of open positions, the errors formed again in the same way.
    double low = 0.0, high = 0.0, magnitude = 0.0;
    for (int32_t k = 0; k < fi.count; ++k) {
        const double e = itemError(fi.value[k], scale);
        low += std::fmin(e, 0.0);
        high += std::fmax(e, 0.0);
        magnitude += std::fabs(fi.value[k]);
    }
    const double margin = std::ldexp(magnitude, -48) + fi.margin;
    if ((low == 0.0 && high == 0.0) || !((high - low + 2.0 * margin) * scale < 0.5)) {
        return;
    }
    // Multiples of the unit up to 120 reach both ends; one more rounds up.
    const double unit = std::fmax(high + margin, margin - low) / 120.0;
    low = 0.0;
    high = 0.0;
    for (int32_t k = 0; k < fi.count; ++k) {
        const double e = itemError(fi.value[k], scale);
        low += std::fmin(e, 0.0);
        high += std::fmax(e, 0.0);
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
    }
    t->gridUnit = unit;
    t->gridScale = scale;
}

}  // namespace

bool gridMayExclude(const FiniteItems &fi, double low, double high)
{
    const LowTables *t = fi.low;
    if (t == nullptr || !(t->gridScale > 0.0) || fi.count < t->bits) {
        return false;
    }
    // Every word's errors lie within the bounds of the whole view.
    const int32_t level = fi.count - t->bits;
    const double first = (low - static_cast<double>(t->gridLow[level]) * t->gridUnit) * t->gridScale;
    const double last = (high - static_cast<double>(t->gridHigh[level]) * t->gridUnit) * t->gridScale;
    // A margin, so that a rounding of the products only keeps the test on.
    return !(std::ceil(first + 0x1p-30 * (std::fabs(first) + 1.0)) <=
             std::floor(last - 0x1p-30 * (std::fabs(last) + 1.0)));
}

SUBSETPICK_NOINLINE bool gridExcludesRange(const LowTables &t, int32_t open, double sum,
                                           double low, double high)
{
    const int32_t level = open - t.bits;
    const double x = (low - sum - static_cast<double>(t.gridHigh[level]) * t.gridUnit) *
                     t.gridScale;
    const double y = (high - sum - static_cast<double>(t.gridLow[level]) * t.gridUnit) *
                     t.gridScale;
    constexpr double kSlack = 0x1p-40;
    return std::ceil(x - kSlack * (std::fabs(x) + 1.0)) >
           std::floor(y + kSlack * (std::fabs(y) + 1.0));
}

void buildLowTables(const FiniteItems &fi, LowTables *t)
{
    t->bits = 0;
    t->gridScale = 0.0;
    if (fi.count < kLowTableItems) {
        return;
    }
    const int32_t bits = kLowBits;
    const int32_t words = 1 << bits;
    // Word w's running total is that of w without its top bit plus the top
    // item: the additions of the walk, in the walk's order.
    // (`sorted` holds them by word until the permutation below.)
    double *running = t->sorted;
    running[0] = 0.0;
    for (int32_t w = 1; w < words; ++w) {
        const int32_t top = highestBit(static_cast<uint32_t>(w));
        running[w] = running[w & ~(1 << top)] + fi.value[top];
    }
    for (int32_t w = 0; w < words; ++w) {
        t->byTotal[w] = static_cast<uint16_t>(w);
    }
    std::sort(t->byTotal, t->byTotal + words,
              [running](uint16_t a, uint16_t b) {
                  // Equal totals by word: a stretch of one total starts with
                  // its smallest word (the list of top totals relies on it).
                  return running[a] < running[b] || (running[a] == running[b] && a < b);
              });
    // Permute the totals into rank order in place, cycle by cycle: the new
    // sorted[r] is the old running[byTotal[r]].  byCount marks the ranks
    // done until it is filled below.
    for (int32_t r = 0; r < words; ++r) {
        t->byCount[r] = 0;
    }
    for (int32_t s = 0; s < words; ++s) {
        if (t->byCount[s] != 0) {
            continue;
        }
        const double first = running[s];
        int32_t j = s;
        for (;;) {
            t->byCount[j] = 1;
            const int32_t from = t->byTotal[j];
            if (from == s) {
                running[j] = first;
                break;
            }
            running[j] = running[from];
            j = from;
        }
    }
    // Stable distribution of the sorted order keeps each count group sorted.
    CountStarts start = kCountStart;
    for (int32_t i = 0; i < words; ++i) {
        const uint16_t w = t->byTotal[i];
        t->byCount[start.at[bitCount(w)]++] = static_cast<uint16_t>(i);
    }
    t->bits = bits;
    t->bucketWidth = 0.0;
    const double lowest = t->sorted[0];
    const double width = (t->sorted[words - 1] - lowest) / kBuckets;
    if (width > 0.0 && std::isfinite(width)) {
        int32_t i = 0;
        for (int32_t b = 0; b < kBuckets; ++b) {
            const double edge = lowest + b * width;
            while (i < words && t->sorted[i] < edge) {
                ++i;
            }
            t->bucketStart[b] = static_cast<uint16_t>(i);
        }
        t->bucketStart[kBuckets] = static_cast<uint16_t>(words);
        t->bucketLow = lowest;
        t->bucketWidth = width;
        t->bucketScale = 1.0 / width;
    }
    gridBounds(fi, t);
}

}  // namespace subsetpick_detail
