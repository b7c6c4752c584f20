// The item list as the search sees it: where the list ends, the labels the
// exchange sort leaves, the last selection word and the two size bounds.
#include "selection.h"
#include "selection_cases.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using selection_cases::bitsOf;
using selection_cases::floatFromBits;
using selection_cases::kNaN;
using subsetpick_detail::ItemList;

// One row of the table: the items and target given to prepareItemList, then what the ItemList and
// the caller's array must hold afterwards.
struct ItemListCase {
    const char *why;
    std::vector<float> items;  // the rest of the block is junk
    float target;
    std::vector<float> sorted;
    // labels[k] is the 1-based place sorted[k] had in the input: in the worked call 8 came fifth,
    // so the first label is 5. Ties pin the exact swaps: 5,5,3 gives 3,2,1, where a stable sort
    // would give 3,1,2.
    std::vector<int32_t> labels;
    // One bit per item, 2^n - 1: six items give 63, and 32 items fill the whole word.
    uint32_t fullMask;
    // Worked call, target 50: from the largest, 40 fits but 40+30 does not, so minCount is 1; from
    // the smallest, 8+10+12.5 fits but adding 25 makes 55.5, so maxCount is 3. A non-empty list
    // has a minCount of at least 1, even above maxCount.
    int32_t minCount;
    int32_t maxCount;
};

std::vector<float> descendingFrom(int top, int count)
{
    std::vector<float> v;
    for (int i = 0; i < count; ++i) {
        v.push_back(static_cast<float>(top - i));
    }
    return v;
}

std::vector<int32_t> labelRun(int first, int step, int count)
{
    std::vector<int32_t> v;
    for (int i = 0; i < count; ++i) {
        v.push_back(first + step * i);
    }
    return v;
}

std::vector<float> ascendingFrom(int bottom, int count)
{
    std::vector<float> v;
    for (int i = 0; i < count; ++i) {
        v.push_back(static_cast<float>(bottom + i));
    }
    return v;
}

// Takes its list by value, so the caller's copy stays as it was. With 31 values the end lands in
// the last item position and leaves no room for junk.
std::vector<float> withEnd(std::vector<float> v, float end)
{
    v.push_back(end);
    return v;
}

// Too small to change 1 in double, whose step there is 2^-52, yet large enough to show in x87
// extended precision, whose step is 2^-63. A total kept in the wider format would exceed the
// target of 1 and change both bounds.
const float kTiny = floatFromBits(0x21800000u);  // 2^-60

const std::vector<ItemListCase> &cases()
{
    static const std::vector<ItemListCase> table = {
        // why, items, target, sorted, labels, fullMask, minCount, maxCount
        {"zero first: empty list, bounds 0", {0.0f, 3, 4}, 5, {}, {}, 0, 0, 0},
        {"-0 first ends the list too", {-0.0f, 3}, 5, {}, {}, 0, 0, 0},
        {"NaN first ends the list too", {kNaN, 3}, 5, {}, {}, 0, 0, 0},
        {"worked call", {30, 10, 25, 12.5f, 8, 40, 0}, 50,
         {8, 10, 12.5f, 25, 30, 40}, {5, 2, 4, 3, 1, 6}, 63, 1, 3},
        {"5,5,3: the equal 5s change places", {5, 5, 3, 0}, 8, {3, 5, 5}, {3, 2, 1}, 7, 1, 2},
        {"5,3,5: the equal 5s keep their places", {5, 3, 5, 0}, 8, {3, 5, 5}, {2, 1, 3}, 7, 1, 2},
        {"negative values after the end are not read", {1, 0, -100, -100}, 0.5f,
         {1}, {1}, 1, 1, 0},
        {"single item above target: floor of 1, max 0", {7, 0}, 5, {7}, {1}, 1, 1, 0},
        {"7,1,2: smallest fit, largest alone does not", {7, 1, 2, 0}, 5, {1, 2, 7}, {2, 3, 1}, 7, 1, 2},
        {"positive, sum within target: both bounds all", {1, 2, 3, 0}, 10, {1, 2, 3}, {1, 2, 3}, 7, 3, 3},
        {"mixed signs follow running totals", {-10, 6, 0}, 5, {-10, 6}, {1, 2}, 3, 1, 2},
        {"negative item lifts min above 1", {4, 4, -5, 0}, 8, {-5, 4, 4}, {3, 2, 1}, 7, 3, 3},
        {"ones, target 2: both bounds 2", {1, 1, 1, 1, 0}, 2, {1, 1, 1, 1}, {1, 2, 3, 4}, 15, 2, 2},
        {"target 0 with positive items: min 1 above max 0", {1, 1, 1, 0}, 0, {1, 1, 1}, {1, 2, 3}, 7, 1, 0},
        {"NaN target: no total is greater, bounds all", {1, 2, 3, 0}, kNaN, {1, 2, 3}, {1, 2, 3}, 7, 3, 3},
        {"1 + 2^-60 is exactly 1 in double: both fit", {1.0f, kTiny, 0}, 1.0f,
         {kTiny, 1.0f}, {2, 1}, 3, 2, 2},
        {"31 items then NaN", withEnd(ascendingFrom(1, 31), kNaN), 3,
         ascendingFrom(1, 31), labelRun(1, 1, 31),
         0x7FFFFFFFu, 1, 2},
        {"32 items, reversed: all bits, labels 32..1, target not an item", descendingFrom(32, 32), 3,
         ascendingFrom(1, 32), labelRun(32, -1, 32), 0xFFFFFFFFu, 1, 2},
    };
    return table;
}

TEST(ItemList, TableOfCases)
{
    for (const ItemListCase &c : cases()) {
        SCOPED_TRACE(c.why);
        ItemBlock block;
        for (int i = 0; i < SUBSETPICK_MAX_ITEMS; ++i) {
            // Junk differs by position and is neither zero nor NaN, so it cannot end a list. If it
            // were read as items, it would sort to the front and change the count.
            block.items[i] = i < static_cast<int>(c.items.size()) ? c.items[i] : -1000.5f - i;
        }
        block.target = c.target;
        // The sort works in place, so the untouched tail can only be compared with a copy taken
        // first.
        const ItemBlock before = block;

        ItemList list;
        // A field that prepareItemList forgets to set keeps this pattern instead of passing as a
        // lucky zero.
        std::memset(&list, 0x5A, sizeof list);
        subsetpick_detail::prepareItemList(&block, &list);

        EXPECT_EQ(list.values, block.items) << "sorts the caller's array, no copy";
        // Must stop the test on a mismatch: the loop below indexes c.sorted by list.itemCount.
        ASSERT_EQ(list.itemCount, static_cast<int32_t>(c.sorted.size()));
        for (int k = 0; k < list.itemCount; ++k) {
            EXPECT_EQ(bitsOf(block.items[k]), bitsOf(c.sorted[k])) << "sorted value " << k;
        }
        EXPECT_EQ(std::vector<int32_t>(list.labels, list.labels + list.itemCount), c.labels);
        EXPECT_EQ(list.fullMask, c.fullMask);
        EXPECT_EQ(list.minCount, c.minCount);
        EXPECT_EQ(list.maxCount, c.maxCount);
        // Compared as bits because a NaN target never equals itself.
        EXPECT_EQ(bitsOf(list.target), bitsOf(c.target));
        // Starts at the terminator itself, so its bits must survive too, including the sign of -0.
        for (int i = list.itemCount; i < SUBSETPICK_MAX_ITEMS; ++i) {
            EXPECT_EQ(bitsOf(block.items[i]), bitsOf(before.items[i])) << "item " << i << " after the list";
        }
        EXPECT_EQ(bitsOf(block.target), bitsOf(before.target));
    }
}

}  // namespace
