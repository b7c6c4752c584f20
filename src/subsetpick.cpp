// The exported routine.
#include "fp_environment.h"
#include "selection.h"

extern "C" SUBSETPICK_API int32_t SUBSETPICK_CALL subsetpick(ItemBlock *block,
                                                             IndexTable *indexTable,
                                                             SumTable *sumTable)
{
    // The host's rounding mode, flush-to-zero, precision and exception masks
    // must neither change the result nor survive the call in changed form.
    const subsetpick_detail::NumberStateScope numberState;
    return subsetpick_detail::selectSubsets(block, indexTable, sumTable,
                                            subsetpick_detail::SearchMethod::Fast);
}
