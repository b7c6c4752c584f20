// Building the sorted tables of the lowest positions; see low_tables.h.
#include "search/low_tables.h"

#include "search/decimal_grid.h"
#include "search/low_searches.h"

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

namespace {

// A low running total followed by the open items of one sign above the
// table, positions from to to (an end of openEndsMiss), then tested as the
// literal total of the chosen ones.
template <bool Strict>
struct OpenEndTest {
    const double *value;
    int32_t from, to;
    bool positive;
    LiteralTest<Strict> chosen;
    double key;  // about the low running total the test turns at (for the buckets only)

    bool operator()(double low) const
    {
        double x = low;
        for (int32_t p = from; p <= to; ++p) {
            const double v = value[p];
            if (positive ? v > 0.0 : v < 0.0) {
                x += v;
            }
        }
        return chosen(x);
    }
};

}  // namespace

int32_t openEndsMiss(const FiniteItems &fi, int32_t k, uint32_t word, double sum, double low,
                     double high, uint16_t *hint)
{
    const LowTables &t = *fi.low;
    const double room = 4.0 * (high - low);
    if (!(room >= 0.0 && room < INFINITY)) {
        return -1;
    }
    double open = 0.0;
    for (int32_t p = t.bits; p <= k; ++p) {
        open += std::fabs(fi.value[p]);
        if (!(open <= room)) {
            return -1;
        }
    }
    const HighPart hp(fi, word, t.bits, sum);
    const int32_t words = 1 << t.bits;
    const LiteralTest<false> reachesLow(hp, low);
    const OpenEndTest<false> reaches{fi.value, t.bits, k, true, reachesLow, reachesLow.key};
    const int32_t r = firstPassingNear(t, *hint, reaches);
    *hint = static_cast<uint16_t>(r < words ? r : words - 1);
    if (r == words) {
        return 1;
    }
    const LiteralTest<true> passesHigh(hp, high);
    const OpenEndTest<true> passes{fi.value, t.bits, k, false, passesHigh, passesHigh.key};
    return passes(t.sorted[r]) ? 1 : 0;
}

}  // namespace subsetpick_detail
