/*
 * Hands its arguments unchanged to selectSubsets, fixing only the search method as PlainWalk.
 */
#include "reference.h"

#include "selection.h"

int32_t referenceSubsetpick(ItemBlock *block, IndexTable *indexTable, SumTable *sumTable)
{
    return subsetpick_detail::selectSubsets(block, indexTable, sumTable,
                                            subsetpick_detail::SearchMethod::PlainWalk);
}
