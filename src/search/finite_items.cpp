// The finite view of the items; see finite_items.h.
#include "search/finite_items.h"

#include "search/total_steps.h"

#include "search/thresholds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace subsetpick_detail {

// The lowest items of positions first.. that no word can be accepted with:
// for a word whose lowest item is v, each addition is monotone, so its total
// is at most U, the running total of v and then every positive item; when
// target - U is above the target, so is the word's remainder, which is then
// above every stored remainder (none exceeds the target) and does not lower
// the running minimum.  Such words change nothing, as words with a -inf item.
int32_t hopelessCount(const ItemList &list, int32_t first, int32_t count)
{
    const double target = static_cast<double>(list.target);
    int32_t h = 0;
    while (h < count && list.values[first + h] < 0.0f) {
        double upper = static_cast<double>(list.values[first + h]);
        for (int32_t k = h + 1; k < count; ++k) {
            if (list.values[first + k] > 0.0f) {
                upper += static_cast<double>(list.values[first + k]);
            }
        }
        if (!(target - upper > target)) {
            break;
        }
        ++h;
    }
    return h;
}

// Items at the top of the finite view that no fitting word can hold: with N
// the running total of every negative item (no subset's running total is
// below it, since each addition is monotone), a positive item x with
// N + x above the target puts every word holding it, or a larger item,
// above the target too.  Those words are rejected at the total test, so the
// view can end below them.  Returns the view's new count.
int32_t fittingCount(const ItemList &list, int32_t first, int32_t count)
{
    const double target = static_cast<double>(list.target);
    double negatives = 0.0;
    for (int32_t k = 0; k < count && list.values[first + k] < 0.0f; ++k) {
        negatives += static_cast<double>(list.values[first + k]);
    }
    while (count > 0) {
        const double top = static_cast<double>(list.values[first + count - 1]);
        if (!(top > 0.0) || !(negatives + top > target)) {
            break;
        }
        --count;
    }
    return count;
}


// The lowest items of the view that vanish in every total they share with
// another item: each running total s of a subset of them gives s + x == x
// for every other item x, so a word's literal total is that of its other
// items; and for the words of those items alone, target - s == target and
// s > target exactly when 0 > target, so they meet the tests, and store the
// remainder, of an empty total.  Checked literally, sum by sum, so the
// search can treat them as zeros (a stray 1e-30 among integers keeps the
// totals exact).  The other items must not be negative, so that the view
// stays ascending.
static int32_t lowestVanishing(const ItemList &list, int32_t first, int32_t count)
{
    const double target = static_cast<double>(list.target);
    for (int32_t a = std::min(kMaxAbsorbed, count - 1); a > 0; --a) {
        if (!(static_cast<double>(list.values[first + a]) > 0.0)) {
            continue;
        }
        bool vanish = true;
        for (uint32_t w = 1; vanish && w < (1u << a); ++w) {
            double s = 0.0;
            for (int32_t k = 0; k < a; ++k) {
                if ((w >> k) & 1u) {
                    s += static_cast<double>(list.values[first + k]);
                }
            }
            vanish = (target - s) == (target - 0.0) && (s > target) == (0.0 > target);
            for (int32_t k = a; vanish && k < count; ++k) {
                const double x = static_cast<double>(list.values[first + k]);
                vanish = s + x == x;
            }
        }
        if (vanish) {
            return a;
        }
    }
    return 0;
}

// A few items far below every other, anywhere in the view (where the
// negative items end and the positive ones begin), that vanish in every
// total they share.  The items ascend, so a word's running total when it
// reaches them is a sum of negative items, either 0 or at least the
// magnitude m of the negative item nearest zero (each addition is
// monotone); after them come the positive items, the smallest of them x.
// Against a running total r of magnitude at least m the spacing, even in
// the binade just below |r|, is at least 2^(ilogb(m) - 53), so an item
// below half of that leaves r as it is.  From a running total of 0 the
// small items of a word make some s, and the first positive item x' >= x
// added to it gives x' when |s| is below 2^(ilogb(x) - 54), for the same
// reason.  Either way the word's literal total is that of its other items;
// the words of the small items alone meet the tests of an empty total,
// checked as above.  Zeros in their place keep the view ascending.  The
// window [p, p + g) of them is tried at every place around the change of
// sign; returns its bits, or 0.
static uint32_t middleVanishing(const ItemList &list, int32_t first, int32_t count)
{
    const double target = static_cast<double>(list.target);
    const float *v = list.values + first;
    int32_t positive = 0;
    while (positive < count && !(v[positive] > 0.0f)) {
        ++positive;
    }
    for (int32_t g = std::min(kMaxAbsorbed, count - 1); g > 0; --g) {
        for (int32_t p = std::max(0, positive - g); p <= positive && p + g <= count; ++p) {
            if ((p > 0 && v[p - 1] > 0.0f) || (p + g < count && v[p + g] < 0.0f)) {
                continue;
            }
            // Every item is finite and not zero: no ilogb below is of 0.
            const double onNegatives =
                p > 0 ? std::ldexp(1.0, std::ilogb(static_cast<double>(v[p - 1])) - 54)
                      : INFINITY;
            const double beforePositives =
                p + g < count ? std::ldexp(1.0, std::ilogb(static_cast<double>(v[p + g])) - 54)
                              : INFINITY;
            bool vanish = true;
            for (int32_t k = 0; vanish && k < g; ++k) {
                vanish = std::fabs(static_cast<double>(v[p + k])) < onNegatives;
            }
            for (uint32_t w = 1; vanish && w < (1u << g); ++w) {
                double sum = 0.0;
                for (int32_t k = 0; k < g; ++k) {
                    if ((w >> k) & 1u) {
                        sum += static_cast<double>(v[p + k]);
                    }
                }
                vanish = std::fabs(sum) < beforePositives && (target - sum) == (target - 0.0) &&
                         (sum > target) == (0.0 > target);
            }
            if (vanish) {
                return ((1u << g) - 1u) << p;
            }
        }
    }
    return 0;
}

uint32_t vanishingItems(const ItemList &list, int32_t first, int32_t count)
{
    const int32_t lowest = lowestVanishing(list, first, count);
    if (lowest > 0) {
        return (1u << lowest) - 1u;
    }
    return middleVanishing(list, first, count);
}

static void completeView(FiniteItems *fi);

// The view of positions first..first+count-1, the items of `vanishing`
// taken as zeros.
void prepareFiniteItems(const ItemList &list, int32_t first, int32_t count, uint32_t vanishing,
                        FiniteItems *fi)
{
    fi->count = count;
    fi->minCount = list.minCount;
    fi->maxCount = list.maxCount;
    fi->target = static_cast<double>(list.target);
    for (int32_t k = 0; k < count; ++k) {
        fi->value[k] =
            ((vanishing >> k) & 1u) != 0 ? 0.0 : static_cast<double>(list.values[first + k]);
    }
    completeView(fi);
}

void prepareViewWithout(const FiniteItems &view, uint32_t dropped, FiniteItems *others)
{
    others->minCount = view.minCount;
    others->maxCount = view.maxCount;
    others->target = view.target;
    int32_t count = 0;
    for (int32_t k = 0; k < view.count; ++k) {
        if (!((dropped >> k) & 1u)) {
            others->value[count++] = view.value[k];
        }
    }
    others->count = count;
    completeView(others);
}

// Everything of the view that follows from its count and values.
static void completeView(FiniteItems *fi)
{
    const int32_t count = fi->count;
    fi->fullWord = count == 32 ? 0xFFFFFFFFu : ((1u << count) - 1u);
    double magnitude = 0.0;
    int lowest = 100000;
    for (int32_t k = 0; k < count; ++k) {
        const double v = fi->value[k];
        magnitude += std::fabs(v);
        if (v != 0.0) {
            const int e = lowestBitExponent(v);
            lowest = e < lowest ? e : lowest;
        }
    }
    fi->low = nullptr;
    fi->negativeCount = 0;  // values ascending: the negative ones come first
    while (fi->negativeCount < count && fi->value[fi->negativeCount] < 0.0) {
        ++fi->negativeCount;
    }
    // Partial sums are multiples of 2^lowest bounded by the magnitude sum;
    // below 2^(51+lowest) each fits the 53-bit significand, and so does the
    // difference of two of them (a total range's end minus the chosen sum),
    // with a bit to spare for the rounding of `magnitude` itself.
    fi->exact = count == 0 || magnitude < std::ldexp(1.0, 51 + lowest);
    // The prefix sums (finite_items.h): from position 0 on the exact path,
    // outward from the change of sign otherwise.
    const int32_t n = fi->exact ? 0 : fi->negativeCount;
    fi->prefix[n] = 0.0;
    for (int32_t k = n; k < count; ++k) {
        fi->prefix[k + 1] = fi->prefix[k] + fi->value[k];
    }
    for (int32_t k = n - 1; k >= 0; --k) {
        fi->prefix[k] = fi->prefix[k + 1] - fi->value[k];
    }
    // Sequential summation of at most 32 terms errs by less than
    // 31 * 2^-53 * magnitude; the bounds below (prefix sums, a differences of
    // them, the running sum of the chosen items) by a few times that.  2^-40
    // leaves room to spare and costs nothing measurable in pruning.
    fi->margin = fi->exact ? 0.0 : std::ldexp(magnitude, -40);
    // On the exact path every total is a multiple of the items' greatest
    // common divisor: a total range that holds no multiple is empty at once,
    // and a largest total that reaches the last multiple below the target
    // cannot be beaten.  (Integers against a target of n + 0.5, even amounts
    // against an odd target.)
    fi->step = 0.0;
    fi->span = magnitude;
    fi->residueCount = 0;
    if (fi->exact && count > 0) {
        fi->step = commonStep(fi->value, count, 0, lowest);
        // Only dense sums meet their ceilings step by step, where a
        // residue left out spares the proof that no word reaches it; on
        // sparse ones (tenths, whose step is a float's last bit) the pass of
        // divisions would cost a share of the quickest calls for nothing.
        if (fi->span < fi->step * kDenseSteps) {
            findResidues(fi, lowest);
        }
    }
    fi->gridStep = 0.0;
    fi->gridBand = 0.0;
    if (!fi->exact && count > 1) {
        findGrid(fi, magnitude);
    }
}

}  // namespace subsetpick_detail
