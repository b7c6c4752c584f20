#include "selection.h"

namespace subsetpick_detail {

void searchFast(const ItemList &list, BestList *best)
{
    searchPlainWalk(list, best);
}

}  // namespace subsetpick_detail
