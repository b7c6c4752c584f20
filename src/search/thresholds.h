// Thresholds on doubles: the totals whose remainder, or whose rounding to
// single precision, is on one side of a bound.  Every answer is the exact
// double where the test flips, found by binary search over the bit patterns,
// so the queries built on them select exactly the words the walk would.
#ifndef SUBSETPICK_SEARCH_THRESHOLDS_H
#define SUBSETPICK_SEARCH_THRESHOLDS_H

#include <cstdint>

namespace subsetpick_detail {

// Smallest total t (a double) with  target - t <= bound: the words with a
// remainder within `bound` are those with a total of at least this.  +inf
// when no finite t works.
double lowestTotalFor(double target, double bound);

// Largest double d with float(d) <= limit (limit a finite float value).
double largestRoundingTo(float limit);

// Smallest total whose remainder is at most f's rounding limit (every
// remainder up to it rounds to f or below), or at most the target itself
// when f is the target, the list's starting value, which a remainder above
// it does not pass.  f a finite float value.
double lowestTotalRoundingTo(double target, float f);

// d rounded to single precision, as a double.
double roundedToFloat(double d);

// Exponent of the lowest set bit of a finite non-zero value.
int lowestBitExponent(double d);

}  // namespace subsetpick_detail

#endif
