// Bit counts of selection words, inline and without a library call.
#ifndef SUBSETPICK_SEARCH_BITS_H
#define SUBSETPICK_SEARCH_BITS_H

#include <cstdint>

namespace subsetpick_detail {

inline int32_t highestBit(uint32_t x)  // x != 0
{
#if defined(__GNUC__) || defined(__clang__)
    return 31 - __builtin_clz(x);
#else
    int32_t b = 0;
    while (x >>= 1) {
        ++b;
    }
    return b;
#endif
}

inline int32_t lowestBit(uint32_t x)  // x != 0
{
#if defined(__GNUC__) || defined(__clang__)
    return __builtin_ctz(x);
#else
    int32_t b = 0;
    while (!(x & 1u)) {
        x >>= 1;
        ++b;
    }
    return b;
#endif
}

// The branch-free sum of bit fields: a compiler without a popcount
// instruction for the target calls a library routine for __builtin_popcount,
// which costs more than this on the hot paths.
inline int32_t bitCount(uint32_t x)
{
    x = x - ((x >> 1) & 0x55555555u);
    x = (x & 0x33333333u) + ((x >> 2) & 0x33333333u);
    x = (x + (x >> 4)) & 0x0F0F0F0Fu;
    return static_cast<int32_t>((x * 0x01010101u) >> 24);
}

}  // namespace subsetpick_detail

#endif
