// Bounds on the totals of the words holding a view's top items
// (top_items_left_out.h).
#include "search/top_items_left_out.h"

#include <cmath>

namespace subsetpick_detail {

namespace {

// Huge items beside a top item whose words are bounded by which of them
// they hold (boundWordsWithTop), at most: 2^6 kinds of words.
constexpr int32_t kMaxHugeKinds = 6;

// Whether v is a multiple of s, a power of two of 2^-800 or more (v / s
// is then exact).
bool multipleOf(double v, double s)
{
    const double r = v / s;
    return std::floor(r) == r && std::fabs(r) < INFINITY;
}

}  // namespace

// The words holding the item at `top` and none above it (1e20 over cents)
// come after the words without it.  Their totals are bounded here by
// kinds: which of the huge items between `first` and `top` (of 2^16 steps
// s or more, s below: -1e20, and 1.9e9 beside 1e20) they hold.  A word's
// running totals lie, step by step, between two chains, each formed
// exactly: its kind's huge items with every negative item of the others,
// and with every positive one; both chains add the top item last, as the
// word does (each addition is monotone: a positive item never lowers a
// running total, a negative one never raises it).  Where after a step both chains lie at
// 2^e = 2^(ilogb(top item) - 1) or beyond, on one side of zero, every
// running total of the kind is a multiple of s = 2^(e - 52), as every
// double of that magnitude is; after any other step every one is still a
// multiple of s if it was before and the item added is one, the rounding
// of a multiple of s being one.  Where that holds through the top item,
// so does every total of the kind: beside -1e20 and 1e20 the cents vanish
// in the roundings, and the totals of the words with both lie on
// multiples of 8192, far from the cents' sums.  The largest fitting total
// of such a word is then at most *largest (-inf: none fits).  False when
// the words holding none of the huge items may fit, when there are too
// many of them, or when a kind may reach the target itself: the top
// item's words are then left to the view.  (No word holding an item
// below `first` is accepted; the words holding one above `top` are
// bounded on their own.)
bool boundWordsWithTop(const ItemList &list, int32_t first, int32_t top, double *largest)
{
    const double target = static_cast<double>(list.target);
    const double high = static_cast<double>(list.values[top]);
    const int32_t e = std::ilogb(high) - 1;
    const double far = std::ldexp(1.0, e);
    const double step = std::ldexp(1.0, e - 52);
    uint32_t huge = 0;  // bit p - first: the item at p is huge
    int32_t hugeCount = 0;
    for (int32_t p = first; p < top; ++p) {
        if (std::fabs(static_cast<double>(list.values[p])) >= 0x1p16 * step) {
            huge |= 1u << (p - first);
            ++hugeCount;
        }
    }
    if (hugeCount > kMaxHugeKinds || !(step >= 0x1p-800)) {
        return false;
    }
    *largest = -INFINITY;
    for (uint32_t kind = 0; kind < (1u << hugeCount); ++kind) {
        double low = 0.0;
        double upper = 0.0;
        bool onSteps = true;
        int32_t h = 0;  // the huge items passed
        for (int32_t p = first; p <= top; ++p) {
            const double v = static_cast<double>(list.values[p]);
            if (p < top && ((huge >> (p - first)) & 1u) != 0) {
                if (((kind >> h++) & 1u) == 0) {
                    continue;
                }
                low += v;
                upper += v;
            } else if (p == top) {
                low += v;
                upper += v;
            } else if (v < 0.0) {
                low += v;
            } else {
                upper += v;  // (no item is zero)
            }
            onSteps = onSteps && (upper <= -far || low >= far || multipleOf(v, step));
        }
        if (low > target) {
            continue;  // no word of this kind fits
        }
        if (kind == 0) {
            return false;
        }
        double fitting = upper < target ? upper : target;
        if (onSteps) {
            fitting = std::floor(fitting / step) * step;  // exact, as in multipleOf
        }
        if (!(fitting < low)) {
            *largest = fitting > *largest ? fitting : *largest;
        }
    }
    return *largest < target && target - *largest > 0.0;
}

// Whether the search below the top items is worth making first: where it
// leaves a smallest remainder that the top items' words beat, the view is
// searched again with them.  So either a word of the items at
// first..end-1 is known with a count in range and a total above `bound`
// up to the target (the largest items that fit, one after another, a
// quick guess), or the items below..below+keeps-1 that the search below
// keeps are all small beside the lowest top item left out (cents beside
// 1e16): that search, without the huge items' margins, then costs little
// beside the one with them.
bool worthSearchingBelow(const ItemList &list, int32_t first, int32_t end, double bound,
                         int32_t below, int32_t keeps)
{
    const double small = std::fabs(static_cast<double>(list.values[end])) * 0x1p-24;
    bool allSmall = true;
    for (int32_t p = below; p < below + keeps; ++p) {
        allSmall = allSmall && std::fabs(static_cast<double>(list.values[p])) <= small;
    }
    if (allSmall) {
        return true;
    }
    const double target = static_cast<double>(list.target);
    uint32_t word = 0;
    double sum = 0.0;
    int32_t count = 0;
    for (int32_t p = end - 1; p >= first && count < list.maxCount; --p) {
        const double v = static_cast<double>(list.values[p]);
        if (v > 0.0 && sum + v <= target) {
            sum += v;
            word |= 1u << p;
            ++count;
        }
    }
    double total = 0.0;  // the walk's, in increasing positions
    for (int32_t p = first; p < end; ++p) {
        total += ((word >> p) & 1u) != 0 ? static_cast<double>(list.values[p]) : 0.0;
    }
    return count >= list.minCount && total <= target && total > bound;
}

}  // namespace subsetpick_detail
