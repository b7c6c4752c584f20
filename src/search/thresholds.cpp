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

// The end of the stretch of doubles from `from` on (down: below it) where
// `holds` keeps holding, `holds` being true at `from` and monotone: steps
// that double until one fails, then a binary search between.  Cheap when
// the stretch is short, as it is wherever a float's spacing is a few of the
// totals' own.
template <typename Holds>
static double stretchEnd(double from, bool down, Holds holds)
{
    const uint64_t edge = orderedKey(down ? -DBL_MAX : DBL_MAX);
    uint64_t in = orderedKey(from);
    uint64_t out = edge;
    bool bounded = false;
    for (uint64_t step = 1; !bounded;) {
        const uint64_t room = down ? in - edge : edge - in;
        const uint64_t next = room <= step ? edge : (down ? in - step : in + step);
        if (!holds(fromOrderedKey(next))) {
            out = next;
            bounded = true;
        } else if (next == edge) {
            return fromOrderedKey(edge);
        } else {
            in = next;
            step *= 2;
        }
    }
    while ((down ? in - out : out - in) > 1) {
        const uint64_t mid = down ? out + (in - out) / 2 : in + (out - in) / 2;
        if (holds(fromOrderedKey(mid))) {
            in = mid;
        } else {
            out = mid;
        }
    }
    return fromOrderedKey(in);
}

void totalsRoundingLike(double target, double total, double *low, double *high)
{
    const float f = static_cast<float>(target - total);
    const auto same = [&](double t) { return static_cast<float>(target - t) == f; };
    *low = stretchEnd(total, true, same);
    *high = stretchEnd(total, false, same);
    if (static_cast<double>(f) == target) {
        // A remainder above the target is not accepted where the rest of
        // its float is (the list starts with the target itself), so the
        // totals that give one (sums just below zero) each stand alone.
        const double accepted = lowestTotalFor(target, target);
        if (total < accepted) {
            *low = total;
            *high = total;
        } else {
            *low = accepted;
        }
    }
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
