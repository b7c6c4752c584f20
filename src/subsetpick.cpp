// The exported routine.
#include "selection.h"

extern "C" SUBSETPICK_API int32_t SUBSETPICK_CALL subsetpick(ItemBlock *block,
                                                             IndexTable *indexTable,
                                                             SumTable *sumTable)
{
    return subsetpick_detail::selectSubsets(block, indexTable, sumTable,
                                            subsetpick_detail::SearchMethod::Fast);
}
