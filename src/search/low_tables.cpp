// Building the sorted tables of the lowest positions; see low_tables.h.
#include "search/low_tables.h"

#include "search/decimal_grid.h"

#include "search/noinline.h"

#include <algorithm>
#include <cmath>

namespace subsetpick_detail {

void buildLowTables(const FiniteItems &fi, LowTables *t)
{
    t->bits = 0;
    t->gridScale = 0.0;
    t->gridHugeBelow = 0;
    t->gridHugeAbove = 0;
    if (fi.count < kLowTableItems) {
        return;
    }
    const int32_t bits = kLowBits;
    const int32_t words = 1 << bits;
    // Word w's running total is that of w without its top bit plus the top
    // item: the additions of the walk, in the walk's order.
    // (`sorted` holds them by word until the permutation below.)
    double *running = t->sorted;
    running[0] = 0.0;
    for (int32_t w = 1; w < words; ++w) {
        const int32_t top = highestBit(static_cast<uint32_t>(w));
        running[w] = running[w & ~(1 << top)] + fi.value[top];
    }
    for (int32_t w = 0; w < words; ++w) {
        t->byTotal[w] = static_cast<uint16_t>(w);
    }
    std::sort(t->byTotal, t->byTotal + words,
              [running](uint16_t a, uint16_t b) {
                  // Equal totals by word: a stretch of one total starts with
                  // its smallest word (the list of top totals relies on it).
                  return running[a] < running[b] || (running[a] == running[b] && a < b);
              });
    // Permute the totals into rank order in place, cycle by cycle: the new
    // sorted[r] is the old running[byTotal[r]].  byCount marks the ranks
    // done until it is filled below.
    for (int32_t r = 0; r < words; ++r) {
        t->byCount[r] = 0;
    }
    for (int32_t s = 0; s < words; ++s) {
        if (t->byCount[s] != 0) {
            continue;
        }
        const double first = running[s];
        int32_t j = s;
        for (;;) {
            t->byCount[j] = 1;
            const int32_t from = t->byTotal[j];
            if (from == s) {
                running[j] = first;
                break;
            }
            running[j] = running[from];
            j = from;
        }
    }
    // Stable distribution of the sorted order keeps each count group sorted.
    CountStarts start = kCountStart;
    for (int32_t i = 0; i < words; ++i) {
        const uint16_t w = t->byTotal[i];
        t->byCount[start.at[bitCount(w)]++] = static_cast<uint16_t>(i);
    }
    t->bits = bits;
    t->bucketWidth = 0.0;
    const double lowest = t->sorted[0];
    const double width = (t->sorted[words - 1] - lowest) / kBuckets;
    if (width > 0.0 && std::isfinite(width)) {
        int32_t i = 0;
        for (int32_t b = 0; b < kBuckets; ++b) {
            const double edge = lowest + b * width;
            while (i < words && t->sorted[i] < edge) {
                ++i;
            }
            t->bucketStart[b] = static_cast<uint16_t>(i);
        }
        t->bucketStart[kBuckets] = static_cast<uint16_t>(words);
        t->bucketLow = lowest;
        t->bucketWidth = width;
        t->bucketScale = 1.0 / width;
    }
    gridBounds(fi, t);
}

}  // namespace subsetpick_detail
