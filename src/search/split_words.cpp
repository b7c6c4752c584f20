// The words of the view as words of the other items with the small items'
// bits inserted (small_item_split.h): the insertion and its inverses.
#include "search/small_item_split.h"

namespace subsetpick_detail {

// One inserted bit b at position p: v's bits from p up move up by one.
static int64_t insertOne(int64_t v, int32_t p, int64_t b)
{
    const int64_t lowMask = (int64_t{1} << p) - 1;
    return ((v >> p) << (p + 1)) | (b << p) | (v & lowMask);
}

// Largest v with insertOne(v, p, b) <= x (-1: none): x's own v when its bit
// p is b; else every v with x's high part lies on one side of x.
static int64_t lastBelowOne(int64_t x, int32_t p, int64_t b)
{
    if (x < 0) {
        return -1;
    }
    const int64_t high = x >> p >> 1;
    const int64_t lowMask = (int64_t{1} << p) - 1;
    const int64_t xb = (x >> p) & 1;
    if (xb == b) {
        return (high << p) | (x & lowMask);
    }
    if (xb > b) {
        return (high << p) | lowMask;
    }
    return high == 0 ? -1 : (((high - 1) << p) | lowMask);
}

// Smallest v with insertOne(v, p, b) >= x.
static int64_t firstAboveOne(int64_t x, int32_t p, int64_t b)
{
    if (x <= 0) {
        return 0;
    }
    const int64_t high = x >> p >> 1;
    const int64_t lowMask = (int64_t{1} << p) - 1;
    const int64_t xb = (x >> p) & 1;
    if (xb == b) {
        return (high << p) | (x & lowMask);
    }
    return xb > b ? ((high + 1) << p) : (high << p);
}

// The insertions compose, lowest position first; so their inverses run
// from the highest position down.
uint32_t SmallItemSplit::insert(uint32_t u, int32_t c) const
{
    int64_t w = u;
    for (int32_t j = 0; j < count; ++j) {
        w = insertOne(w, position[j], (c >> j) & 1);
    }
    return static_cast<uint32_t>(w);
}

int64_t SmallItemSplit::lastBelow(int64_t x, int32_t c) const
{
    for (int32_t j = count - 1; j >= 0 && x >= 0; --j) {
        x = lastBelowOne(x, position[j], (c >> j) & 1);
    }
    return x;
}

int64_t SmallItemSplit::firstAbove(int64_t x, int32_t c) const
{
    for (int32_t j = count - 1; j >= 0; --j) {
        x = firstAboveOne(x, position[j], (c >> j) & 1);
    }
    return x;
}

}  // namespace subsetpick_detail
