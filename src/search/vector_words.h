// The words of one count vector (takes[r] items from each run r) and of
// one count, found by their bits alone: the largest not above a word or the
// smallest not below it, and the patterns the floors of the search over
// count vectors are made of.  Inline: the visitors call them once a vector.
#ifndef SUBSETPICK_SEARCH_VECTOR_WORDS_H
#define SUBSETPICK_SEARCH_VECTOR_WORDS_H

#include "search/bits.h"
#include "search/count_vectors.h"

#include <cstdint>

namespace subsetpick_detail {

// `bits` ones ending just below position `top` (positions top-bits..top-1).
inline uint32_t onesBelow(int32_t top, int32_t bits)
{
    return static_cast<uint32_t>(((uint64_t{1} << bits) - 1u) << (top - bits));
}

// The smallest pattern of `ones` ones in positions 0..bits-1 above x: x's
// bits above the lowest zero p of x that leaves room, a one at p, and the
// ones still wanted at the bottom (the lowest p keeps the most of x).
inline bool smallestPatternAbove(uint32_t x, int32_t bits, int32_t ones, uint32_t *pattern)
{
    for (int32_t p = 0; p < bits; ++p) {
        if (((x >> p) & 1u) != 0) {
            continue;
        }
        const uint32_t prefix = static_cast<uint32_t>((uint64_t{x} >> (p + 1)) << (p + 1));
        const int32_t fill = ones - bitCount(prefix) - 1;
        if (fill >= 0 && fill <= p) {
            *pattern = prefix | (1u << p) | (fill > 0 ? onesBelow(fill, fill) : 0u);
            return true;
        }
    }
    return false;
}

// Largest word not above x taking takes[r] items from each run r.  Going
// down from the top position while the word still equals x: where x has a
// one, a zero there followed by the largest filling of the lower positions
// is the best word that leaves x there, if the run can still be filled; the
// last such choice (the longest common prefix) wins, and x itself if it
// fits exactly.
inline bool largestInVectorUpTo(const RunView &view, const int32_t *takes, uint32_t x,
                                uint32_t *word)
{
    // lowFill[r]: the largest filling of runs below r.
    uint32_t lowFill[33];
    lowFill[0] = 0;
    for (int32_t r = 0; r < view.runCount; ++r) {
        lowFill[r + 1] = lowFill[r] | onesBelow(view.start[r] + view.length[r], takes[r]);
    }
    int32_t need[32];
    for (int32_t r = 0; r < view.runCount; ++r) {
        need[r] = takes[r];
    }
    uint32_t prefix = 0;
    bool have = false;
    uint32_t best = 0;
    for (int32_t p = view.itemCount - 1; p >= 0; --p) {
        const int32_t r = view.runOf[p];
        const int32_t below = p - view.start[r];  // positions of run r under p
        if (((x >> p) & 1u) != 0) {
            if (need[r] <= below) {
                best = prefix | onesBelow(p, need[r]) | lowFill[r];
                have = true;
            }
            if (need[r] == 0 || need[r] - 1 > below) {
                *word = best;
                return have;
            }
            --need[r];
            prefix |= 1u << p;
        } else if (need[r] > below) {
            *word = best;
            return have;
        }
    }
    *word = x;  // every run met exactly along x
    return true;
}

// Smallest word not below x: the largest not above ~x of the complement
// vector, complemented (complementing reverses the order of the words).
inline bool smallestInVectorFrom(const RunView &view, const int32_t *takes, uint32_t x,
                                 uint32_t *word)
{
    const uint32_t all =
        static_cast<uint32_t>((uint64_t{1} << view.itemCount) - 1u);
    int32_t rest[32];
    for (int32_t r = 0; r < view.runCount; ++r) {
        rest[r] = view.length[r] - takes[r];
    }
    uint32_t w;
    if (!largestInVectorUpTo(view, rest, ~x & all, &w)) {
        return false;
    }
    *word = ~w & all;
    return true;
}

// Largest word of positions 0..bits-1 not above x with a count in
// [low, high]: x itself when its count is in range; else x's bits above
// a one at p, a zero at p, and below it as many ones as the count allows,
// at the top.  The lowest such p that can meet the count keeps the longest
// prefix of x: the largest word.
inline bool largestWithCountUpTo(int32_t bits, uint32_t x, int32_t low, int32_t high,
                                 uint32_t *word)
{
    int32_t above = bitCount(x);  // x's ones above p
    if (above >= low && above <= high) {
        *word = x;
        return true;
    }
    for (int32_t p = 0; p < bits; ++p) {
        if (((x >> p) & 1u) == 0) {
            continue;
        }
        --above;
        const int32_t fill = p < high - above ? p : high - above;
        if (fill >= 0 && above + fill >= low) {
            const uint32_t prefix = static_cast<uint32_t>((uint64_t{x} >> (p + 1)) << (p + 1));
            *word = prefix | (fill > 0 ? onesBelow(p, fill) : 0u);
            return true;
        }
    }
    return false;
}

}  // namespace subsetpick_detail

#endif  // SUBSETPICK_SEARCH_VECTOR_WORDS_H
