// One call from start to end: prepare the items, search, write the tables.
#include "selection.h"

namespace subsetpick_detail {

int32_t selectSubsets(ItemBlock *block, IndexTable *indexTable, SumTable *sumTable,
                      SearchMethod method)
{
    ItemList list;
    prepareItemList(block, &list);
    BestList best;
    if (method == SearchMethod::PlainWalk) {
        searchPlainWalk(list, &best);
    } else {
        searchFast(list, &best);
    }
    writeResultTables(list, best, indexTable, sumTable);
    return 1;
}

}  // namespace subsetpick_detail
