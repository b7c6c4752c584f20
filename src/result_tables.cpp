#include "selection.h"

#include <cstring>

namespace subsetpick_detail {

namespace {

// A total that is not a number (both infinities chosen) is handed back as
// the quiet NaN with the sign bit set and no payload, whatever NaN the
// processor produced: x86 gives this one, other processors a positive one.
float canonicalTotal(double total)
{
    if (total != total) {
        const uint32_t bits = 0xFFC00000u;
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    return static_cast<float>(total);
}

}  // namespace

void writeResultTables(const ItemList &list, const BestList &best, IndexTable *indexTable,
                       SumTable *sumTable)
{
    for (int32_t s = 0; s < kSlotCount; ++s) {
        int32_t *row = indexTable->rows[s];
        const uint32_t mask = best.slot[s].mask;
        // Same values in the same order as the search, so this is the
        // search's own total for the combination.
        double total = 0.0;
        int32_t p = 0;
        for (int32_t k = 0; k < list.itemCount; ++k) {
            if ((mask >> k) & 1u) {
                row[p++] = list.labels[k];
                total += static_cast<double>(list.values[k]);
            }
        }
        sumTable->totals[s] = canonicalTotal(total);
        for (int32_t q = p; q < kMaxItems; ++q) {
            row[q] = 0;
        }
        for (int32_t i = 0; i + 1 < p; ++i) {
            for (int32_t j = i + 1; j < p; ++j) {
                if (row[i] > row[j]) {
                    const int32_t t = row[i];
                    row[i] = row[j];
                    row[j] = t;
                }
            }
        }
    }
}

}  // namespace subsetpick_detail
