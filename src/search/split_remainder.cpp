// The split's float of the smallest remainder across the parts (see
// queries.h), and the binary search over the doubles that settles it where
// the parts' own bounds leave it open.
#include "search/queries.h"
#include "search/split_queries.h"
#include "search/thresholds.h"

#include <cmath>
#include <cstring>

namespace subsetpick_detail {

namespace {

// The doubles in order as integers, one apart where they are adjacent
// (-0 and +0 both 0).
int64_t orderedKey(double d)
{
    int64_t b;
    std::memcpy(&b, &d, sizeof b);
    return b >= 0 ? b : -(b & INT64_MAX);
}

double fromOrderedKey(int64_t k)
{
    const int64_t b = k >= 0 ? k : ((-k) | INT64_MIN);
    double d;
    std::memcpy(&d, &b, sizeof d);
    return d;
}

uint32_t floatBits(float f)
{
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

}  // namespace

bool SplitQueries::smallestRemainder(uint32_t hi, float *rounded)
{
    bool have = false;
    double lowest = 0.0, highest = 0.0;
    // For each part, the least float its words' remainders can round to
    // (from the upper end of its largest sum's band, or its small items
    // alone) and one that some word of it certainly reaches (from the
    // lower end, or the small items alone): +inf where none fits.
    float leastFloat[kSplitCombos], reachedFloat[kSplitCombos];
    if (hi > boundsEnd) {
        for (int32_t c = 0; c < combos(); ++c) {
            partHigh[c] = INFINITY;
        }
    }
    boundsEnd = hi;
    const auto offer = [&](int32_t c, double low, double high) {
        lowest = have && lowest >= low ? lowest : low;
        highest = have && highest >= high ? highest : high;
        have = true;
        leastFloat[c] = std::fmin(leastFloat[c], static_cast<float>(target - high));
        reachedFloat[c] = std::fmin(reachedFloat[c], static_cast<float>(target - low));
    };
    for (int32_t c = 0; c < combos() && !undecided; ++c) {
        leastFloat[c] = INFINITY;
        reachedFloat[c] = INFINITY;
        const int64_t u = split->lastBelow(hi, c);
        double total = 0.0;
        setPart(c);
        if (have && partHigh[c] <= lowest) {
            // Its words up to hi are among those of an earlier question,
            // whose totals were at most partHigh[c]: none tops what another
            // part reaches, so neither end moves, and its least float is at
            // least the one of that bound.
            leastFloat[c] = static_cast<float>(target - partHigh[c]);
        } else if (u >= 1 && partLargestUpTo(c, hi, static_cast<uint32_t>(u), &total)) {
            if (total > decidedCeiling) {
                undecided = true;
                break;
            }
            double low = total, high = total;
            if (c != 0) {
                split->totalsWith(total, c, &low, &high);
            }
            partHigh[c] = high;
            offer(c, low, high);
        } else {
            partHigh[c] = -INFINITY;  // no word of it up to hi fits
        }
        if (c != 0 && aloneFits(c, 1, hi, -INFINITY, target)) {
            offer(c, split->aloneTotal(c), split->aloneTotal(c));
        }
        // Every word's remainder is at least 0, and some word's is at most
        // target - lowest: where that rounds to 0, so does the smallest, and
        // the other parts cannot change it.  (Sums of tenths that hit the
        // target exactly, beside a tiny item whose parts' ceilings lie below
        // every total of the shared list: each would search on its own.)
        if (have && static_cast<float>(target - lowest) == 0.0f) {
            *rounded = 0.0f;
            return true;
        }
    }
    if (undecided || !have) {
        return false;
    }
    const float fromHighest = static_cast<float>(target - highest);
    const float fromLowest = static_cast<float>(target - lowest);
    if (fromHighest == fromLowest) {
        *rounded = fromHighest;
        return true;
    }
    // The bands straddle rounding boundaries.  Where the doubles from
    // lowest to highest are fewer than the floats between the two (a
    // remainder of 0.025 below totals near 5.7e8: floats 2^-32 apart, the
    // totals 2^-23), the search runs over the totals instead (totalsBetween).
    const int64_t floats =
        static_cast<int64_t>(floatBits(fromLowest)) - static_cast<int64_t>(floatBits(fromHighest));
    if (orderedKey(highest) - orderedKey(lowest) < floats) {
        return totalsBetween(hi, lowest, highest, leastFloat, rounded);
    }
    // Else the float lies between the two (both at least 0, so their bit
    // patterns are in order), and it is the least of them that some word's
    // remainder rounds to or below.  A binary search over the patterns asks a query a step,
    // of the parts alone that may reach the float but are not known to:
    // every word of a part has a total at most the upper end of its
    // largest sum's band, so a part whose least float is above the one
    // asked has none that rounds to it, and a part whose largest sum's
    // word certainly rounds to it or below answers without a search.
    uint32_t low, high;
    std::memcpy(&low, &fromHighest, sizeof low);
    std::memcpy(&high, &fromLowest, sizeof high);
    bool reached = false;  // some remainder rounds to or below the float of `high`
    for (int32_t k = 0; k < kRemainderQueries && low <= high && !undecided; ++k) {
        if (low == high && reached) {
            std::memcpy(rounded, &high, sizeof high);
            return true;
        }
        const uint32_t mid = low + (high - low) / 2;
        float f;
        std::memcpy(&f, &mid, sizeof f);
        uint32_t parts = 0;
        bool certain = false;
        for (int32_t c = 0; c < combos(); ++c) {
            certain = certain || reachedFloat[c] <= f;
            parts |= leastFloat[c] <= f ? uint32_t{1} << c : 0u;
        }
        uint32_t w;
        if (certain || (parts != 0 && ask(1, hi, lowestTotalRoundingTo(target, f), target, true,
                                          &w, nullptr, parts) == SearchResult::Found)) {
            high = mid;
            reached = true;
        } else if (mid == high) {
            break;  // none reaches even the largest: not for this search to say
        } else {
            low = mid + 1;
        }
    }
    undecided = true;
    return false;
}

// The largest literal total t of the words up to hi lies in [lowest,
// highest], and some word reaches lowest; the float asked for is that of
// target - t, rounding being monotone.  A binary search over the doubles
// between asks a query a step: is there a word with a total in [x, target]?
// Every x asked lies above lowest, the largest of the lower ends, so no
// part is known to reach it; a part whose least float is above that of
// target - x has every total below x (see the floats' search), and is not
// asked.  The search ends as soon as the two ends give one float.
bool SplitQueries::totalsBetween(uint32_t hi, double lowest, double highest,
                                 const float *leastFloat, float *rounded)
{
    int64_t reached = orderedKey(lowest);  // some word's total is at least this
    int64_t above = orderedKey(highest);   // and none is above this
    for (int32_t k = 0; k < kRemainderQueries && !undecided; ++k) {
        const float least = static_cast<float>(target - fromOrderedKey(above));
        if (static_cast<float>(target - fromOrderedKey(reached)) == least) {
            *rounded = least;
            return true;
        }
        const int64_t mid = reached + (above - reached + 1) / 2;
        const double x = fromOrderedKey(mid);
        const float f = static_cast<float>(target - x);
        uint32_t parts = 0;
        for (int32_t c = 0; c < combos(); ++c) {
            parts |= leastFloat[c] <= f ? uint32_t{1} << c : 0u;
        }
        uint32_t w;
        if (parts != 0 &&
            ask(1, hi, x, target, true, &w, nullptr, parts) == SearchResult::Found) {
            reached = mid;
        } else {
            above = mid - 1;
        }
    }
    undecided = true;
    return false;
}

}  // namespace subsetpick_detail
