// The plain walk's answers for the benchmark's inputs that are too large to
// walk at every run: a fingerprint (64-bit FNV-1a) of everything the call
// leaves behind, the result, the sorted block, all 160 labels and the five
// totals, so that the timed calls there are checked as well.
//
// Made by `subsetpick_bench --print_walk_answers --walk_max_n=24` (minutes
// per input at 32 items); the inputs are fixed by the benchmark's seed, so
// these stay right until a generator changes.  A kind or count missing here
// is timed unchecked.
#ifndef SUBSETPICK_BENCH_STATED_ANSWERS_H
#define SUBSETPICK_BENCH_STATED_ANSWERS_H

#include "subsetpick.h"

#include <cstdint>
#include <cstring>

namespace stated_answers {

struct StatedAnswer {
    const char *kind;
    int n;
    uint64_t fingerprint;
};

class Fnv1a {
public:
    void add(const void *data, size_t size)
    {
        const unsigned char *p = static_cast<const unsigned char *>(data);
        for (size_t i = 0; i < size; ++i) {
            hash_ = (hash_ ^ p[i]) * 0x100000001B3ull;
        }
    }
    uint64_t value() const { return hash_; }

private:
    uint64_t hash_ = 0xCBF29CE484222325ull;
};

inline uint64_t fingerprint(int32_t result, const ItemBlock &block, const IndexTable &indexTable,
                            const SumTable &sumTable)
{
    Fnv1a h;
    h.add(&result, sizeof result);
    h.add(block.items, sizeof block.items);
    h.add(&block.target, sizeof block.target);
    h.add(indexTable.rows, sizeof indexTable.rows);
    h.add(sumTable.totals, sizeof sumTable.totals);
    return h.value();
}

inline constexpr StatedAnswer kStatedAnswers[] = {
    {"", 0, 0},  // none yet
};

}  // namespace stated_answers

#endif
