// The steps the view's totals lie on, and ranges narrowed to them: on the
// exact path the items' greatest common divisor and, where a few items lie
// off a coarser grid, the residues their sums leave; on the inexact path
// the grid that all but a few tiny items lie on, with its band.
#include "search/total_steps.h"

#include "search/sizes.h"
#include "search/thresholds.h"

#include <cmath>
#include <cstdint>

namespace subsetpick_detail {

// The greatest common divisor of the values other than those of `skip`
// (a mask), all multiples of 2^lowest with |value| / 2^lowest below 2^52.
// Euclid's: gcd(a, 0) is a, so a divisor starts at 0.
static uint64_t greatestCommonDivisor(uint64_t a, uint64_t b)
{
    while (b != 0) {
        const uint64_t r = a % b;
        a = b;
        b = r;
    }
    return a;
}

double commonStep(const double *value, int32_t count, uint32_t skip, int lowest)
{
    const double unit = std::ldexp(1.0, lowest);
    uint64_t divisor = 0;
    for (int32_t k = 0; k < count; ++k) {
        if ((skip >> k) & 1u) {
            continue;
        }
        divisor = greatestCommonDivisor(
            divisor, static_cast<uint64_t>(std::fabs(value[k]) / unit));  // exact: < 2^52
    }
    return static_cast<double>(divisor) * unit;  // exact: divisor < 2^52
}

// Totals near a grid.  When the sums are inexact only because of a few
// items far below the others (1e-13 among integers), the others are
// multiples of 2^e with exact partial sums, and every literal total is a
// multiple of their common step plus what is left of the small items: at
// most their magnitudes plus 2k ulp(M) away (k of them, M the sum of all
// the magnitudes; small_item_split.h has the argument).  The band doubles
// that and adds an ulp, so that bounds formed in double still enclose it.
void findGrid(FiniteItems *fi, double magnitude)
{
    double largest = 0.0;
    for (int32_t k = 0; k < fi->count; ++k) {
        largest = std::fmax(largest, std::fabs(fi->value[k]));
    }
    uint32_t small = 0;
    int32_t smallCount = 0;
    double smallMagnitude = 0.0;
    double othersMagnitude = 0.0;
    int lowest = 100000;
    for (int32_t k = 0; k < fi->count; ++k) {
        const double v = std::fabs(fi->value[k]);
        if (v != 0.0 && v < std::ldexp(largest, -30)) {
            small |= 1u << k;
            ++smallCount;
            smallMagnitude += v;
        } else if (v != 0.0) {
            othersMagnitude += v;
            lowest = std::min(lowest, lowestBitExponent(v));
        }
    }
    if (smallCount == 0 || lowest == 100000 || !(othersMagnitude < std::ldexp(1.0, 51 + lowest))) {
        return;
    }
    const double u = std::ldexp(1.0, std::ilogb(magnitude) - 52);
    const double band = 2.0 * (smallMagnitude + 2.0 * smallCount * u) + u;
    const double quarter = std::ldexp(1.0, lowest - 2);
    if (!(4.0 * u <= quarter) || !(band <= quarter)) {
        return;
    }
    fi->gridStep = commonStep(fi->value, fi->count, small, lowest);
    fi->gridBand = band;
}

// a modulo m in [0, m), for either sign of a (m > 0).
static int64_t floorMod(int64_t a, int64_t m)
{
    const int64_t r = a % m;
    return r < 0 ? r + m : r;
}

// Exact path: a coarser grid that all but a few items lie on.  In units of
// 2^lowest (integers below 2^51) let D be the greatest common divisor of
// all the items but a few, the off-grid ones.  A total is the exact sum of
// its items: a multiple of D plus the sum of its off-grid items, so
// congruent modulo D to one of the sums of their subsets.  The off-grid
// items tried are the one, two or three with the lowest last bits (any
// choice is sound; those are the ones a coarser grid leaves out), and the
// choice whose residues reach the fewest of the step's multiples is kept,
// when they leave some out: integers beside 38.75 reach only n and
// n + 0.75 of the quarters, and a largest total below a ceiling of n + 0.5
// is known when n is met.  One pass of divisions, as for the step.
void findResidues(FiniteItems *fi, int lowest)
{
    fi->residueCount = 0;
    fi->residueModulus = 0;
    fi->residueUnit = std::ldexp(1.0, lowest);
    const int32_t count = fi->count;
    // The positions of the lowest last bits, lowest first.
    int32_t off[kMaxOffGridItems];
    int offExponent[kMaxOffGridItems];
    int32_t offCount = 0;
    int32_t atLowest = 0;
    for (int32_t k = 0; k < count; ++k) {
        if (fi->value[k] == 0.0) {
            continue;
        }
        const int e = lowestBitExponent(fi->value[k]);
        atLowest += e == lowest ? 1 : 0;
        int32_t at = offCount < kMaxOffGridItems ? offCount++ : kMaxOffGridItems;
        while (at > 0 && offExponent[at - 1] > e) {
            if (at < kMaxOffGridItems) {
                off[at] = off[at - 1];
                offExponent[at] = offExponent[at - 1];
            }
            --at;
        }
        if (at < kMaxOffGridItems) {
            off[at] = k;
            offExponent[at] = e;
        }
    }
    // With more items on the lowest bit than are tried off the grid, one of
    // them stays among the others and keeps their divisor near the step
    // (equal amounts, or integers with many odd ones): not worth the pass.
    if (atLowest > kMaxOffGridItems) {
        return;
    }
    const auto unitsOf = [&](int32_t k) {
        return static_cast<int64_t>(fi->value[k] / fi->residueUnit);  // exact: below 2^51
    };
    const auto gcd = [](uint64_t a, int64_t b) {
        return greatestCommonDivisor(a, static_cast<uint64_t>(b < 0 ? -b : b));
    };
    // The divisor of the items other than all the candidates, once.
    uint64_t others = 0;
    for (int32_t k = 0; k < count; ++k) {
        bool candidate = false;
        for (int32_t j = 0; j < offCount; ++j) {
            candidate = candidate || off[j] == k;
        }
        if (!candidate) {
            others = gcd(others, unitsOf(k));
        }
    }
    const int64_t stepUnits = static_cast<int64_t>(fi->step / fi->residueUnit);
    double bestShare = 1.0;  // the share of the step's multiples the residues reach
    for (int32_t t = 1; t <= offCount; ++t) {
        uint64_t divisor = others;
        for (int32_t j = t; j < offCount; ++j) {
            divisor = gcd(divisor, unitsOf(off[j]));
        }
        if (divisor == 0) {
            continue;  // nothing but the off-grid items
        }
        const int64_t modulus = static_cast<int64_t>(divisor);
        int64_t residue[kMaxResidues];
        int32_t residues = 0;
        for (int32_t subset = 0; subset < (1 << t); ++subset) {
            int64_t sum = 0;
            for (int32_t j = 0; j < t; ++j) {
                sum += ((subset >> j) & 1) ? unitsOf(off[j]) : 0;
            }
            const int64_t r = floorMod(sum, modulus);
            bool known = false;
            for (int32_t i = 0; i < residues; ++i) {
                known = known || residue[i] == r;
            }
            if (!known) {
                residue[residues++] = r;
            }
        }
        const double share = static_cast<double>(residues) * static_cast<double>(stepUnits) /
                             static_cast<double>(modulus);
        if (share < bestShare) {
            bestShare = share;
            fi->residueModulus = modulus;
            fi->residueCount = residues;
            for (int32_t i = 0; i < residues; ++i) {
                fi->residue[i] = residue[i];
            }
        }
    }
}

// [low, high]; the range is narrowed to the bands of the first and last.
static bool snapToGrid(const FiniteItems &fi, double *low, double *high)
{
    const double step = fi.gridStep;
    const double band = fi.gridBand;
    const double limit = fi.span + step;
    const double lo = std::fmax(*low, -limit - band);
    const double hi = std::fmin(*high, limit + band);
    if (!(lo <= hi)) {
        return false;
    }
    // |k| * step <= limit < 2^53 * 2^lowest, so every k * step is exact.
    int64_t k = static_cast<int64_t>(std::ceil((lo - band) / step));
    while (static_cast<double>(k) * step + band < lo) {
        ++k;
    }
    while (static_cast<double>(k - 1) * step + band >= lo) {
        --k;
    }
    int64_t m = static_cast<int64_t>(std::floor((hi + band) / step));
    while (static_cast<double>(m) * step - band > hi) {
        --m;
    }
    while (static_cast<double>(m + 1) * step - band <= hi) {
        ++m;
    }
    if (k > m) {
        return false;
    }
    *low = std::fmax(*low, static_cast<double>(k) * step - band);
    *high = std::fmin(*high, static_cast<double>(m) * step + band);
    return *low <= *high;
}

bool snapToSteps(const FiniteItems &fi, double *low, double *high)
{
    if (!fi.exact && fi.gridBand > 0.0 && fi.gridStep > 0.0) {
        return snapToGrid(fi, low, high);
    }
    if (!fi.exact || fi.step == 0.0) {
        return *low <= *high;
    }
    const double limit = fi.span + fi.step;
    const double lo = std::fmax(*low, -limit);
    const double hi = std::fmin(*high, limit);
    if (!(lo <= hi)) {
        return false;
    }
    // |k| * step <= limit < 2^53 * 2^lowest, so every k * step is exact.
    int64_t k = static_cast<int64_t>(std::ceil(lo / fi.step));
    while (static_cast<double>(k) * fi.step < lo) {
        ++k;
    }
    while (static_cast<double>(k - 1) * fi.step >= lo) {
        --k;
    }
    int64_t m = static_cast<int64_t>(std::floor(hi / fi.step));
    while (static_cast<double>(m) * fi.step > hi) {
        --m;
    }
    while (static_cast<double>(m + 1) * fi.step <= hi) {
        ++m;
    }
    if (k > m) {
        return false;
    }
    *low = std::fmax(*low, static_cast<double>(k) * fi.step);
    *high = std::fmin(*high, static_cast<double>(m) * fi.step);
    if (fi.residueCount == 0) {
        return true;
    }
    // The first and last of them congruent to a residue, in the residues'
    // units: both ends are multiples of the step, integers below 2^52 there,
    // and so are the candidates (at most a modulus, below 2^51, past them).
    const int64_t modulus = fi.residueModulus;
    const int64_t from = static_cast<int64_t>(*low / fi.residueUnit);
    const int64_t to = static_cast<int64_t>(*high / fi.residueUnit);
    int64_t first = INT64_MAX, last = INT64_MIN;
    for (int32_t i = 0; i < fi.residueCount; ++i) {
        const int64_t r = fi.residue[i];
        const int64_t up = from + floorMod(r - from, modulus);
        const int64_t down = to - floorMod(to - r, modulus);
        first = up < first ? up : first;
        last = down > last ? down : last;
    }
    if (first > last) {
        return false;
    }
    *low = static_cast<double>(first) * fi.residueUnit;
    *high = static_cast<double>(last) * fi.residueUnit;
    return true;
}

}  // namespace subsetpick_detail
