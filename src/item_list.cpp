#include "selection.h"

namespace subsetpick_detail {

void prepareItemList(ItemBlock *block, ItemList *list)
{
    float *values = block->items;
    list->values = values;

    // The list ends at the first zero (either sign) or NaN; values after it
    // are never read, and the target is never an item.
    int32_t count = 0;
    for (int32_t j = 0; j < kMaxItems; ++j) {
        list->labels[j] = j + 1;
        const float v = values[j];
        if (v == 0.0f || v != v) {
            break;
        }
        count = j + 1;
    }
    list->itemCount = count;

    // Exchange sort.  Not stable, on purpose: where equal values end up
    // decides which label each selection bit stands for, and callers see it.
    for (int32_t i = 0; i + 1 < count; ++i) {
        for (int32_t j = i + 1; j < count; ++j) {
            if (values[i] > values[j]) {
                const float v = values[i];
                values[i] = values[j];
                values[j] = v;
                const int32_t l = list->labels[i];
                list->labels[i] = list->labels[j];
                list->labels[j] = l;
            }
        }
    }

    uint32_t fullMask = 0;
    for (int32_t k = 0; k < count; ++k) {
        fullMask = (fullMask << 1) | 1u;
    }
    list->fullMask = fullMask;

    const float targetF = block->target;
    const double target = targetF;
    list->target = targetF;

    // Fewest items: how many of the largest values still fit, at least 1.
    int32_t minCount = count;
    double total = 0.0;
    for (int32_t k = 1; k <= count; ++k) {
        total += static_cast<double>(values[count - k]);
        if (total > target) {
            minCount = (k - 1 == 0) ? 1 : k - 1;
            break;
        }
    }
    list->minCount = minCount;

    // Most items: how many of the smallest values still fit (may be 0).
    int32_t maxCount = count;
    total = 0.0;
    for (int32_t k = 1; k <= count; ++k) {
        total += static_cast<double>(values[k - 1]);
        if (total > target) {
            maxCount = k - 1;
            break;
        }
    }
    list->maxCount = maxCount;
}

}  // namespace subsetpick_detail
