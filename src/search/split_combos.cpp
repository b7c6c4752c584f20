// The combinations of the split's small items: their sums, signs and
// literal totals alone and with a word of the others (small_item_split.h),
// worked out when asked.
#include "search/small_item_split.h"

namespace subsetpick_detail {

double SmallItemSplit::exactSum(int32_t c) const
{
    double sum = 0.0;
    for (int32_t j = 0; j < count; ++j) {
        if (((c >> j) & 1) && !((rounding >> j) & 1u)) {
            sum += value[j];
        }
    }
    return sum;
}

double SmallItemSplit::comboSum(int32_t c) const
{
    double sum = exactSum(c);
    for (int32_t j = 0; j < count; ++j) {
        if (((c >> j) & 1) && ((rounding >> j) & 1u)) {
            sum += value[j];
        }
    }
    return sum;
}

int32_t SmallItemSplit::comboSign(int32_t c) const
{
    int32_t held = 0, positive = 0;
    for (int32_t j = 0; j < count; ++j) {
        if (((c >> j) & 1) && ((rounding >> j) & 1u)) {
            ++held;
            positive += value[j] > 0.0 ? 1 : 0;
        }
    }
    return held == 0 ? 0 : (positive == held ? 1 : (positive == 0 ? -1 : 0));
}

double SmallItemSplit::aloneTotal(int32_t c) const
{
    double total = 0.0;
    for (int32_t j = 0; j < count; ++j) {
        if ((c >> j) & 1) {
            total += value[j];
        }
    }
    return total;
}

double SmallItemSplit::viewTotal(const FiniteItems &others, uint32_t u, int32_t c) const
{
    // The view's items in order: the small items at their positions, the
    // others between them; added in that order, as the walk adds them.
    double total = 0.0;
    int32_t j = 0, i = 0;
    for (int32_t k = 0; k < others.count + count; ++k) {
        if (j < count && position[j] == k) {
            if ((c >> j) & 1) {
                total += value[j];
            }
            ++j;
        } else {
            if ((u >> i) & 1u) {
                total += others.value[i];
            }
            ++i;
        }
    }
    return total;
}

}  // namespace subsetpick_detail
