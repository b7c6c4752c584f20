// The combinations of the split's small items: their sums, signs and
// literal totals alone (small_item_split.h), worked out when asked.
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

}  // namespace subsetpick_detail
