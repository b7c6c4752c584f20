// Internal interface of the selection routine: the prepared item list, the
// five-slot best list and the phases that fill them.  Nothing here is
// exported from the shared library.
#ifndef SUBSETPICK_SELECTION_H
#define SUBSETPICK_SELECTION_H

#include "subsetpick.h"
#include "plain_double_arithmetic.h"

#include <cstdint>

namespace subsetpick_detail {

constexpr int32_t kMaxItems = 32;
constexpr int32_t kSlotCount = 5;

// The single-precision value nearest to 0.0001 (bits 0x38D1B717); the early
// stop tolerance is the target times this, rounded to single precision.
constexpr float kToleranceFactor = 0.0001f;

struct ItemList {
    float *values;  // the caller's items[0..itemCount-1], sorted in place
    int32_t itemCount;
    int32_t labels[kMaxItems];  // labels[k]: caller's 1-based position of values[k]
    uint32_t fullMask;          // 2^itemCount - 1
    int32_t minCount;
    int32_t maxCount;
    float target;
};

struct BestSlot {
    uint32_t mask;    // bit k selects values[k]; 0 means empty
    float remainder;  // target - total, rounded to single precision
};

// slot[0] is the newest acceptance.
struct BestList {
    BestSlot slot[kSlotCount];
};

// Reads, labels and sorts the caller's items and works out the size bounds.
void prepareItemList(ItemBlock *block, ItemList *list);

// target * 0.0001f, rounded once: the exact product of two floats fits in a
// double, so this is the correctly rounded single-precision product on every
// compiler, x87 included.
float toleranceFor(float target);

// Empty list: every slot mask 0 with the target as its remainder.
void clearBestList(const ItemList &list, BestList *best);

// An acceptance: slots 0..3 move down to 1..4 (the old slot 4 is dropped)
// and the word enters slot 0.  The plain walk and the fast search share it.
void pushAcceptance(BestList *best, uint32_t mask, float remainder);

// The literal walk over every selection word 1..fullMask.  Slow (2^n words)
// but the definition of the result; kept as the reference for the fast search.
void searchPlainWalk(const ItemList &list, BestList *best);

// Same result as searchPlainWalk on every input, found without visiting
// every word.
void searchFast(const ItemList &list, BestList *best);

// Turns the best list into the caller's rows and totals.
void writeResultTables(const ItemList &list, const BestList &best, IndexTable *indexTable,
                       SumTable *sumTable);

enum class SearchMethod { Fast, PlainWalk };

// The whole call: prepare, search, write.  The export uses Fast; the tests
// run PlainWalk through the same path as the reference.
int32_t selectSubsets(ItemBlock *block, IndexTable *indexTable, SumTable *sumTable,
                      SearchMethod method);

}  // namespace subsetpick_detail

#endif
