/*
 * Tries the item subsets in counting order and keeps the five latest whose total does not exceed
 * the target and whose remainder is no larger than that of the acceptance before. The list must be
 * emptied first, because the target stored in slot 0 is the first bar to pass. The walk ends when
 * the oldest slot is within tolerance or the words run out.
 */
#include "selection.h"

namespace subsetpick_detail {

float toleranceFor(float target)
{
    return static_cast<float>(static_cast<double>(target) * static_cast<double>(kToleranceFactor));
}

void clearBestList(const ItemList &list, BestList *best)
{
    for (BestSlot &s : best->slot) {
        s.mask = 0;
        s.remainder = list.target;
    }
}

void pushAcceptance(BestList *best, uint32_t mask, float remainder)
{
    // Copies from the far end down; counting up would spread slot 0 over the list.
    for (int32_t s = kSlotCount - 1; s > 0; --s) {
        best->slot[s] = best->slot[s - 1];
    }
    best->slot[0].mask = mask;
    best->slot[0].remainder = remainder;
}

void searchPlainWalk(const ItemList &list, BestList *best)
{
    clearBestList(list, best);
    if (list.fullMask == 0) {
        return;
    }
    const float *values = list.values;
    const int32_t n = list.itemCount;
    const double target = list.target;
    const double tolerance = toleranceFor(list.target);

    // The loop tests for fullMask after the body, so 32 items end after
    // 2^32 - 1 words without the counter having to pass 2^32.
    uint32_t mask = 0;
    do {
        ++mask;
        int32_t count = 0;
        double total = 0.0;
        for (int32_t k = 0; k < n; ++k) {
            if ((mask >> k) & 1u) {
                total += static_cast<double>(values[k]);
                ++count;
            }
        }
        if (count < list.minCount || count > list.maxCount) {
            // In a do-while, continue still reaches the fullMask test, so a skipped last word ends
            // the walk.
            continue;
        }
        if (total > target) {
            continue;
        }
        const double remainder = target - total;
        // Ties pass, so of two equal remainders the later word stands in front.
        if (remainder > static_cast<double>(best->slot[0].remainder)) {
            continue;
        }
        pushAcceptance(best, mask, static_cast<float>(remainder));
        if (!(static_cast<double>(best->slot[kSlotCount - 1].remainder) > tolerance)) {
            break;
        }
    } while (mask != list.fullMask);
}

}  // namespace subsetpick_detail
