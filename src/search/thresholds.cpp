// Thresholds on doubles, found by binary search over their bit patterns.
#include "search/thresholds.h"

#include <cfloat>
#include <cmath>
#include <cstring>

namespace subsetpick_detail {

// Doubles in the order of their values as unsigned integers (-0 just below +0).
static uint64_t orderedKey(double d)
{
    uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    return (b >> 63) != 0 ? ~b : (b | 0x8000000000000000ull);
}

static double fromOrderedKey(uint64_t k)
{
    const uint64_t b = (k >> 63) != 0 ? (k & 0x7FFFFFFFFFFFFFFFull) : ~k;
    double d;
    std::memcpy(&d, &b, sizeof d);
    return d;
}

// Smallest total t (a double) with  target - t <= bound.  target - t does not
// increase as t grows, so this is a threshold; +inf when no finite t works.
double lowestTotalFor(double target, double bound)
{
    uint64_t lo = orderedKey(-DBL_MAX);
    uint64_t hi = orderedKey(DBL_MAX);
    if (!(target - DBL_MAX <= bound)) {
        return INFINITY;
    }
    if (target - (-DBL_MAX) <= bound) {
        return -INFINITY;
    }
    // invariant: fails at lo, holds at hi
    while (hi - lo > 1) {
        const uint64_t mid = lo + (hi - lo) / 2;
        if (target - fromOrderedKey(mid) <= bound) {
            hi = mid;
        } else {
            lo = mid;
        }
    }
    return fromOrderedKey(hi);
}

// Largest double d with float(d) <= limit (limit a float value, finite).
double largestRoundingTo(float limit)
{
    uint64_t lo = orderedKey(static_cast<double>(limit));  // holds
    uint64_t hi = orderedKey(DBL_MAX);
    if (static_cast<double>(static_cast<float>(DBL_MAX)) <= static_cast<double>(limit)) {
        return DBL_MAX;
    }
    while (hi - lo > 1) {
        const uint64_t mid = lo + (hi - lo) / 2;
        if (static_cast<float>(fromOrderedKey(mid)) <= limit) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    return fromOrderedKey(lo);
}

double lowestTotalRoundingTo(double target, float f)
{
    const double rounded = static_cast<double>(f);
    return lowestTotalFor(target, rounded == target ? target : largestRoundingTo(f));
}

double roundedToFloat(double d) { return static_cast<double>(static_cast<float>(d)); }

// Exponent of the lowest set bit of a finite non-zero value.
int lowestBitExponent(double d)
{
    int ex = 0;
    const double frac = std::frexp(std::fabs(d), &ex);  // d = frac * 2^ex, frac in [0.5, 1)
    uint64_t mant = static_cast<uint64_t>(std::ldexp(frac, 53));
    int tz = 0;
    // Whole bytes first: the items of money and counts have dozens of
    // trailing zeros, and the view's setup asks this of every item.
    while ((mant & 0xFFu) == 0) {
        mant >>= 8;
        tz += 8;
    }
    while ((mant & 1u) == 0) {
        mant >>= 1;
        ++tz;
    }
    return ex - 53 + tz;
}

}  // namespace subsetpick_detail
