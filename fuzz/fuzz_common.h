// How the fuzzer turns bytes into a block, shared by the target and the
// seed-corpus maker so that the seeds mean what they say.
#ifndef SUBSETPICK_FUZZ_COMMON_H
#define SUBSETPICK_FUZZ_COMMON_H

#include "subsetpick.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace subsetpick_fuzz {

// The plain walk visits 2^n words, so the item count is capped to keep
// every input cheap for the reference: 2^14 words take about a
// millisecond, and the fast search gets past its small-n shortcut.
// Larger n is the differential test's business.
constexpr int kMaxFuzzItems = 14;

// Bytes 0..131 are the block (little-endian floats: items, then target);
// a shorter input is padded with zero bytes, which end the list; bytes
// after 132 are ignored.  If none of items[0..13] ends the list, items[14]
// is set to +0.0, so the list has at most 14 items and everything after
// position 14 stays as junk that must not be read or moved.
inline ItemBlock blockFromBytes(const uint8_t *data, size_t size)
{
    ItemBlock block;
    std::memset(&block, 0, sizeof block);
    std::memcpy(&block, data, size < sizeof block ? size : sizeof block);
    for (int i = 0; i < kMaxFuzzItems; ++i) {
        const float v = block.items[i];
        if (v == 0.0f || v != v) {
            return block;
        }
    }
    block.items[kMaxFuzzItems] = 0.0f;
    return block;
}

}  // namespace subsetpick_fuzz

#endif
