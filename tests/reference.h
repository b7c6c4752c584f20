// The plain walk run through the same call path as the library: the
// definition of the result, against which the fast search is compared.
#ifndef SUBSETPICK_TEST_REFERENCE_H
#define SUBSETPICK_TEST_REFERENCE_H

#include "subsetpick.h"

int32_t referenceSubsetpick(ItemBlock *block, IndexTable *indexTable, SumTable *sumTable);

#endif
