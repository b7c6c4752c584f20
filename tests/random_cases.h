// Seeded random cases for the differential runs: how many items, which
// target style, how the list ends.  Shared by the native differential
// test, the Windows host and the cross-built runner, so that a seed means
// the same cases everywhere.  No test framework.
#ifndef SUBSETPICK_RANDOM_CASES_H
#define SUBSETPICK_RANDOM_CASES_H

#include "input_kinds.h"

namespace random_cases {

using input_kinds::Kind;
using input_kinds::Rng;
using input_kinds::TargetStyle;

// Most cases are small, where the interesting structure (ties, bounds,
// rounding, the early stop) already shows and the reference is cheap; a
// few percent reach 17 to 20 items (or up to maxItemCount in a soak),
// where a fast search's pruning and splitting have room to go wrong.  A
// kind whose walk stays cheap takes any count up to 32.
inline int itemCountFor(Kind kind, Rng &rng, bool soak, int maxItemCount)
{
    if (input_kinds::walkStaysCheap(kind)) {
        return rng.range(0, 32);
    }
    const int r = rng.range(0, 999);
    if (!soak) {
        if (r < 850) {
            return rng.range(0, 12);
        }
        if (r < 990) {
            return rng.range(13, 16);
        }
        // 17 to 20, the smaller counts more often: each item doubles the walk.
        const int a = rng.range(0, 3), b = rng.range(0, 3);
        return 17 + (a < b ? a : b);
    }
    // Soak: the same shape, with each bucket's share set so that the
    // buckets cost about the same (a walk over 24 items takes a second or
    // two): roughly 5 s per 1000 cases.
    if (r < 700) {
        return rng.range(0, 12);
    }
    if (r < 950 || maxItemCount < 17) {
        return rng.range(13, maxItemCount < 16 ? maxItemCount : 16);
    }
    if (r < 995 || maxItemCount < 21) {
        return rng.range(17, maxItemCount < 20 ? maxItemCount : 20);
    }
    return rng.range(21, maxItemCount);
}

struct GeneratedCase {
    ItemBlock block;
    int itemCount;
    TargetStyle style;
};

// A block of the kind with itemCount items.  A kind whose walk is cheap
// only with its own target keeps it beyond 16 items; otherwise four cases
// in ten get another target style.
inline GeneratedCase generateWithCount(Kind kind, int itemCount, Rng &rng)
{
    GeneratedCase c{};
    c.itemCount = itemCount;
    c.block = input_kinds::makeBlock(kind, c.itemCount, rng);
    const bool mayRestyle = !(input_kinds::walkStaysCheap(kind) && c.itemCount > 16);
    c.style = TargetStyle::Natural;
    if (mayRestyle && rng.percent(40)) {
        c.style = static_cast<TargetStyle>(rng.range(1, input_kinds::kTargetStyleCount - 1));
    }
    input_kinds::applyTargetStyle(c.block, c.itemCount, c.style, rng);
    input_kinds::endList(c.block, c.itemCount, rng, rng.percent(30));
    return c;
}

inline GeneratedCase generate(Kind kind, Rng &rng, bool soak, int maxItemCount)
{
    const int n = itemCountFor(kind, rng, soak, maxItemCount);
    return generateWithCount(kind, n, rng);
}

}  // namespace random_cases

#endif
