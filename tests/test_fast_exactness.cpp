// The fast search against the plain walk on inputs where one rounding, one
// equality or one infinity decides the answer.  Small inputs take the walk
// itself, so every row here has more than ten items: the padding items are
// larger than the target (they never fit, and only set the lower size bound
// to 1) or repeat a value already there.
#include "reference.h"
#include "row_test_name.h"
#include "selection.h"
#include "selection_harness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using selection_cases::CallOutcome;
using selection_cases::kInf;
using selection_cases::kNaNTotal;
using selection_cases::SelectionCase;

int32_t fastSearch(ItemBlock *b, IndexTable *i, SumTable *s)
{
    return subsetpick_detail::selectSubsets(b, i, s, subsetpick_detail::SearchMethod::Fast);
}

// Items followed by `count` copies of `value`, then the terminating zero.
std::vector<float> padded(std::vector<float> items, float value, int count)
{
    for (int i = 0; i < count; ++i) {
        items.push_back(value);
    }
    if (items.size() < 32) {
        items.push_back(0.0f);
    }
    return items;
}

std::vector<float> sequence(float first, float step, int count)
{
    std::vector<float> v;
    for (int i = 0; i < count; ++i) {
        v.push_back(first + step * static_cast<float>(i));
    }
    return v;
}

std::vector<float> powersOfTwo(int count)
{
    std::vector<float> v;
    for (int i = 0; i < count; ++i) {
        v.push_back(std::ldexp(1.0f, i));
    }
    return v;
}

// The first `count` of nineteen signed cents (floats, off their decimals),
// then `tiny`.
std::vector<float> centsBeside(size_t count, std::vector<float> tiny)
{
    static const float kCents[] = {1.9f,  0.71f, 1.92f, 3.84f,  -3.22f, 1.91f, -2.22f,
                                   2.0f,  1.42f, 1.52f, 1.0f,   -0.24f, 1.78f, 0.53f,
                                   -3.1f, 0.5f,  0.9f,  0.13f, -0.78f};
    std::vector<float> v(kCents, kCents + count);
    v.insert(v.end(), tiny.begin(), tiny.end());
    return v;
}

// Eighteen signed tenths (floats) with `tiny` among them, and the
// terminator.
std::vector<float> tenthsBeside(std::vector<float> tiny)
{
    std::vector<float> v = {-9.69999981f, -8.10000038f, -6.0999999f, -5.5999999f, -4.5999999f,
                            -4.19999981f, -2.0f};
    v.insert(v.end(), tiny.begin(), tiny.end());
    v.insert(v.end(), {1.20000005f, 2.29999995f, 2.5f, 2.70000005f, 2.9000001f, 3.9000001f, 4.0f,
                       5.0999999f, 5.30000019f, 7.5f, 9.0f});
    return padded(v, 0.0f, 0);
}

// Nineteen signed cents with `tiny` among them, and the terminator.
std::vector<float> signedCentsBeside(std::vector<float> tiny)
{
    std::vector<float> v = {-3.82f, -1.87f, -1.86f, -1.77f, -0.99f, -0.29f};
    v.insert(v.end(), tiny.begin(), tiny.end());
    v.insert(v.end(), {0.46f, 0.47f, 0.62f, 0.93f, 1.03f, 1.26f, 1.77f, 1.77f, 1.79f, 1.79f, 2.29f,
                       3.12f, 4.31f});
    return padded(v, 0.0f, 0);
}

// Twenty halves and integers of both signs, 7.9 and `tiny` (a float that
// may round in their sums), with the terminator.
std::vector<float> halvesBeside79(float tiny)
{
    return padded({-88.5f, -86.0f, -49.0f, -38.0f, tiny, 5.0f, 7.9f, 8.5f, 9.5f, 12.0f, 13.0f,
                   16.0f, 17.0f, 18.0f, 20.5f, 24.5f, 37.0f, 39.5f, 44.5f, 47.0f, 58.5f, 75.0f},
                  0.0f, 0);
}

struct AgainstWalk {
    const char *why;
    std::vector<float> items;
    float target;
};

const std::vector<AgainstWalk> &rows()
{
    static const std::vector<AgainstWalk> r = {
        // --- stored remainders that round ---
        {"remainder 100000003 stored as 100000000 rejects the next word",
         padded({5.0f, 6.0f, 200000000.0f}, 300000000.0f, 9), 100000008.0f},
        {"remainders near 2^24 round to whole units: rounding-down chains",
         padded(sequence(0.1f, 0.1f, 14), 3.0e7f, 2), 16777216.0f},
        {"cents against a large target: every remainder has more bits than a float",
         padded(sequence(0.01f, 0.37f, 15), 1.0e9f, 1), 123456792.0f},
        {"a target of 2^25 + 2: remainders with odd last bits round to even",
         padded(sequence(1.0f, 1.0f, 13), 1.0e9f, 2), 33554434.0f},
        // --- the double total decides, not the decimal one ---
        {"tenths whose decimal total is the target sum to more than it",
         padded({0.1f, 0.2f, 0.1f, 0.2f, 0.2f, 0.3f, 0.3f}, 5.0f, 6), 0.7f},
        {"tenths only, target 1.5: equal decimal totals, different double totals",
         padded(sequence(0.1f, 0.1f, 7), 0.3f, 7), 1.5f},
        {"prices whose exact sums straddle a two-decimal target",
         padded({19.99f, 5.01f, 0.35f, 12.5f, 7.15f, 2.49f, 3.33f, 9.99f, 1.01f, 4.44f}, 0.65f, 4),
         30.0f},
        // --- totals exactly on the target ---
        {"many exact hits: the early stop comes with the fifth",
         padded(sequence(1.0f, 1.0f, 12), 2.0f, 4), 21.0f},
        {"exact hits only with mixed signs",
         padded({-7.0f, -3.0f, 2.0f, 4.0f, 9.0f, 11.0f, -1.0f, 6.0f, 5.0f, -4.0f, 13.0f}, 3.0f, 3),
         8.0f},
        {"target 0 with negatives: the first zero total ends the walk",
         padded({-5.0f, -2.0f, -1.0f, 3.0f, 4.0f, 8.0f, -6.0f, 2.0f, 7.0f, -3.0f, 1.0f}, 9.0f, 1),
         0.0f},
        {"target -0: the same as 0", padded({-5.0f, -2.0f, 3.0f, 4.0f, 2.0f, -1.0f}, 1.0f, 8), -0.0f},
        {"negative target: nothing is accepted", padded({-5.0f, -2.0f, 3.0f, 4.0f}, 1.0f, 10), -3.0f},
        // --- no early stop: the last five acceptances ---
        {"equal amounts, target between two multiples: a flood of equal remainders",
         padded({}, 2.5f, 20), 16.3f},
        {"powers of two and a large target: every word improves on the last",
         padded(powersOfTwo(18), 0.0f, 0), 183500.5f},
        {"integers and a half target: no remainder within the tolerance",
         padded({3.0f, 8.0f, 14.0f, 21.0f, 5.0f, 9.0f, 17.0f, 2.0f, 11.0f, 6.0f, 13.0f, 4.0f}, 1.0f, 6),
         40.5f},
        {"even amounts and an odd target", padded(sequence(2.0f, 2.0f, 16), 4.0f, 2), 51.0f},
        {"a target above the sum: only the full word", padded(sequence(1.5f, 1.0f, 14), 2.0f, 2),
         1000.0f},
        {"a target far below every item", padded(sequence(10.0f, 1.0f, 16), 2.0f, 0), 1.0f},
        {"a tiny target: the tolerance rounds to 0", padded(sequence(1.0e-40f, 1.0e-40f, 14), 1.0f, 0),
         3.0e-40f},
        // --- the path that forms literal totals (values too far apart) ---
        {"wide dynamic range: totals round during the additions",
         padded({1.0e-30f, 3.0f, 1.0e10f, 7.5e-8f, 123456.789f, 2.0e-20f, 0.3f, 4.0e9f, 1.0e-5f, 17.0f,
                 6.0e9f, 2.5e-30f},
                1.0e12f, 2),
         1.00000005e10f},
        {"subnormals next to normal values",
         padded({1.0e-45f, 3.0e-45f, 1.0e-40f, 2.0f, 1.0e-38f, 0.5f, 5.0e-39f, 1.5f, 7.0e-45f, 0.25f,
                 2.0e-44f},
                8.0f, 3),
         2.0f},
        {"values near the single-precision limit",
         padded({3.0e38f, -3.0e38f, 1.0e38f, 2.5e38f, -1.5e38f, 3.4e38f, -3.4e38f, 1.0f, 2.0e38f,
                 -2.0e38f, 3.3e38f},
                -1.0f, 1),
         3.2e38f},
        // --- items that vanish in every total, items that never fit ---
        {"a stray 1e-30 among integers vanishes in every total it shares",
         padded(sequence(1.0f, 1.0f, 12), 1.0e-30f, 1), 30.5f},
        {"three tiny items: their own sums do not vanish, but against the target they do",
         padded({2.0f, 1.0f, 2.0f, 1.0f, 1.0f, 2.0f, 2.0f, 1.0f, 1.0f, 2.0f, 1.0f, 2.0f}, 1.1e-30f, 3),
         10.5f},
        {"a tiny target: only the tiny items fit, and their own sums do not vanish",
         padded({1.0e-30f, 2.0e-30f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 9.0f, 10.0f}, 11.0f, 2),
         2.5e-30f},
        {"a small item that shows in sums below 2^53 ulps but not above",
         padded({1.0e-16f, 0.5f, 1.0f, 1.5f, 2.0f, 2.5f, 3.0f, 3.5f, 4.0f, 4.5f, 5.0f}, 6.0f, 2),
         11.75f},
        {"magnitudes from 1e-16 to 6e15: the smallest items show in the sums of the small ones",
         {1.73723091e-09f, 5.12021365e+11f, 0.0389478914f, 1.42785469e-16f, 0.0494763739f,
          4.13735907e-10f, 2557.30273f, 3.25589139e-11f, 1.76499114e-15f, 27.6134071f,
          5.98773148e+15f, 0.0f},
         27.6134071f},
        // A lowest item below integers that the additions round binade by
        // binade: 2^-26 + 2^-49 keeps its last bit up to 16, loses it
        // at 16, 32, 64 ...; the largest item (16) cannot jump a binade.
        {"a small lowest item rounded at each binade the sums pass",
         padded({1.4901163e-08f, 10.0f, 11.0f, 12.0f, 13.0f, 14.0f, 15.0f, 16.0f, 10.0f, 12.0f,
                 14.0f, 16.0f, 11.0f, 13.0f},
                0.0f, 0),
         70.5f},
        {"the same with the target on the grid: a word with the small item exceeds it",
         padded({1.4901163e-08f, 10.0f, 11.0f, 12.0f, 13.0f, 14.0f, 15.0f, 16.0f, 10.0f, 12.0f,
                 14.0f, 16.0f, 11.0f, 13.0f},
                0.0f, 0),
         70.0f},
        {"2^-49, exactly half the spacing above 16: the tie rounds it to nothing",
         padded({1.7763568e-15f, 9.0f, 11.0f, 12.0f, 13.0f, 14.0f, 15.0f, 16.0f, 10.0f, 12.0f,
                 14.0f, 16.0f, 11.0f},
                0.0f, 0),
         66.0f},
        {"3 * 2^-49 rounds up to the spacing above 16",
         padded({5.3290705e-15f, 9.0f, 11.0f, 12.0f, 13.0f, 14.0f, 15.0f, 16.0f, 10.0f, 12.0f,
                 14.0f, 16.0f, 11.0f},
                0.0f, 0),
         66.0f},
        {"an item above the first binade that rounds the small one: no split",
         padded({1.4901163e-08f, 10.0f, 11.0f, 12.0f, 13.0f, 14.0f, 15.0f, 40.0f, 10.0f, 12.0f,
                 14.0f, 16.0f, 11.0f, 13.0f},
                0.0f, 0),
         90.0f},
        {"22 items: the split at the shipped table size",
         padded({1.4901163e-08f, 10.0f, 11.0f, 12.0f, 13.0f, 14.0f, 15.0f, 16.0f, 10.0f, 12.0f,
                 14.0f, 16.0f, 11.0f, 13.0f, 15.0f, 10.0f, 16.0f, 12.0f, 14.0f, 11.0f, 13.0f,
                 15.0f},
                0.0f, 0),
         150.5f},
        // A small item whose bits lie far below the integers': with a negative
        // item the running totals go down before they go up, but while the
        // magnitudes add up to less than 2^(53 + its last bit) (2048 for
        // 3.5743126e-06) no addition rounds it, and it splits off wherever it is.
        {"a small item among integers of both signs, added without rounding",
         padded({-74.0f, -20.0f, 3.5743126e-06f, 15.0f, 19.0f, 25.0f, 29.0f, 31.0f, 38.0f, 48.0f,
                 52.0f, 55.0f, 61.0f, 76.0f, 88.0f},
                0.0f, 0),
         250.5f},
        {"the same small item negative, the target on the grid of the integers",
         padded({-74.0f, -20.0f, -3.5743126e-06f, 15.0f, 19.0f, 25.0f, 29.0f, 31.0f, 38.0f, 48.0f,
                 52.0f, 55.0f, 61.0f, 76.0f, 88.0f},
                0.0f, 0),
         250.0f},
        {"sums exact on their own, but on the small item's last bit: it splits off too",
         padded({-89.0f, -55.0f, 2.21795599e-05f, 4.0f, 6.0f, 7.0f, 15.0f, 17.0f, 20.0f, 27.0f,
                 32.0f, 33.0f, 35.0f, 47.0f, 62.0f},
                0.0f, 0),
         150.5f},
        // Float cents of both signs are sparse on their own last bit, but a
        // 6e-6 beside them is all that keeps the totals off the grid of cents:
        // split off, the others' tables have the grid.
        {"signed cents beside 6e-6, target on the grid of cents, which the tiny item's totals miss",
         {-3.82f, -1.87f, -1.86f, -1.77f, -0.99f, -0.29f, 5.98052884e-06f, 0.46f, 0.47f, 0.62f,
          0.93f, 1.03f, 1.26f, 1.77f, 1.77f, 1.79f, 1.79f, 2.29f, 3.12f, 4.31f},
         8.5f},
        // Two or three tiny items beside signed cents (or tenths) keep an
        // exact view off the grid, and its sums are sparse on their last
        // bit: split off together, the others carry the grid, and each of
        // their combinations moves the target by its exact sum.  21 items,
        // so that the shipped sizes split too.
        {"signed cents beside 8e-5 and 9.4e-5, target on the cents, hit without either",
         centsBeside(19, {7.98269684e-05f, 9.42173137e-05f}), 10.56f},
        {"the same, target a cent below plus both: only words with both come near",
         centsBeside(19, {7.98269684e-05f, 9.42173137e-05f}), 10.5501738f},
        {"the same with -8e-5, target the float nearest a cent less it: its words alone near",
         centsBeside(19, {-7.98269684e-05f, 9.42173137e-05f}), 10.5499201f},
        {"the same, target the float nearest a cent less 8e-5 plus 9.4e-5: words with both",
         centsBeside(19, {-7.98269684e-05f, 9.42173137e-05f}), 10.5500145f},
        {"signed cents beside three tiny items, target on the cents",
         centsBeside(18, {7.98269684e-05f, 9.42173137e-05f, 3.1e-06f}), 10.56f},
        {"the same, target the float nearest the cents plus 3.1e-6: words with the smallest alone",
         centsBeside(18, {7.98269684e-05f, 9.42173137e-05f, 3.1e-06f}), 10.5600033f},
        {"signed cents beside 2.2e-11, which rounds, and 9.4e-5: both split off, onto the cents",
         centsBeside(19, {2.23668271e-11f, 9.42173137e-05f}), 10.5600939f},
        {"signed tenths beside 9.1e-5 and 4.3e-6, target a float step below a sum with both",
         {2.5f, 4.0f, 5.3f, -5.6f, -8.1f, 2.3f, -4.6f, 1.2f, -9.7f, -6.1f, -5.0f, 8.0f, 2.9f, 2.5f,
          -2.0f, 2.7f, -4.3f, 7.5f, 2.7f, 9.1469039e-05f, 4.32866227e-06f},
         12.5000954f},
        // Signed tenths beside tiny items of exact bits: the sums stay exact,
        // and only the tiny items keep them off the grid of tenths.  Split
        // off, each combination of them asks the tenths' tables for a range
        // moved by its own sum (the best totals lie at 22.4 plus one of them).
        {"signed tenths beside 9.1e-5 and 4.3e-6, target just under 22.5: four shifted grids",
         tenthsBeside({4.32866227e-06f, 9.14690390e-05f}),
         22.4999905f},
        {"the same, a float below 22.4 plus both tiny items: the best total misses the top offset",
         tenthsBeside({4.32866227e-06f, 9.14690390e-05f}),
         22.4000950f},
        {"signed tenths beside -9.1e-5 and 4.3e-6: offsets of both signs, one below the grid",
         tenthsBeside({-9.14690390e-05f, 4.32866227e-06f}),
         22.4999905f},
        {"signed tenths beside 2.7e-3, 6.1e-5 and 8.3e-7: eight offsets, target under 17.3",
         tenthsBeside({8.3e-07f, 6.1e-05f, 2.7e-03f}),
         17.2999897f},
        {"signed cents beside 8e-5 and 9.4e-5, target just under a cent",
         signedCentsBeside({8.0e-05f, 9.4e-05f}),
         8.50999f},
        {"signed tenths beside 0.0912345 and 4.3e-6, both below a tenth: split off together",
         tenthsBeside({4.32866227e-06f, 0.0912345f}),
         22.4999905f},
        {"signed tenths beside 0.1012345, above a tenth, and 4.3e-6: the view as it is",
         tenthsBeside({4.32866227e-06f, 0.1012345f}),
         22.4999905f},
        {"22 signed tenths beside 9.1e-5 and 4.3e-6: the split at the shipped table size",
         padded({-9.69999981f, -8.10000038f, -6.0999999f, -5.5999999f, -4.5999999f, -4.30000019f,
                 -4.19999981f, -2.0f, 4.32866227e-06f, 9.14690390e-05f, 1.20000005f, 2.29999995f,
                 2.5f, 2.70000005f, 2.9000001f, 3.9000001f, 4.0f, 5.0f, 5.0999999f, 5.30000019f,
                 7.5f, 9.0f},
                0.0f, 0),
         22.4999905f},
        // A tiny item whose last bit the view's sums cannot hold beside a
        // second one off the tenths: the first split off alone leaves the
        // others off the grid, both split off leave them on it.
        {"signed tenths beside 3.4e-8 and 3.5e-6, inexact: both split off, the tenths on their grid",
         tenthsBeside({3.37805403e-08f, 3.54159056e-06f}),
         19.8499908f},
        {"the same with -3.4e-8, the target just under 17.1",
         tenthsBeside({-3.37805403e-08f, 3.54159056e-06f}),
         17.0999908f},
        {"signed cents beside -1.9e-8 and 4.8e-5, inexact, target just under 8.51",
         signedCentsBeside({-1.94869671e-08f, 4.75828092e-05f}),
         8.50999928f},
        {"22 signed tenths beside 3.4e-8 and 3.5e-6: both split off at the shipped table size",
         padded({-9.69999981f, -8.10000038f, -6.0999999f, -5.5999999f, -4.5999999f, -4.30000019f,
                 -4.19999981f, -2.0f, 3.37805403e-08f, 3.54159056e-06f, 1.20000005f, 2.29999995f,
                 2.5f, 2.70000005f, 2.9000001f, 3.9000001f, 4.0f, 5.0f, 5.0999999f, 5.30000019f,
                 7.5f, 9.0f},
                0.0f, 0),
         19.8499908f},
        {"prices with one off the grid of 2.5, split off high up: word ranges below its bit",
         padded({7.5f, 10.0f, 42.5f, 12.5f, 32.5f, 15.74f, 7.5f, 12.5f, 12.5f}, 60.0f, 2), 53.75f},
        {"1e-30 vanishes beside integers of both signs and a small item they carry whole",
         padded({-83.0f, -30.0f, -12.0f, 1.00485893e-30f, 7.14862517e-06f, 4.0f, 6.0f, 13.0f, 19.0f,
                 31.0f, 64.0f, 77.0f, 95.0f, 162.0f, 250.0f, 300.0f},
                0.0f, 0),
         300.5f},
        {"magnitudes adding to 2047: the largest sum the split takes",
         padded({-200.0f, -150.0f, 3.5743126e-06f, 100.0f, 120.0f, 130.0f, 140.0f, 150.0f, 160.0f,
                 170.0f, 180.0f, 190.0f, 200.0f, 157.0f},
                0.0f, 0),
         700.5f},
        {"magnitudes adding to 2048: past the bound of the split, the general path",
         padded({-200.0f, -150.0f, 3.5743126e-06f, 100.0f, 120.0f, 130.0f, 140.0f, 150.0f, 160.0f,
                 170.0f, 180.0f, 190.0f, 200.0f, 158.0f},
                0.0f, 0),
         700.5f},
        {"22 items of both signs and a small one: the split at the shipped table size",
         padded({-60.0f, -25.0f, 7.1486252e-06f, 18.0f, 22.0f, 27.0f, 31.0f, 35.0f, 40.0f, 44.0f,
                 47.0f, 53.0f, 58.0f, 62.0f, 66.0f, 71.0f, 75.0f, 79.0f, 83.0f, 88.0f, 92.0f, 97.0f},
                0.0f, 0),
         480.5f},
        // Far below the halves' bits (1e-10 among amounts adding up to
        // 1500), a small item is rounded along each word's path, down
        // through the negatives and up again: no function of the exact sum
        // gives the literal total, but a band of a few 1e-13 around it does.
        {"1e-10 among halves of both signs: split off in a band",
         padded({-39.0f, 18.0f, 37.0f, -20.0f, 26.0f, 15.5f, -170.0f, 64.0f, 46.0f, 20.5f, 51.0f,
                 1.01562772e-10f, 4.0f, 42.0f, 40.0f, 73.0f, -76.0f, 66.0f},
                0.0f, 0),
         150.45f},
        {"the same negative, with the target a twentieth below the grid",
         padded({-39.0f, 18.0f, 37.0f, -20.0f, 26.0f, 15.5f, -170.0f, 64.0f, 46.0f, 20.5f, 51.0f,
                 -1.01562772e-10f, 4.0f, 42.0f, 40.0f, 73.0f, -76.0f, 66.0f},
                0.0f, 0),
         150.45f},
        {"two small items among integers adding up to 1500: both split off in a band",
         padded({5.27566845e-05f, 6.4230494e-06f, -150.0f, -66.0f, 160.0f, 120.0f, 98.0f, 140.0f,
                 94.0f, 181.0f, 155.0f, 117.0f, 41.0f, 44.0f},
                0.0f, 0),
         450.5f},
        {"22 items, two small ones in a band: the split at the shipped table size",
         padded({5.27566845e-05f, 6.4230494e-06f, -150.0f, -66.0f, 160.0f, 120.0f, 98.0f, 140.0f,
                 94.0f, 181.0f, 155.0f, 117.0f, 41.0f, 44.0f, 60.0f, 20.0f, -15.0f, 81.0f, 55.0f,
                 90.0f, 17.0f, 99.0f},
                0.0f, 0),
         750.5f},
        {"22 items, 1e-10 among halves in a band: the split at the shipped table size",
         padded({-39.0f, 18.0f, 37.0f, -20.0f, 26.0f, 15.5f, -170.0f, 64.0f, 46.0f, 20.5f, 51.0f,
                 1.01562772e-10f, 4.0f, 42.0f, 40.0f, 73.0f, -76.0f, 66.0f, 68.0f, 60.0f, -3.0f,
                 36.0f},
                0.0f, 0),
         375.45f},
        // 1e-12 is within a few roundings of the halves' grid, but what is
        // left of a positive item stays positive: every literal total of a
        // sum s lies in [s, s + 2e-12], on one side of the bounds at s.
        {"1e-12 among halves of both signs: a band ending on the grid",
         padded({-39.0f, 18.0f, 37.0f, -20.0f, 26.0f, 15.5f, -170.0f, 64.0f, 46.0f, 20.5f, 51.0f,
                 1.0e-12f, 4.0f, 42.0f, 40.0f, 73.0f, -76.0f, 66.0f, 68.0f, 60.0f, -3.0f, 36.0f},
                0.0f, 0),
         375.45f},
        // -1.5e-13 rounds to nothing along some paths and to -4.5e-13 along
        // others: words of one sum would fall on both sides of the bound
        // just below it, so it does not split off and the view decides.
        {"-1.5e-13 among halves of both signs: no band, the view as it is",
         padded({-39.0f, 18.0f, 37.0f, -20.0f, 26.0f, 15.5f, -170.0f, 64.0f, 46.0f, 20.5f, 51.0f,
                 -1.5e-13f, 4.0f, 42.0f, 40.0f, 73.0f, -76.0f, 66.0f, 68.0f, 60.0f, -3.0f, 36.0f},
                0.0f, 0),
         375.45f},
        // -2.1e-14 beside 7.9 among halves of both signs: what its chains
        // leave of it near 287 is below half the spacing there, so every
        // word near the target ends on its sum exactly and it splits off
        // with 7.9; at smaller sums it stays a spacing or two below them.
        {"-2.1e-14 beside 7.9 among halves of both signs: exact sums near the target",
         halvesBeside79(-2.10751301e-14f),
         286.853f},
        // Below 256 the chains leave 0 of -2.1e-14 (a word whose negative
        // items pass -256 before it) or a whole spacing of the totals
        // there: the list fills with s and s less that spacing, and its
        // least total lies in the band of s.  The split is tried only
        // once the early stop has missed, and each word of such a sum
        // is decided by its literal total.
        {"-2.1e-14 beside 7.9 among halves below 256: s or a spacing below it",
         halvesBeside79(-2.10751301e-14f),
         240.25f},
        {"-2.1e-14 beside 7.9 among halves, a target off the halves: the same band",
         halvesBeside79(-2.10751301e-14f),
         200.3f},
        // -4e-14: the chains leave up to a whole spacing of it near 287.
        {"-4e-14 beside 7.9 among halves: up to a spacing below the sums near the target",
         halvesBeside79(-3.99999993e-14f),
         286.853f},
        {"three small items of both signs among halves: eight parts in bands",
         padded({-39.0f, 18.0f, 37.0f, 3.0e-9f, 26.0f, 15.5f, -170.0f, 64.0f, 46.0f, 20.5f,
                 -2.0e-8f, 51.0f, 1.0e-10f, 4.0f, 42.0f, 40.0f, 73.0f, -76.0f, 66.0f, 68.0f, 60.0f,
                 36.0f},
                0.0f, 0),
         375.45f},
        {"three small items, 14 items: the bands at the lowered table size",
         padded({-39.0f, 18.0f, 37.0f, 3.0e-9f, 26.0f, 15.5f, -170.0f, 64.0f, 46.0f, -2.0e-8f,
                 1.0e-10f, 73.0f, -76.0f, 66.0f},
                0.0f, 0),
         100.45f},
        // 75.76 puts the others' grid at 2^-17, finer than 9.37e-5 itself:
        // a small item need not be small beside the grid, only the spacing
        // of the running totals fine enough for the others' sums.
        {"a price and three micro items among halves: items coarser than the grid",
         padded({-39.0f, 55.0f, 75.76f, 48.5f, 26.0f, 31.0f, -85.0f, 60.5f, 47.0f, 23.0f, 20.5f,
                 9.37074728e-05f, 32.0f, 73.0f, -152.0f, 9.48766501e-06f, 46.0f, 64.0f, 52.0f,
                 -1.01562772e-10f, 4.0f, 42.0f},
                0.0f, 0),
         331.85f},
        // 6.3 and 8.5e-5 add exactly beside integers adding up to 1000; only
        // 2.3e-14 rounds.  The bounds fall on 6.3's own sums, which a band
        // around every combination would hold: only the rounding item's
        // combinations have one, ending at 6.3's sums.
        {"a price, 8.5e-5 and 2.3e-14 among integers of both signs: a band only for the last",
         padded({-89.0f, -80.0f, -40.0f, 2.26822718e-14f, 8.54715399e-05f, 2.0f, 6.0f, 6.3f, 12.0f,
                 13.0f, 14.0f, 18.0f, 26.0f, 31.0f, 32.0f, 38.0f, 39.0f, 42.0f, 47.0f, 48.0f, 49.0f,
                 61.0f},
                0.0f, 0),
         250.867188f},
        {"the same with the rounding item negative: its band ends on the price's sums from above",
         padded({-89.0f, -80.0f, -40.0f, -2.26822718e-14f, 8.54715399e-05f, 2.0f, 6.0f, 6.3f, 12.0f,
                 13.0f, 14.0f, 18.0f, 26.0f, 31.0f, 32.0f, 38.0f, 39.0f, 42.0f, 47.0f, 48.0f, 49.0f,
                 61.0f},
                0.0f, 0),
         250.867188f},
        {"a price and four micro items among halves: five split off, 32 parts",
         padded({-152.0f, -85.0f, -3.0f, 1.01562772e-10f, 2.98984696e-06f, 9.48766501e-06f,
                 9.37074728e-05f, 8.0f, 20.0f, 20.5f, 22.0f, 23.0f, 24.0f, 25.5f, 26.0f, 31.0f, 32.0f,
                 42.0f, 47.0f, 48.5f, 51.0f, 75.76f},
                0.0f, 0),
         300.855011f},
        {"two prices and three micro items of both signs among halves: the prices exact",
         padded({-152.0f, -85.0f, -3.0f, -1.01562772e-10f, 2.98984696e-06f, -9.48766501e-06f, 8.0f,
                 15.01f, 20.0f, 20.5f, 22.0f, 23.0f, 24.0f, 25.5f, 26.0f, 31.0f, 32.0f, 42.0f, 47.0f,
                 48.5f, 51.0f, 75.76f},
                0.0f, 0),
         300.855011f},
        {"a price and four micro items, 14 items: the five-item split at the lowered table size",
         padded({-85.0f, -3.0f, 1.01562772e-10f, 2.98984696e-06f, 9.48766501e-06f, 9.37074728e-05f,
                 8.0f, 20.5f, 23.0f, 25.5f, 31.0f, 42.0f, 48.5f, 75.76f},
                0.0f, 0),
         150.855011f},
        // Nine items off the integers' grid, two of which round: the others'
        // sums lie on a grid of 2^-36, and every bound near the target has
        // such a point inside the band of 3e-14.  No word has that sum, so
        // the bound decides.
        {"prices and micro items among integers: bounds inside bands that no sum reaches",
         padded({-182.0f, -82.0f, -81.0f, -53.0f, -48.0f, 3.03934226e-14f, 1.11812838e-07f,
                 5.88805706e-05f, 9.80538462e-05f, 2.0f, 2.38f, 12.0f, 13.0f, 13.5f, 14.0f, 15.0f,
                 15.01f, 16.5f, 17.5f, 28.0f, 35.0f, 173.02f},
                0.0f, 0),
         180.85f},
        // 1e-14 splits off alone (with the pair the others would be dense,
        // but the target, a sum of them, lies in its band); the pair's
        // sums cancel, so integers reach the target exactly, inside the
        // band on a fine grid: the query is undecided, the view decides.
        {"words on a point inside the band: undecided, the view as it is",
         padded({-2.72848411e-12f, 1.0e-14f, 2.72848411e-12f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f,
                 7.0f, 8.0f, 9.0f, 10.0f, 11.0f, 12.0f, 13.0f, 14.0f, 15.0f, 16.0f, 17.0f, 18.0f,
                 19.0f},
                0.0f, 0),
         100.0f},
        // Both micro items add exactly beside integers adding up to 1600,
        // so the view is exact, but on 2^-38: only without both are the
        // sums dense on their step.  Every band is 0.
        {"two micro items of both signs adding exactly among integers: split off together",
         padded({-100.0f, -87.0f, -81.0f, -48.0f, -10.0f, -2.09785758e-05f, 7.26550861e-05f, 2.0f,
                 6.0f, 9.0f, 18.0f, 19.0f, 20.0f, 26.0f, 28.0f, 29.0f, 48.0f, 58.0f, 64.0f, 68.0f,
                 70.0f, 73.0f},
                0.0f, 0),
         250.000946f},
        // Every word fits, so only the full word has the fewest items; the
        // one odd integer splits off, the part without it has no word of
        // its count, and the list it shares with the part with it holds the
        // words of one item fewer: none of them is its own.
        {"even integers and one odd adding up to below the target: a shared list's words too short",
         padded({10.0f, 18.0f, 10.0f, 14.0f, 18.0f, 20.0f, 4.0f, 12.0f, 8.0f, 6.0f, 15.0f}, 0.0f,
                0),
         135.5f},
        {"the same with 22 integers: the shared list at the shipped table size",
         padded({10.0f, 18.0f, 10.0f, 14.0f, 18.0f, 20.0f, 4.0f, 12.0f, 8.0f, 6.0f, 15.0f, 22.0f,
                 24.0f, 16.0f, 2.0f, 26.0f, 28.0f, 30.0f, 32.0f, 34.0f, 36.0f, 38.0f},
                0.0f, 0),
         423.5f},
        // A target a float step above a total of the integers: the float
        // of a remainder of 3e-5 turns on 2e-12, finer than a band set by
        // the spacing at the sum of the magnitudes (2^-42 here), not finer
        // than one set by the spacing at the target (2^-44), where every
        // running total of a word near it lies.
        {"9.4e-11 among integers of both signs, a float step above a total: narrow bands",
         padded({-20.0f, 45.0f, 8.0f, 9.0f, -38.0f, 15.0f, 92.0f, 68.0f, -47.0f, 27.0f, 84.0f, 72.0f,
                 9.0f, 56.0f, 1.0f, 7.0f, 19.0f, 94.0f, -36.0f, 6.0f, 9.40986039e-11f, 30.0f},
                0.0f, 0),
         300.000031f},
        {"the same at 14 items and the lowered table size",
         padded({-20.0f, 45.0f, 8.0f, 9.0f, -38.0f, 15.0f, 92.0f, 68.0f, 27.0f, 84.0f,
                 9.40986039e-11f, 72.0f, 19.0f, 6.0f},
                0.0f, 0),
         250.000015f},
        {"the same a float step below the total",
         padded({-20.0f, 45.0f, 8.0f, 9.0f, -38.0f, 15.0f, 92.0f, 68.0f, 27.0f, 84.0f,
                 9.40986039e-11f, 72.0f, 19.0f, 6.0f},
                0.0f, 0),
         249.999985f},
        // Integers hit the target exactly, and with 9.4e-11 no remainder but
        // 0 is within the tolerance: no early stop.  The shared list's pass
        // stops at the first total on its ceiling that it meets, the last
        // word of it in the walk's order; the first word of that total comes
        // from the list filled again below that word, which then answers the
        // next question of the search from the end, below it.
        {"integers and 9.4e-11, target hit once: the list filled again below its word",
         {41.0f, -51.0f, -68.0f, 92.0f, -30.0f, -14.0f, -200.0f, 95.0f, 89.0f, -63.0f, -35.0f,
          -101.0f, 18.0f, 66.0f, -68.0f, 101.0f, 28.0f, 121.0f, 188.0f, 75.0f, 12.0f,
          9.40986039e-11f, 0.0f},
         900.0f},
        {"the same, target hit again before the pass's word: the first hit from that list",
         {41.0f, -51.0f, -68.0f, 92.0f, -30.0f, -14.0f, -200.0f, 95.0f, 89.0f, -63.0f, -35.0f,
          -101.0f, 18.0f, 66.0f, -68.0f, 101.0f, 28.0f, 121.0f, 188.0f, 75.0f, 12.0f,
          9.40986039e-11f, 0.0f},
         850.0f},
        {"the same at 14 items and the lowered table size",
         {41.0f, -51.0f, -68.0f, 92.0f, -30.0f, -14.0f, 95.0f, 89.0f, -63.0f, 18.0f, 66.0f, 121.0f,
          188.0f, 9.40986039e-11f, 0.0f},
         350.0f},
        {"signed tenths and cents beside 9.4e-11, target a float that a sum of them hits",
         {-6.30000019f, -20.0f, 7.5f, -6.78999996f, 12.1000004f, -3.5f, 18.0900002f,
          9.43217657e-11f, -6.80000019f, 18.7999992f, 1.79999995f, -5.80000019f, -1.42999995f,
          -6.80000019f, 8.89999962f, -64.6200027f, 1.20000005f, -2.20000005f, 18.7999992f,
          -1.42999995f, -7.0999999f, 10.6000004f, 0.0f},
         17.5899982f},
        // Negative items that outweigh the target: a word's running totals
        // reach down to -232 on their way to 1, and the spacing there sets
        // the band, not the spacing at the target (the differential run's
        // find).
        {"halves of both signs, negatives outweighing the target: the band at their spacing",
         {0.5f, -16.5f, 31.0f, -29.5f, -42.5f, 98.5f, -62.5f, 9.69618053e-10f, 43.5f, 18.0f, 2.5f,
          -17.0f, -64.0f, 0.0f},
         1.00000012f},
        // 4.2 (a multiple of 2^-21) beside integers adding up to far less
        // than 2^32 is never rounded: the words holding it and not the
        // 1.75e-6 have their exact totals, with no band to straddle.
        {"4.2 and 1.75e-6 among integers, two float steps above a total: one part without a band",
         padded({77.0f, 37.0f, 98.0f, 68.0f, -43.0f, 95.0f, 54.0f, 7.0f, 24.0f, 22.0f, 64.0f, 99.0f,
                 52.0f, 4.2f, 79.0f, 40.0f, 75.0f, 39.0f, 1.75042635e-06f, 30.0f, 11.0f, 81.0f},
                0.0f, 0),
         600.000122f},
        {"the same at 14 items and the lowered table size",
         padded({77.0f, 37.0f, 98.0f, 68.0f, -43.0f, 95.0f, 54.0f, 7.0f, 4.2f, 24.0f, 22.0f,
                 1.75042635e-06f, 30.0f, 11.0f},
                0.0f, 0),
         400.000061f},
        // 4.7e-7 (last bit 2^-44) among integers whose negatives add up to
        // 1077: a word of 132 that passes them rounds it to 2^-43 or 2^-42,
        // ties to even, so down here; one that does not keeps it whole.  The
        // general band (9e-13 each side) holds a rounding point of the
        // remainder; the totals the roundings can leave do not.
        {"4.7e-7 and 1.7 among integers, negatives past 1024, a float step above 132",
         padded({-40.0f, -142.0f, -138.0f, -150.0f, -181.0f, -143.0f, -52.0f, -158.0f, -29.0f,
                 -44.0f, 4.73910006e-07f, 1.7f, 27.0f, 12.0f, 169.0f, 17.0f, 165.0f, 25.0f, 93.0f,
                 184.0f, 110.0f, 40.0f},
                0.0f, 0),
         132.000015f},
        {"the same at 14 items: 132 alone, and 700 + 465 past -1033",
         padded({-181.0f, -158.0f, -150.0f, -143.0f, -142.0f, -138.0f, -52.0f, -40.0f, -29.0f,
                 4.73910006e-07f, 1.7f, 700.0f, 465.0f, 132.0f},
                0.0f, 0),
         132.000015f},
        {"the same with the small item negative, a float step below 132",
         padded({-181.0f, -158.0f, -150.0f, -143.0f, -142.0f, -138.0f, -52.0f, -40.0f, -29.0f,
                 -4.73910006e-07f, 1.7f, 700.0f, 465.0f, 132.0f},
                0.0f, 0),
         131.999985f},
        {"another 4.7e-7 whose tie at 2^-43 goes up: rounded up on the way past -1033",
         padded({-181.0f, -158.0f, -150.0f, -143.0f, -142.0f, -138.0f, -52.0f, -40.0f, -29.0f,
                 4.73910120e-07f, 1.7f, 700.0f, 465.0f, 132.0f},
                0.0f, 0),
         132.000015f},
        // 4.77e-7 (a tie at 2^-43) with 4 keeps its value; with 700 and
        // 337 past -1033 it rounds down by 2^-44, and remainders near 2^-21
        // are floats on that step: the later word's remainder is larger, so
        // it is refused, which a band keeping the item whole would not see.
        {"two words of 4, one past -1033: its small item rounded down, the word refused",
         padded({-181.0f, -158.0f, -150.0f, -143.0f, -142.0f, -138.0f, -52.0f, -40.0f, -29.0f,
                 4.76836988e-07f, 4.0f, 9.0f, 15.0f, 337.0f, 700.0f},
                0.0f, 0),
         4.00000095f},
        // 2e-9 after -100 is rounded to the spacing there, 2^-46, and ends
        // 5.6e-15 below itself in 1 + 2e-9: the low end of its cut band
        // must follow the roundings down, not stop at the item whole.
        {"2e-9 and 5.6e-8 among halves of both signs, a float step above 1: 2e-9 rounded down",
         padded({13.0f, 5.56732083e-08f, 63.0f, 1.96522465e-09f, -69.0f, -65.5f, -100.0f, 76.0f,
                 36.0f, 12.0f},
                1000.0f, 1),
         1.00000012f},
        // 3.9e-9 is a multiple of 2^-51: carried whole only while the
        // magnitudes stay below 4, so here, as the -2.5e-11, it rounds.
        {"3.9e-9 and -2.5e-11 among halves, a float step above 5: no part carried whole",
         padded({16.5f, 3.92307209e-09f, -88.5f, -7.5f, 22.0f, -51.0f, 18.0f, 17.0f,
                 -2.52371075e-11f, 71.0f, 55.0f},
                200.0f, 1),
         5.00000048f},
        // Near a grid: every literal total lies within a few 1e-13 of a
        // multiple of 0.5, which narrows the ranges and ends the search for
        // the largest total once a multiple's band is reached.
        {"-1.5e-13 and 2e-13 among halves: totals near the grid of halves",
         padded({-39.0f, 18.0f, 37.0f, -20.0f, 26.0f, 15.5f, -170.0f, 64.0f, 46.0f, 20.5f, 51.0f,
                 -1.5e-13f, 4.0f, 42.0f, 40.0f, 73.0f, -76.0f, 66.0f, 2.0e-13f, 60.0f, -3.0f, 36.0f},
                0.0f, 0),
         375.45f},
        {"1e-13 among halves, the target on the grid: some words of its sum fit, some not",
         padded({-39.0f, 18.0f, 37.0f, -20.0f, 26.0f, 15.5f, -170.0f, 64.0f, 46.0f, 20.5f, 51.0f,
                 1.0e-13f, 4.0f, 42.0f, 40.0f, 73.0f, -76.0f, 66.0f, 68.0f, 60.0f, -3.0f, 36.0f},
                0.0f, 0),
         375.5f},
        // The best remainder is about 2e-9 here, where floats lie 2e-16
        // apart: the band cannot tell which float it rounds to, and the
        // search goes back to the view as it is.
        {"a negative small item and a subnormal target: the band undecided",
         padded({-62.0f, -2.09932294e-09f, 1.0f, 8.0f, 8.5f, 12.5f, 53.5f, 54.0f}, 60.0f, 4),
         1.40129846e-45f},
        // 1.09e-10 among tenths of both signs: the best remainders are a
        // few 1e-9, where floats lie 4e-16 apart, and the bands (1e-14) hold
        // dozens of them.  A binary search over those floats, a query each,
        // decides which one it is, and the words of the sums a bound falls
        // inside are decided by their literal totals.
        {"1.09e-10 among signed tenths: the smallest remainder's float by a binary search",
         padded({0.3f, 1.19f, 0.6f, -1.7f, 0.1f, 0.1f, 0.3f, 0.3f, 0.6f, 0.3f, 0.6f, 4.6f,
                 1.09053641e-10f, 0.5f},
                0.0f, 0),
         5.5f},
        {"the same, target 4.5: every word a bound falls inside fits by its literal total",
         padded({0.3f, 1.19f, 0.6f, -1.7f, 0.1f, 0.1f, 0.3f, 0.3f, 0.6f, 0.3f, 0.6f, 4.6f,
                 1.09053641e-10f, 0.5f},
                0.0f, 0),
         4.5f},
        {"the same, target 3.5: words a bound falls inside that do not fit are passed over",
         padded({0.3f, 1.19f, 0.6f, -1.7f, 0.1f, 0.1f, 0.3f, 0.3f, 0.6f, 0.3f, 0.6f, 4.6f,
                 1.09053641e-10f, 0.5f},
                0.0f, 0),
         3.5f},
        // 4e-14 is 0.7 of the spacing at 300: a word of 100 + 101 + 102 and
        // three -1s that holds it ends 2^-44 above 300, one without it on 300
        // exactly.  2^-38 keeps the grid fine, so that the split searches the
        // sum 300 with the item and must pass over the words that go over.
        {"4e-14 among integers and four -1s, target 300: words of the sum 300 over it passed over",
         padded({-1.0f, -1.0f, -1.0f, -1.0f, 3.97903932e-14f, 3.63797881e-12f, 100.0f, 101.0f, 102.0f,
                 103.0f, 104.0f, 105.0f, 106.0f, 107.0f, 108.0f, 109.0f, 110.0f, 111.0f, 112.0f,
                 113.0f, 114.0f, 115.0f},
                0.0f, 0),
         300.0f},
        // With -2.2 and -2.4 too, more words of one sum fall outside the
        // range than the search looks at one by one: the view decides.
        {"signed tenths and 1.09e-10, too many words inside a band: the view as it is",
         padded({0.8f, 0.6f, -2.2f, -2.4f, 0.3f, 1.19f, 0.6f, -1.7f, 0.1f, 0.1f, 0.3f, 0.3f, 0.6f,
                 0.3f, 0.6f, 4.6f, 1.09053641e-10f, 0.5f},
                0.0f, 0),
         5.5f},
        // Signed cents (floats, off their decimals), -0.4999999 and 1e-7,
        // 1.07e-10, 6.5e-13: the others lie on 2^-25 and every split of the
        // tiny items has the target inside a band.  With no other split the
        // view as it is walks nearly every word; the split decides, words of
        // the target's sum checked by their literal totals.
        {"signed cents beside three tiny items: the target inside every split's band",
         padded({-440.869995f, 6.50134135e-13f, 14.0f, -266.309998f, 1.00000001e-07f, -0.499999911f,
                 -113.309998f, -425.720001f, -350.589996f, 354.940002f, 61.0099983f, 150.869995f,
                 190.25f, -344.869995f, -440.769989f, -425.619995f, -350.589996f, 1.07441389e-10f,
                 -314.850006f, -344.869995f, 26.2999992f, -495.23999f},
                0.0f, 0),
         155.005051f},
        {"the same with 7, 14 and 20 among the cents",
         padded({27.7900009f, 14.0f, -425.720001f, 260.23999f, 1.07441389e-10f, 61.0099983f,
                 -440.669983f, 1.00000001e-07f, -495.23999f, -350.589996f, -440.869995f, 7.0f,
                 -350.589996f, -266.309998f, -0.499999911f, -425.619995f, -344.869995f,
                 -314.850006f, 150.869995f, -313.850006f, 6.50134135e-13f, 20.0f},
                0.0f, 0),
         155.005051f},
        // Targets that sums of the others reach exactly, where a band holds
        // the target: an item itself, and a float that a sum of several
        // reaches; the words of that sum decide by their literal totals,
        // with the tiny items or without.
        {"signed cents beside three tiny items, target 190.25, an item of them",
         padded({1.00000001e-07f, -350.589996f, -344.869995f, -266.309998f, -0.499999911f,
                 -495.23999f, -440.769989f, -313.850006f, -350.589996f, 190.25f, -440.869995f,
                 257.290009f, -425.619995f, -113.309998f, 43.9300003f, 1.07441389e-10f, 7.0f,
                 6.50134135e-13f, -425.720001f, -305.079987f, -344.869995f, 26.2999992f},
                0.0f, 0),
         190.25f},
        {"the same, target 41.9100113, a sum of several of them",
         padded({1.00000001e-07f, -350.589996f, -344.869995f, -266.309998f, -0.499999911f,
                 -495.23999f, -440.769989f, -313.850006f, -350.589996f, 190.25f, -440.869995f,
                 257.290009f, -425.619995f, -113.309998f, 43.9300003f, 1.07441389e-10f, 7.0f,
                 6.50134135e-13f, -425.720001f, -305.079987f, -344.869995f, 26.2999992f},
                0.0f, 0),
         41.9100113f},
        // The same split is had, but the view's forward search within its
        // budget finds the early stop first, and the split is not built.
        {"signed cents beside three tiny items, an early stop the view finds first (134.45)",
         padded({-440.869995f, 6.50134135e-13f, 14.0f, -266.309998f, 1.00000001e-07f, -0.499999911f,
                 -113.309998f, -425.720001f, -350.589996f, 354.940002f, 61.0099983f, 150.869995f,
                 190.25f, -344.869995f, -440.769989f, -425.619995f, -350.589996f, 1.07441389e-10f,
                 -314.850006f, -344.869995f, 26.2999992f, -495.23999f},
                0.0f, 0),
         134.449997f},
        {"the same, target 302.67",
         padded({-440.869995f, 6.50134135e-13f, 14.0f, -266.309998f, 1.00000001e-07f, -0.499999911f,
                 -113.309998f, -425.720001f, -350.589996f, 354.940002f, 61.0099983f, 150.869995f,
                 190.25f, -344.869995f, -440.769989f, -425.619995f, -350.589996f, 1.07441389e-10f,
                 -314.850006f, -344.869995f, 26.2999992f, -495.23999f},
                0.0f, 0),
         302.670013f},
        // Signed cents beside -6.5e-13, 2.8e-12, 1.07e-10 and 9.5e-6 (0.01
        // and 0.4999999 among the others, on 2^-25): no split but that of
        // the four, and there the band of the negative item with the others
        // holds points of the others' grid.  Several items round, so the
        // view would walk nearly every word: the split decides, words of
        // those sums checked by their literal totals.
        {"signed cents beside -6.5e-13 and three tiny items: grid points inside the bands",
         padded({-495.23999f, -314.850006f, 20.0f, 314.850006f, -440.769989f, 0.00999999978f,
                 354.940002f, -425.720001f, -344.869995f, -440.669983f, -313.850006f, -440.869995f,
                 -6.50134135e-13f, -350.589996f, 61.0099983f, 8.39999962f, 2.75541092e-12f,
                 1.07441389e-10f, 9.52165374e-06f, 0.499999911f, 94.7300034f, 190.25f},
                0.0f, 0),
         153.899750f},
        {"the same cents in another mix", padded({1.07441389e-10f, 354.940002f, 0.00999999978f, -440.869995f, -313.850006f, 61.0099983f,
                 9.10000038f, 2.75541092e-12f, -350.589996f, -350.589996f, 6.80000019f, -425.720001f,
                 -6.50134135e-13f, 0.499999911f, 9.52165374e-06f, 8.39999962f, -313.75f, -495.23999f,
                 314.850006f, -440.669983f, -266.309998f, -314.850006f},
                0.0f, 0), 153.899750f},
        {"the first mix, target 190.25, an item of them", padded({-495.23999f, -314.850006f, 20.0f, 314.850006f, -440.769989f, 0.00999999978f,
                 354.940002f, -425.720001f, -344.869995f, -440.669983f, -313.850006f, -440.869995f,
                 -6.50134135e-13f, -350.589996f, 61.0099983f, 8.39999962f, 2.75541092e-12f,
                 1.07441389e-10f, 9.52165374e-06f, 0.499999911f, 94.7300034f, 190.25f},
                0.0f, 0), 190.25f},
        {"a third mix, target 94.73, an item of them", padded({-440.769989f, -350.589996f, -212.809998f, 94.7300034f, 9.52165374e-06f, 1.07441389e-10f,
                 7.0f, -495.23999f, 2.75541092e-12f, -440.669983f, -440.869995f, 0.00999999978f, 14.0f,
                 20.0f, -313.75f, 354.940002f, 0.499999911f, 61.0099983f, -6.50134135e-13f,
                 -266.309998f, -425.720001f, 314.850006f},
                0.0f, 0), 94.7300034f},
        {"a tiny item between the negatives and the positives vanishes",
         padded({-7.0f, -3.0f, 1.0e-30f, 2.0f, 4.0f, 9.0f, 11.0f, 5.0f, 6.0f, 8.0f, 13.0f}, 3.0f, 2),
         20.5f},
        {"-1e-30 between the negatives and the positives, target on the grid",
         padded({-9.0f, -4.0f, -1.0e-30f, 3.0f, 5.0f, 7.0f, 10.0f, 12.0f, 1.0f, 6.0f, 2.0f}, 4.0f, 2),
         17.0f},
        {"two tiny items of both signs between the negatives and the positives",
         padded({-7.0f, -3.0f, 1.0e-30f, -2.0e-30f, 2.0f, 4.5f, 9.0f, 11.0f, 5.0f, 6.0f, 8.0f}, 3.0f,
                2),
         20.25f},
        // Five subnormals of both signs vanish together, so the tenths
        // around them keep exact totals (a window that also took -0.2 or
        // 0.6 as a zero would give other totals).
        {"five subnormals of both signs beside signed tenths and -0.39999998 vanish together",
         padded({-9.7f, -7.7f, -2.5f, -1.2f, -0.39999998f, -0.20000005f, -7.55345695e-39f,
                 -7.55345695e-39f, 2.02328861e-39f, 3.82396975e-39f, 9.72455592e-39f, 0.6f, 1.2f,
                 1.9f, 3.1f, 4.7f, 6.5f, 7.2f},
                4.0f, 2),
         7.99960327f},
        // Items that vanish are zeros, and a zero's two children hold the
        // same totals, a count apart: a search for a first word passes the
        // second child once the first has none, but not where the first
        // one's words would fall below the lowest count (the finder's find).
        {"a subnormal beside 1e9 twice and 1e-10s: a first word needs it for the lowest count",
         {7.0f, 1.0204825e+09f, 6.5f, 1.94932387e-39f, 69.5699997f, -2.5187714e-07f,
          1.03156736e+09f, 2.0f, 18.0f, 68.5699997f, -6.07000017f, 9.08163518e-14f, 20.0f,
          6.29426422e-09f, 13.5f, 1.12376525e-10f, 0.0f},
         2.05205005e+09f},
        // Beside the negative nearest zero and the smallest positive item
        // the tiny ones vanish, though not on the last bit of 9e-11.
        {"1e-30, 2e-30 and a subnormal vanish beside tenths, though 9e-11 would round them",
         padded({-2.5f, -2.1f, -0.01f, 1.09523834e-38f, 9.90360197e-31f, 2.0074423e-30f,
                 9.1153321e-11f, 3.70229063e-05f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 1.7f},
                0.2f, 4),
         1.34f},
        // -2^-7 is a binade's edge: toward zero the spacing halves, and an
        // item just below half of that finer spacing still rounds away.
        {"just below half the finer spacing under the negative -2^-7: it vanishes",
         padded({-0.0078125f, 4.2e-19f, 0.25f, 0.5f, 0.75f, 1.0f, 1.25f, 1.5f, 2.0f, 3.0f}, 0.25f, 3),
         0.9921875f},
        {"just above it: it stays, and the general path takes the words",
         padded({-0.0078125f, 4.4e-19f, 0.25f, 0.5f, 0.75f, 1.0f, 1.25f, 1.5f, 2.0f, 3.0f}, 0.25f, 3),
         0.9921875f},
        {"a negative tiny item just below half the finer spacing under the positive 2^-2",
         padded({-3.0f, -1.0f, -1.3e-17f, 0.25f, 0.5f, 0.75f, 1.0f, 1.25f, 1.5f, 2.0f}, 0.25f, 3),
         3.0f},
        {"2^-53 among integers and a negative: too large for the rule, the general path",
         padded({-5.0f, 1.110223e-16f, 1.0f, 2.0f, 3.0f, 4.0f, 6.0f, 7.0f, 9.0f, 11.0f}, 8.0f, 3),
         19.0f},
        {"-1e-30 below positives vanishes as well",
         padded({-1.0e-30f, 3.0f, 5.0f, 7.0f, 11.0f, 13.0f, 17.0f, 19.0f, 23.0f, 29.0f}, 31.0f, 3),
         50.5f},
        {"a huge item that never fits: every word holding it is rejected",
         padded(sequence(1.0f, 1.0f, 14), 1.0e20f, 1), 40.5f},
        {"a large item that fits only with the negatives",
         padded({-30.0f, -20.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 9.0f}, 60.0f, 2),
         25.5f},
        {"a huge negative item: no word holding it can be accepted",
         padded(sequence(1.0f, 1.0f, 12), -1.0e20f, 1), 20.5f},
        {"-2e20 beside 1e30, which never fits: still no word holding it can be accepted",
         padded({-2.0e20f, 1.0e30f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 9.0f, 10.0f,
                 11.0f, 2.5e-11f},
                0.0f, 0),
         20.5f},
        {"-100 below 1 to 10: every word holding it stays below zero",
         padded({-100.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 9.0f, 10.0f}, -60.0f, 1),
         20.5f},
        {"-54 below 1 to 10: the full word reaches +1, so -54 stays in",
         padded({-54.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 9.0f, 10.0f}, -60.0f, 1),
         0.5f},
        {"a large item that fits alone exactly", padded(sequence(1.0f, 1.0f, 13), 25.0f, 2), 25.0f},
        // --- tenths beside items near 1e20: few distinct totals near the top ---
        // Beside 1e20 a double's spacing is 16384: every total of the same
        // huge items rounds the tenths away, so each of them is one total
        // for millions of words, and nodes below those items are skipped
        // once it is listed with its last five words.  The pair of 1.0013e20
        // does not fit; 2.2e9 still shows beside them.
        {"tenths beside two equal 1.0013e20, 9.99e19 and 2.2e9: one total per node",
         {0.3f, 0.1f, 0.7f, 0.3f, 0.6f, -0.7f, 0.5f, 0.4f, 0.2f, 2.22968781e9f, 1.00128794e20f,
          1.00128794e20f, 9.98830931e19f, 1.00608885e30f, 0.0f},
         2.0025685e20f},
        {"three equal 1.0013e20, two of them fit: equal totals from three pairs of them",
         {0.3f, 0.1f, 0.7f, 0.3f, 0.6f, -0.7f, 0.5f, 0.4f, 0.2f, 2.22968781e9f, 1.00128794e20f,
          1.00128794e20f, 1.00128794e20f, 0.0f},
         2.003e20f},
        {"a target above the sum of 9.99e19, 1.0013e20 and 2.2e9: the best total fits",
         {0.3f, 0.1f, 0.7f, 0.3f, 0.6f, -0.7f, 0.5f, 0.4f, 0.2f, 2.22968781e9f, 1.00128794e20f,
          1.00128794e20f, 9.98830931e19f, 0.0f},
         2.001e20f},
        // Beside 1e17 the spacing is 16 to 32: the tenths' sums reach two or
        // three totals below each node of the huge items, and a node whose
        // range crosses a rounding boundary is opened.
        {"tenths beside 1.0013e17 and 9.99e16: two or three totals per node",
         {0.3f, 0.1f, 0.7f, 0.3f, 0.6f, -0.7f, 0.5f, 0.4f, 0.2f, 31.01f, 9.2f, 2.22968781e9f,
          1.00128794e17f, 1.00128794e17f, 9.98830931e16f, 0.0f},
         2.0025685e17f},
        // Distinct tenths, so that the count vectors are too many at the
        // shipped sizes too.
        {"21 items, distinct tenths beside 1e20s: the skipped nodes at the shipped table size",
         {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f, 1.1f, 1.2f, 1.3f, 1.4f, 1.5f,
          -0.7f, 2.22968781e9f, 1.00128794e20f, 1.00128794e20f, 9.98830931e19f, 1.00608885e30f,
          0.0f},
         2.0025685e20f},
        {"21 items, distinct tenths beside 1e17s: boundaries crossed at the shipped table size",
         {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f, 1.1f, 1.2f, 1.3f, 1.4f,
          31.01f, -0.7f, 2.22968781e9f, 1.00128794e17f, 1.00128794e17f, 9.98830931e16f,
          1.00608885e30f, 0.0f},
         2.0025685e17f},
        // The big negative items sit in the low table and the tenths above
        // it: high parts next to each other in the walk differ by tenths
        // that the roundings beside 1e20 swallow, and each entry's stretch
        // starts where the last high part's did, or, across a rounding
        // boundary of the tenths, a run away from it.
        {"tenths above -9.9e19, -9.9e15 and -2.2e9 beside 9.96e19 and 1.98e20: stretches at one rank",
         {-9.9e19f, -9.93e15f, -2.22e9f, -2.22e9f, -2.5f, -1.0f, 9.3e-5f, 4.8e-11f, 0.09f, 0.4f,
          0.5f, 0.6f, 1.1f, 1.4f, 2.1f, 43.07f, 9.96e19f, 1.98e20f, 0.0f},
         1.979e20f},
        {"the same with 90.28 and cents: the tenths cross rounding boundaries of 9.96e19",
         {-9.9e19f, -9.93e15f, -2.22e9f, -2.5f, -1.0f, 9.3e-5f, 0.09f, 0.4f, 0.51f, 0.63f, 1.1f,
          1.47f, 2.1f, 90.28f, 8191.9f, 9.96e19f, 1.98e20f, 0.0f},
         1.979e20f},
        {"the same beside 9.96e16 and 1.98e17 (spacing 16): stretches a run or two apart",
         {-9.9e16f, -2.22e9f, -2.5f, -1.0f, 9.3e-5f, 0.3f, 0.7f, 1.1f, 1.9f, 2.9f, 3.7f, 4.3f,
          6.1f, 9.96e16f, 1.98e17f, 0.0f},
         1.979e17f},
        {"tenths and cents beside 9.96e17 and -9.9e17 (spacing 128): stretches apart",
         {-9.9e17f, -2.22e9f, -1.5f, -0.5f, 4.8e-11f, 0.3f, 0.71f, 1.1f, 2.93f, 3.7f, 8.3f,
          16.1f, 31.9f, 47.7f, 9.96e17f, 1.98e18f, 0.0f},
         1.979e18f},
        // Beside one item of 2e16 (spacing 4) a high part's totals step
        // through consecutive doubles as its low running total grows by
        // hundredths: all it can offer is read from two literal totals, and
        // -2.2e9 in the low table puts a second stretch of totals far below.
        {"21 items, tenths beside two 2.0007e16, one fits, -2.2e9: parts from their ends",
         {-2.17620762e9f, -14.19f, -3.0f, -2.5f, -2.2f, -1.4f, 1.11583617e-38f, 4.93954763e-31f,
          0.3f, 0.31f, 0.5f, 0.6f, 0.68f, 0.8f, 1.0f, 1.345f, 1.45f, 2.0f, 2.2f, 2.00071323e16f,
          2.00071323e16f, 0.0f},
         2.01429285e16f},
        {"21 items, three 1.0009e16, two fit: the first one's rounding moves the chains by 2",
         {-2.19150592e9f, -11.0f, -4.6f, -4.6f, -3.1f, -1.2f, -0.5f, 8.97734294e-39f, 0.5f, 0.6f,
          0.7f, 0.8f, 1.0f, 1.1f, 1.4f, 1.8f, 2.1f, 3.6f, 1.00087985e16f, 1.00087985e16f,
          1.00087985e16f, 0.0f},
         2.013037e16f},
        // Beside two or three 1.0019e16 the chains before the top item's
        // addition are doubles near 1e16 or 2e16, a step of 2 or 4 apart at
        // most, though the bound on their difference is wider: that bound
        // rounded down to their grid, and beside three the top item's exact
        // addition, let the parts be taken from their ends.
        {"21 items, three 1.0019e16 all fit, -4.38e9: chains one step of 4 apart, exact top",
         {-4.38195763e9f, -12.2f, -11.2f, -6.0f, -3.0f, -2.5f, -1.8f, -1.0f, 4.9672766e-31f,
          4.6278814e-11f, 1.0f, 1.0f, 0.99f, 1.0f, 1.09f, 1.1f, 1.6f, 2.2f, 1.0019045e16f,
          1.0019045e16f, 1.0019045e16f, 0.0f},
         1.98174287e20f},
        {"21 items, two of three 1.0019e16 fit, -4.38e9: chains at 1e16, a bound of 3 taken as 2",
         {-4.38195763e9f, -12.2f, -11.2f, -6.0f, -3.0f, -2.5f, -1.8f, -1.0f, 4.9672766e-31f,
          4.6278814e-11f, 1.0f, 1.0f, 0.99f, 1.0f, 1.09f, 1.1f, 1.6f, 2.2f, 1.0019045e16f,
          1.0019045e16f, 1.0019045e16f, 0.0f},
         2.5e16f},
        {"21 items, two -2.2e9 beside 1.0078e17: listed totals from three stretches of the list",
         {-2.22436378e9f, -2.22436378e9f, -11.2f, -2.8f, -2.5f, -1.5f, 5.0117202e-31f,
          9.0957244e-13f, 7.2137263e-10f, 0.1f, 0.2f, 0.6f, 0.8f, 1.2f, 1.4f, 1.7f, 2.1f, 2.3f,
          3.0f, 1.0077658e17f, 1.0077658e17f, 0.0f},
         2.01551356e17f},
        // Beside -1e16 the low totals that hold it are runs of one value,
        // two apart, a stretch each, below the tenths' and -2.2e9's: the
        // parts with both 1e16 reach the list from a dozen of them.
        {"21 items, tenths beside -1e16, -2.2e9 and two 1e16: totals from runs of one low total",
         {-1.00451586e16f, -2.16939366e9f, -2.7f, -2.7f, -2.58f, -1.7f, -1.3f, -0.6f, -0.2f,
          -0.19998598f, -0.19998598f, -0.09998599f, 0.09998599f, 0.2f, 0.4f, 0.4f, 0.45f, 0.8f,
          1.5f, 1.00451586e16f, 1.00451586e16f, 0.0f},
         2.00423661e16f},
        // Beside two 1.0072e17 whose sum does not fit, the totals near 1e17
        // are a few doubles 16 apart, listed long before the tenths without
        // them fill the list: the parts are taken from their stretches while
        // it fills, where every total of a part must be listed already.  With
        // 5.5e9 the float of the smallest remainder rounds down, so the
        // search from the end asks the list below the first word of its
        // total, and a part taken with a total not listed yet shows.
        {"21 items, tenths beside two 1.0072e17, 5.5e9 and -2.2e9: parts taken while the list fills",
         {-2.204716e9f, -5.1f, -4.8f, -3.6f, -2.9f, -1.4f, -0.35f, 1.195097e-39f, 0.3f, 0.4f, 0.5f,
          0.6f, 1.0f, 1.4f, 1.5f, 1.6f, 1.8f, 3.1f, 5.5395574e9f, 1.0071602e17f, 1.0071602e17f,
          0.0f},
         2.0107008e17f},
        {"12 items, tenths beside three 1.0037e17 of both signs and 6.5e9: the same at two entries",
         {-1.0036743e17f, -6.2f, -4.0f, -0.6f, 1.401852e-39f, 1.68814e-11f, 0.3f, 2.12f, 4.5f,
          6.4784696e9f, 1.0036743e17f, 1.0036743e17f, 0.0f},
         2.0017939e17f},
        // While the walk is among the words with -1.0029e17 the list holds
        // totals near 1e17 above others near 2.2e9: the stretches for the
        // floor of the lowest are more than are kept, and those for the
        // floor of the top one join the tenths, each held to the gaps of
        // the doubles it passes.
        {"21 items, tenths and cents beside 1.0029e17 twice, its negative and 2.2e9: far floors",
         {-1.00286e17f, -9.7f, -9.6f, -7.2f, -2.2f, -1.85f, -1.2f, 4.781979e-39f, 1.3005013e-11f,
          0.09f, 0.6f, 1.11f, 2.2f, 2.4f, 2.61f, 2.62f, 4.2f, 4.4f, 2.1977175e9f, 1.00286e17f,
          1.00286e17f, 0.0f},
         2.0016446e17f},
        // Items near 1e17 that cancel leave totals of 0, -16 and -32 (their
        // grid) that the walk lists long before any total of the tenths
        // alone: the list holds zero, and its stretches are those of its
        // largest magnitude, a part taken where each one it reaches has one
        // literal total, listed.
        {"21 items, tenths beside three -1.0072e17, two -9.96e19, 1.99e20, two -2.2e9: zero listed",
         {-1.0071602e17f, -2.204716e9f, -2.204716e9f, 1.6f, -9.956139e19f, 1.5f, 0.6f, 6.0f, 0.5f,
          -1.0071602e17f, -0.35f, 1.4f, 1.0f, -1.4f, 0.7f, -5.1f, 26.96f, 1.9912279e20f,
          -1.0071602e17f, -9.956139e19f, 1.9f, 0.0f},
         17.5f},
        {"21 items, tenths beside 1.0029e17 and its negative three times each, -2.006e17: the same",
         {5.22f, -12.1f, -11.6f, 2.4f, 1.00286e17f, -1.00286e17f, -1.0988588e9f, -1.85f,
          -2.00572e17f, 1.00286e17f, -1.0988588e9f, 1.6f, 2.31f, -2.61f, -2.2f, 1.00286e17f, 1.1f,
          -4.8f, -1.00286e17f, 6.65f, -1.00286e17f, 0.0f},
         23.75f},
        {"tenths summing to 9.6 beside cancelling 1.0029e17: the best totals hold a 16 of the grid",
         {0.3f, 0.1f, 1.00286e17f, 0.7f, 0.2f, -1.00286e17f, 0.6f, 0.4f, -1.0988588e9f, 0.5f,
          -0.7f, 1.00286e17f, 1.1f, -1.85f, 2.4f, -2.00572e17f, 0.9f, -2.6f, 1.6f, -1.00286e17f,
          0.8f, 0.0f},
         23.75f},
        // Beside 2.0057e17 and two -2.5e16 under tenths the chains of a
        // part's additions from the low totals near -2.5e16 are multiples
        // of 4 that every tenth moves alike, and the top item's addition
        // lands near 1.755e17, where the doubles are 32 apart: the parts'
        // totals meet every double between their stretches' ends, though
        // some twenty roundings of up to 2 each would not say so.
        {"21 items, tenths beside 2.0057e17, two -2.5e16, -1e17 and -1.1e9: chains moved alike",
         {-11.59f, -11.7f, -11.6f, 1.2f, 2.00572e17f, -2.50715e16f, -0.5f, -1.85f, 16.24f,
          -2.50715e16f, 2.31f, -2.61f, -2.2f, -1.00286e17f, -4.8f, 5.12f, 2.2f, -1.0988588e9f,
          6.65f, -3.41f, 17.01f, 0.0f},
         2.0055e17f},
        // At the lowered sizes -1.4, -0.5 and -0.3 are high items: the parts
        // without them come later in the walk and reach totals not listed yet.
        {"negative tenths above the low table beside 2.0007e16: later parts with larger totals",
         {-2.17620762e9f, -2.2f, -1.4f, -0.5f, -0.3f, -14.19f, -3.0f, 1.11583617e-38f, 0.31f, 0.6f,
          0.68f, 0.8f, 1.0f, 1.345f, 1.45f, 2.0f, 2.2f, 2.00071323e16f, 2.00071323e16f, 0.0f},
         2.01429285e16f},
        // --- the decimal grid on inexact sums ---
        // Signed tenths with two 1.9e-7 (and a -9.299999, a float step off
        // -9.3), 1.3e-14 and 1e-30: every literal total lies near a multiple
        // of 0.01 within the items' errors and its roundings, and the few
        // totals the list wants need nearly all the positive errors.
        {"signed tenths, 27.63, two 1.9e-7, 1.3e-14 and 1e-30: the grid leaves nodes out",
         {-9.299999f, -7.1f, -5.7f, -3.9f, -1.5f, 0.1f, 0.1f, 1.0f, 1.9f, 2.3f, 3.5f, 4.3f, 5.8f,
          27.63f, 1.9e-7f, 1.9e-7f, 1.3e-14f, 1e-30f, 0.0f},
         16.33000374f},
        // Five tiny items of both signs beside signed tenths and cents and
        // 6.5e-6 split off in a band: 1e-30's chain of roundings runs over
        // some eighty spacings, g spans 1e-30 and -2.6e-14 at once, and the
        // targets are sums of the others, so the bands are cut at them.
        {"tenths, cents, 6.5e-6 and five tiny items of both signs, target a sum of the others",
         {-9.11f, -6.7f, -4.55f, -3.7f, -0.1f, -2.62783637e-14f, 1.01057447e-30f, 8.76538842e-11f,
          1.02746214e-10f, 2.2631301e-10f, 6.47967681e-06f, 1.5f, 2.275f, 5.0f, 6.1f, 6.11f, 7.0f,
          8.0f, 9.1f, 9.6f},
         18.1f},
        {"the same, target a sum of seven of the others",
         {-9.11f, -6.7f, -4.55f, -3.7f, -0.1f, -2.62783637e-14f, 1.01057447e-30f, 8.76538842e-11f,
          1.02746214e-10f, 2.2631301e-10f, 6.47967681e-06f, 1.5f, 2.275f, 5.0f, 6.1f, 6.11f, 7.0f,
          8.0f, 9.1f, 9.6f},
         19.39000129699707f},
        // --- first words the pass for the top totals leaves to its end ---
        // Sums of float tenths are exact in double but not decimals: the
        // totals near 2.6 lie a float step of 2^-23 apart.  Once the lowest
        // listed ones have five last words and more, the pass looks only
        // above them, and their first words, smaller than any it met, are
        // searched for after it: the first acceptance from the end is one.
        {"tenths, target 2.65: the lower of two totals near 2.6 has its first word found late",
         padded({0.7f, 0.4f, 0.7f, 0.6f, 0.4f, 0.6f, 0.3f, 0.6f, 0.3f, 0.4f, 0.2f, 0.5f}, 0.0f, 0),
         2.65f},
        {"20 signed tenths, target 28.55: seven totals near 28.5 left to the end, shipped sizes",
         padded({3.7f, -6.2f, 6.4f, -3.2f, 4.5f, 1.7f, 5.3f, 1.2f, 5.3f, 7.5f, -8.8f, -1.1f, -8.1f,
                 5.8f, 5.1f, -8.3f, -3.7f, -2.1f, -1.4f, 8.6f},
                0.0f, 0),
         28.55f},
        // The first words of all the totals left to the end come from one
        // walk forward: a high part holding words of several of them gives
        // each its smallest word of an allowed count, and the walk goes on
        // past the first total met to the others.
        {"tenths, target 0.9: first words of several totals near 0.8 from one walk",
         padded({0.5f, 0.5f, 0.1f, 0.3f, 0.3f, 0.2f, 0.7f, 0.6f, 0.5f, 0.2f, 0.1f}, 0.0f, 0),
         0.9f},
        {"tenths, target 1.15: two totals left to the end in one high part, each its smallest word",
         padded({0.6f, 0.7f, 0.1f, 0.4f, 0.1f, 0.3f, 0.3f, 0.1f}, 5.0f, 3), 1.15f},
        {"repeated tenths, target 1.45: a high part with many words near 1.4",
         padded({0.1f, 0.5f, 0.1f, 0.5f, 0.2f, 0.6f, 0.5f, 0.5f, 0.6f, 0.2f, 0.1f, 0.1f}, 0.0f, 0),
         1.45f},
        {"three distinct tenths, target 29.65: a single total left to the end, searched alone",
         padded({0.2f, 8.7f, 4.8f, 8.7f, 4.8f, 8.7f, 8.7f, 4.8f, 4.8f, 8.7f, 8.7f, 4.8f, 8.7f, 0.2f,
                 0.2f},
                0.0f, 0),
         29.65f},
        // At the lowered sizes the searches for those first words run out of
        // their budget: the list they leave is incomplete, and the pass is
        // made again looking at every total.
        {"tenths, target 2.25: the first words' searches over budget, the pass made again",
         padded({0.7f, 0.6f, 0.4f, 0.4f, 0.1f, 0.2f, 0.3f, 0.6f, 0.4f, 0.3f, 0.3f, 0.2f}, 0.0f, 0),
         2.25f},
        {"cents, target 4.975: the same over budget, the pass made again",
         padded({1.37f, 0.97f, 0.25f, 1.11f, 0.07f, 0.51f, 0.93f, 1.23f, 0.15f, 0.13f, 0.99f, 0.75f,
                 0.44f, 0.67f},
                0.0f, 0),
         4.975f},
        // Beside 1e-30 and a subnormal the lowest totals have many words each,
        // and the pass made again would walk down all of them: the searches
        // get a share of the pass's nodes, past the fixed budget, and finish.
        {"signed integers and tenths, 21.985, 1e-30, a subnormal: the searches past the fixed budget",
         {-5.0f, 1.0063349e-30f, 0.3f, -0.5f, -20.0f, -0.7f, -3.3f, 7.0f, 8.0f, 21.985f, -11.7f,
          3.0f, 15.0f, 1.0868359e-38f, 8.0f, 0.7f, 10.0f, 0.5f, -1.0f, 0.0f},
         15.602678f},
        // Where the raise keeps shut many high parts that reach the lowest
        // listed totals, each of them counts towards the searches' budget
        // (the pass made again would walk down all of them): at the lowered
        // sizes the searches finish only on that count.
        {"tenths, target 1.75: the searches finish on the high parts the raise kept shut",
         padded({0.1f, 0.1f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.4f, 0.5f, 0.5f, 0.6f},
                0.0f, 0),
         1.75f},
        {"repeated tenths, target 37.95: the same",
         padded({3.1f, 3.1f, 6.7f, 6.7f, 6.7f, 6.7f, 6.7f, 6.7f, 9.8f, 9.8f, 9.8f, 9.8f, 9.8f, 9.8f},
                0.0f, 0),
         37.95f},
        // --- the early stop asked again after the search from the end ---
        // At the lowered sizes the forward search for the early stop runs
        // out of its budget; the search from the end fills the split's lists
        // of top totals again over the words up to where it got, and then
        // the early stop runs to the last word: words past a list's end are
        // searched, not read from it.
        {"tenths, target 0.6: the early stop again, past the end of the lists",
         padded({0.6f, 0.7f, 0.7f, 0.3f, 0.3f, 0.4f, 0.2f, 0.1f, 0.4f, 0.4f, 0.6f}, 0.0f, 0), 0.6f},
        {"integers and 7.1e-6, target 221: the early stop again, past the end of the lists",
         padded({68.0f, 80.0f, 44.0f, 71.0f, 81.0f, 82.0f, 90.0f, 63.0f, 14.0f, 76.0f,
                 7.1241202e-06f},
                0.0f, 0),
         221.0f},
        // Beside -1e16, -1e16 and 1e16 the words with the top item fit only
        // with one -1e16, and their totals are a few even integers, below
        // those of the tenths alone: the pass for the top totals walks the
        // words without the top item first, and its cut-off then leaves
        // the others closed (the list kept as in the walk's order).
        {"signed tenths beside two -1e16 and 1e16 with tiny items: the top item's half last",
         {-9996759719739392.0f, -9996759719739392.0f, -2.6f, -2.5f, -1.8f, -0.8f, 1.0797376e-10f,
          3.9998921e-10f, 9.0589929e-6f, 0.4f, 0.4f, 0.6f, 0.7f, 1.4f, 1.7f, 2.1f, 2.4f, 3.0f,
          3.0f, 9996759719739392.0f, 0.0f},
         7.75f},
        {"the same with a target below every total of the tenths alone: the top item's half first",
         {-9996759719739392.0f, -9996759719739392.0f, -2.6f, -2.5f, -1.8f, -0.8f, 1.0797376e-10f,
          3.9998921e-10f, 9.0589929e-6f, 0.4f, 0.4f, 0.6f, 0.7f, 1.4f, 1.7f, 2.1f, 2.4f, 3.0f,
          3.0f, 9996759719739392.0f, 0.0f},
         -7.75f},
        // A word's highest item is added last: beside 1e16 a total near zero
        // is that item plus a running total near -1e16, both even, and so
        // even itself (beside 2^53, where the running total lies below 2^53,
        // a whole number).  Items of 1.05 to 1.9 each round such a running
        // total by 2 (by 1 or 2 beside 2^53), so the words with the top item
        // reach totals above every sum of the tenths alone: the best total
        // is one of them, and the ranges asked hold that one multiple of
        // the grid, 18 (not a multiple of 4) or 17 (odd).
        {"tenths and 1.05 to 1.9 beside -1e16, -1e16 and 1e16, target 18.001: the even 18 stops early",
         {-9996759719739392.0f, -9996759719739392.0f, 0.05f, 0.1f, 0.15f, 0.2f, 0.3f, 0.4f, 1.05f,
          1.1f, 1.15f, 1.2f, 1.25f, 1.3f, 1.4f, 1.6f, 1.7f, 1.8f, 1.9f, 9996759719739392.0f, 0.0f},
         18.001f},
        {"tenths and 0.6 to 1.9 beside -2^53, -2^53 and 2^53, target 17.001: the odd 17 stops early",
         {-9007199254740992.0f, -9007199254740992.0f, 0.05f, 0.1f, 0.15f, 0.2f, 0.25f, 0.3f, 0.6f,
          0.7f, 0.8f, 1.6f, 1.65f, 1.7f, 1.75f, 1.8f, 1.85f, 1.9f, 9007199254740992.0f, 0.0f},
         17.001f},
        // Beside items of 1e16 to 1e19 the range a node must reach is many
        // doubles wide and the tenths open above the low table add up to
        // less than that: a node is left out when even all its positive
        // open items, then the chosen ones, leave every low running total
        // under the range, or all its negative ones over it.  At the
        // lowered sizes the tenths just above the table decide it, each one
        // needed (one left out of an end drops the answer's words).
        {"9 items at the lowered sizes, 9.877e15 three times and 9.965e15, target above the sum",
         {1.1f, 9.87703429e15f, 9.87703429e15f, 9.87703429e15f, 2.2f, 9.96500917e15f, 2.9f, -2.4f,
          1.3f, 0.0f},
         5.93941664e16f},
        {"8 items at the lowered sizes, signed tenths beside 9.9e18, 9.9e18 twice and 1.01e19",
         {-2.0999999f, 1.7f, 2.3f, 9.89689108e18f, 9.94729379e18f, 2.20650035e9f, 9.94729379e18f,
          1.0132987e19f, 0.0f},
         2.99380458e19f},
        {"12 items, tenths beside -1e16, -1e16 and 1e16: the halves at the lowered table size",
         {-9996759719739392.0f, -9996759719739392.0f, -2.6f, -0.8f, 1.0797376e-10f, 0.4f, 0.6f,
          0.7f, 1.4f, 2.1f, 3.0f, 9996759719739392.0f, 0.0f},
         3.75f},
        // Under 27.63, the only item with cents, the open items are tenths
        // (and tiny ones): a node of the words without it has totals near
        // its sum plus a multiple of 0.1, none within the 0.0017 below
        // 16.33 (the tiny items at the lowest positions keep the sums
        // inexact).
        {"signed tenths under 27.63 with tiny items, target 16.33: the levels on tenths",
         {1.8740353e-07f, 1.2910056e-14f, -7.1f, 0.1f, -1.5f, -9.4f, 17.0f, 5.0f, 7.3f,
          1.8740353e-07f, 4.0f, -3.9f, -5.7f, 8.6f, 0.1f, 27.63f, 0.0f},
         16.330004f},
        {"the same with four more tenths, at the shipped table size",
         {1.8740353e-07f, 1.2910056e-14f, -7.1f, 0.1f, -1.5f, -9.4f, 17.0f, 5.0f, 7.3f,
          1.8740353e-07f, 4.0f, -3.9f, -5.7f, 8.6f, 0.1f, 27.63f, 3.6f, -2.3f, 1.0f, 4.3f, 0.0f},
         16.330004f},
        // --- decimals a float step off, and splits over count vectors ---
        // 0.099999994 is the float below 0.1f, and -5.2000003 the one below
        // -5.2f: the grid of decimals still holds, each error an ulp or so,
        // and the pass for the top totals leaves out nodes by it.
        {"tenths with 0.099999994, target just below 3.61: the grid with an item off its float",
         padded({0.099999994f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.1f, 0.39f, 1.3f},
                0.0f, 0),
         3.6099998f},
        {"the same, target 2.55",
         padded({0.099999994f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.1f, 0.39f, 1.3f},
                0.0f, 0),
         2.55f},
        {"signed tenths with -5.2000003, target 9.95: the grid with a negative item off its float",
         padded({-5.2000003f, 2.0f, 2.9f, 5.9f, -7.0f, 5.0f, 0.6f, -2.2f, 3.3f, -6.9f, 9.9f, 4.0f,
                 4.9f, 3.4f},
                0.0f, 0),
         9.95f},
        // 0x1.9999ap-2 is three float steps above 0.4f, as a sum of floats
        // leaves it; beside a subnormal that vanishes in every total the sums
        // stay exact, and the grid takes its error as any other.
        {"signed tenths with 0.4 three float steps up and 3.1e-39, target 9.995: the grid",
         padded({0x1.9999ap-2f, 3.60000014f, 4.0f, -3.3f, -4.3f, -7.3f, 9.7f, -3.8f, 1.0f, 6.1f,
                 -2.8f, 9.7f, 4.1f, 2.9f, 3.6f, -2.8f, -6.2f, 2.0f, 3.10566416e-39f, 5.6f},
                0.0f, 0),
         9.99497509f},
        // --- the last digits of the grid's multiples ---
        // Two cents among tenths: a sum's cents end in 2 only with 26.82 and
        // without -5.69, in 1 only with -5.69 alone, in 3 only with both.
        // A node whose open items cannot end its sum in the digit the range
        // wants (26.82 already left out, say) is left out though its errors
        // reach the range; each row wants another digit.
        {"signed tenths, -5.69 and 26.82, target 42.4228: only the words with 26.82",
         {3.0f, 12.0f, 2.0f, 4.4f, -5.9f, 1.8f, 1.2f, 2.8f, 8.1f, 4.9f, 2.7f, 4.9f, 2.0f, -8.3f,
          -5.69f, 0.4f, 7.4f, 9.5f, -9.0f, 26.82f, -5.8f, -2.9f, 0.0f},
         42.4227943f},
        {"the same, target 15.1328: only the words with both cents",
         {3.0f, 12.0f, 2.0f, 4.4f, -5.9f, 1.8f, 1.2f, 2.8f, 8.1f, 4.9f, 2.7f, 4.9f, 2.0f, -8.3f,
          -5.69f, 0.4f, 7.4f, 9.5f, -9.0f, 26.82f, -5.8f, -2.9f, 0.0f},
         15.1327943f},
        {"12 items, target 33.0228: the digit at the lowered table size",
         padded({3.0f, 2.0f, 4.4f, -5.9f, 1.8f, 1.2f, 2.8f, -5.69f, 0.4f, 7.4f, 26.82f, -2.9f},
                0.0f, 0),
         33.0227943f},
        {"12 items, target 3.3128: only the words with -5.69 alone",
         padded({3.0f, 2.0f, 4.4f, -5.9f, 1.8f, 1.2f, 2.8f, -5.69f, 0.4f, 7.4f, 26.82f, -2.9f},
                0.0f, 0),
         3.3127943f},
        // Quarters of both signs and four prices: the quarters' cents end
        // in 0 or 5, and with a price or two open every last digit is
        // reached; modulo 25 the quarters vanish, and the open sums reach
        // only the residues of the prices' subset sums (2.41 and 4.91 are
        // 16, 85.85 is 10, 91.62 is 12).  Each row wants another residue.
        {"quarters and four prices, target 313.045: residue 4, only the words with all four",
         {-3.0f, 30.75f, 62.0f, -41.75f, 17.5f, 42.0f, 60.0f, 2.41f, -4.0f, 44.5f, 4.91f, 15.0f,
          91.62f, -6.5f, 42.5f, 10.0f, -80.5f, 39.5f, 85.85f, 65.0f, 0.0f},
         313.045f},
        {"the same, target 300.032: residue 3, 91.62 with one of 2.41 and 4.91",
         {-3.0f, 30.75f, 62.0f, -41.75f, 17.5f, 42.0f, 60.0f, 2.41f, -4.0f, 44.5f, 4.91f, 15.0f,
          91.62f, -6.5f, 42.5f, 10.0f, -80.5f, 39.5f, 85.85f, 65.0f, 0.0f},
         300.032f},
        {"the same, target 251.2: no subset sum of the prices is 20 modulo 25, 251.19 is 19",
         {-3.0f, 30.75f, 62.0f, -41.75f, 17.5f, 42.0f, 60.0f, 2.41f, -4.0f, 44.5f, 4.91f, 15.0f,
          91.62f, -6.5f, 42.5f, 10.0f, -80.5f, 39.5f, 85.85f, 65.0f, 0.0f},
         251.2f},
        {"the same beside 7.3e-10 and -4.6e-11: the others' tables split off, modulo 25",
         {-3.0f, 30.75f, 62.0f, -41.75f, 17.5f, 42.0f, 60.0f, 2.41f, -4.0f, 44.5f, 4.91f, 15.0f,
          91.62f, -6.5f, 42.5f, 10.0f, -80.5f, 39.5f, 85.85f, 65.0f, 7.3e-10f, -4.6e-11f, 0.0f},
         313.045f},
        // Without 7.4e-12 the tenths have few count vectors, with it too
        // many: each part of the split (7.4e-12 or not) asks the others'
        // vectors, each part with its own ceiling and count window.
        {"repeated tenths and 7.4e-12, target just below 3.61: the split asks the vectors",
         padded({0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.5f, 0.5f, 0.5f, 0.3f, 7.4e-12f}, 0.0f,
                0),
         3.6099998f},
        {"the same with -0.3 and a target of 2.2: a band, and a total on the target",
         padded({0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.5f, 0.5f, 0.5f, -0.3f, 7.4e-12f}, 0.0f,
                0),
         2.2f},
        {"the same, target 2.2 less a float step: the largest totals lie a step apart",
         padded({0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.5f, 0.5f, 0.5f, -0.3f, 7.4e-12f}, 0.0f,
                0),
         2.1999998f},
        // --- micro items beside integers or halves of both signs ---
        // A word of sum s with micro items ends on s plus what their
        // rounding chains left of them, rounded to the spacing of its
        // total.  A target a float step above a total asks for the multiple
        // just above, which the chains may not reach: each row fails when
        // the chains of the second and third items, or the multiple, are
        // not followed.
        {"22 items, integers of both signs, 1.3e-8 and 1e-11, a step above 250: shipped sizes",
         {-67.0f, 263.0f, 226.0f, 201.0f, -6.0f, -63.0f, 194.0f, 79.0f, -95.0f, 279.0f, 182.0f,
          84.0f, 165.0f, -28.0f, -50.0f, 217.0f, 111.0f, 215.0f, -49.0f, 94.0f, 1.28202471e-08f,
          9.97547878e-12f, 0.0f},
         250.000015f},
        {"21 items, integers of both signs and 8.5e-9, a step above 48: shipped sizes",
         {-90.0f, -82.0f, 194.0f, -115.0f, 159.0f, 89.0f, -40.0f, 81.0f, -65.0f, -45.0f, -77.0f,
          -33.0f, 259.0f, 30.0f, 110.0f, -36.0f, 40.0f, 166.0f, -37.0f, 275.0f, 8.45234016e-09f,
          0.0f},
         48.0000076f},
        {"halves of both signs, 1.3e-8, -3.6e-7 and 2.3e-10: chains of both signs",
         {119.0f, -24.0f, 37.0f, -30.5f, 38.5f, 2.0f, 118.5f, -29.5f, 43.0f, -0.5f, 85.5f, 9.0f,
          113.5f, 1.26730724e-08f, -3.60575712e-07f, 2.2903951e-10f, 0.0f},
         305.500061f},
        {"halves of both signs, 2e-9, 5e-9 and 2.6e-8: three chains, target a step above 15.5",
         {-3.0f, 45.0f, -56.5f, 37.0f, 78.5f, 47.5f, 60.5f, 93.5f, -22.5f, 2.02825889e-09f,
          4.95476726e-09f, 2.57677684e-08f, 0.0f},
         15.500001f},
        {"integers of both signs, 2.8e-7, -7.2e-8 and 9.2e-10, target a float step above 79",
         {191.0f, -53.0f, -65.0f, 144.0f, -74.0f, 239.0f, 271.0f, 3.0f, -9.0f, -56.0f, 66.0f,
          -37.0f, 122.0f, 2.76127679e-07f, -7.21798159e-08f, 9.2255803e-10f, 0.0f},
         79.0000076f},
        // --- a micro item after negatives past a binade of coarser spacing ---
        // Words of one sum keep 6.7e-10 rounded to the spacing of the most
        // negative running total, which their path decides: a target a step
        // above 864 is met only by words whose negatives go past -1024,
        // after more words of that sum than the literal checks afford.
        // The split's parts of one number of small items are asked together
        // whether any has a word before part 0's, each count on its own
        // window: here a word of fewer others comes first (the finder's
        // find, against a window shared by every count).
        {"a price, 2e-5 and two 1e-10 beside integers and 2e9 twice: the parts' own windows",
         {16.0f, 56.0f, -59.0099983f, 12.0f, 2.0171492e-05f, 9.37174574e-11f, 96.9400024f,
          1.12781132e-10f, 2.02743923e+09f, 56.0f, 9.0f, 1.01371962e+09f, 58.9099998f, 55.0f, 59.0f,
          5.0f, 0.0f},
         3.04115917e+09f},
        // A later part's words between the start and part 0's first word
        // have only sums outside part 0's range: here the word of 77 + 2^-10
        // with -1e-4 comes first, from the sliver above the target.
        {"integers, 2^-10 and -1e-4, target between 77 and 77 + 2^-10: a sum above it first",
         {9.0f, 21.0f, 0.0009765625f, 23.0f, -25.0f, -14.0f, 58.0f, 33.0f, -32.0f, -8.0f, 18.0f,
          -23.0f, -9.99999975e-05f, 44.0f, 24.0f, -28.0f, 0.0f},
         77.0009232f},
        {"integers of both signs past -1024 and 6.7e-10 after them, a step above 864",
         {171.0f, -160.0f, 189.0f, -140.0f, -108.0f, -8.0f, -74.0f, 190.0f, 177.0f, 160.0f,
          -146.0f, -87.0f, 175.0f, 175.0f, 171.0f, 230.0f, 6.72921052e-10f, -193.0f, -176.0f,
          16.0f, 6.0f, 4.0f, 0.0f},
         864.000061f},
        {"the same with 3.9 and more small integers beside it",
         {171.0f, -160.0f, 189.0f, -140.0f, -108.0f, -8.0f, -74.0f, 34.0f, 6.0f, 14.0f, 160.0f,
          -146.0f, -87.0f, 175.0f, 47.0f, 4.0f, 230.0f, 6.72921052e-10f, 3.9000001f, -193.0f,
          106.0f, 22.0f, -176.0f, 18.0f, 0.0f},
         864.000061f},
        // --- a few items off the others' grid: totals on a few residues ---
        {"integers of both signs and 38.75, target n + 0.5: totals reach n and n + 0.75 only",
         {-8.0f, -74.0f, -108.0f, 4.0f, 6.0f, 9.0f, 11.0f, 14.0f, 15.0f, 22.0f, 38.75f, 47.0f,
          67.0f, 171.0f, 175.0f, 177.0f, 189.0f, 190.0f, 0.0f},
         300.5f},
        {"-38.75 and 0.125 beside them: 0.125 splits off, the others' -38.75 leaves 0.25, not 0.75",
         {-8.0f, -74.0f, -108.0f, 4.0f, 6.0f, 9.0f, 11.0f, 14.0f, 15.0f, 22.0f, -38.75f, 47.0f,
          0.125f, 67.0f, 171.0f, 175.0f, 177.0f, 189.0f, 190.0f, 0.0f},
         300.5f},
        {"even integers with 0.5 and 0.25: residues modulo 2 leave out the odd integers",
         {-6.0f, -20.0f, 2.0f, 4.0f, 8.0f, 10.0f, 12.0f, 14.0f, 18.0f, 22.0f, 26.0f, 0.5f, 0.25f,
          30.0f, 34.0f, 38.0f, 0.0f},
         101.6f},
        {"multiples of 3 with 0.75: a modulus that is not a power of two",
         {3.0f, 6.0f, 9.0f, 12.0f, 15.0f, 18.0f, 21.0f, 24.0f, 27.0f, -9.0f, 0.75f, 30.0f, 33.0f,
          0.0f},
         49.5f},
        {"three off-grid items, 0.5, 0.25 and -0.125, beside multiples of 4, a negative target",
         {-40.0f, -36.0f, -28.0f, 4.0f, 8.0f, 12.0f, 16.0f, 0.5f, 0.25f, -0.125f, 20.0f, 24.0f,
          44.0f, 0.0f},
         -93.9f},
        {"cents and 6.1 split off beside integers of both signs and 38.75 (the others' residues)",
         {-280.0f, -193.0f, -176.0f, -145.9f, -108.0f, -74.0f, -8.0f, 4.0f, 6.0f, 6.1f, 9.0f,
          14.0f, 22.0f, 38.75f, 48.02f, 67.0f, 160.01f, 175.01f, 190.0f, 230.0f, 350.0f, 0.0f},
         401.68f},
        // --- count vectors, a target far above every total: each remainder the same float ---
        {"repeated integers beside one that never fits: the last five words up to the full one",
         {1.0f, 1.0f, 1.0f, 2.0f, 2.0f, 2.0f, 3.0f, 3.0f, 5.0f, 5.0f, 8.0f, 8.0f, 1.0e12f, 0.0f},
         1.0e9f},
        {"the same with negative repeats: the range reaches below the lowest total",
         {-3.0f, -3.0f, -1.0f, -1.0f, 2.0f, 2.0f, 2.0f, 5.0f, 5.0f, 8.0f, 8.0f, 8.0f, 1.0e12f, 0.0f},
         1.0e9f},
        {"repeated tenths and a tiny item: inexact sums, the margin inside the range",
         {0.1f, 0.1f, 0.1f, 0.3f, 0.3f, 0.7f, 0.7f, 0.7f, 1.1f, 1.1f, 3.0e-30f, 2.5f, 2.5f, 1.0e12f,
          0.0f},
         1.0e9f},
        {"repeats, every one fitting, target far above: only the full word, found by its count",
         {1.0f, 1.0f, 1.0f, 2.0f, 2.0f, 2.0f, 3.0f, 3.0f, 5.0f, 5.0f, 8.0f, 8.0f, 0.0f}, 1.0e9f},
        {"repeats and a target just above the sum of all but the one that never fits",
         {1.0f, 1.0f, 1.0f, 2.0f, 2.0f, 2.0f, 3.0f, 3.0f, 5.0f, 5.0f, 8.0f, 8.0f, 1.0e12f, 0.0f},
         39.5f},
        {"repeated integers, target 59: the first word from lo up sits in a lower run's lowest places",
         {10.0f, 14.0f, 18.0f, 14.0f, 10.0f, 14.0f, 12.0f, 0.0f}, 59.0f},
        {"repeated integers, target 90: the same, with more runs below the one that leaves lo",
         {16.0f, 7.0f, 10.0f, 3.0f, 7.0f, 19.0f, 16.0f, 1.0f, 9.0f, 7.0f, 0.0f}, 90.0f},
        {"signed repeated cents beside 1.84e9 and -2.7e-5: nearly every vector's total in range",
         {-2.74420127e-05f, 32.6f, 8.65f, 0.98f, 28.07f, 32.6f, 8.65f, 28.07f, -32.6f, 32.6f,
          1.83660301e+09f, 44.25f, 44.25f, -8.65f, -44.25f, 0.98f, 28.07f, 42.72f, -42.72f,
          -28.07f, 0.0f},
         1.83660326e+09f},
        {"22 items, 2e20 never fitting beside repeated integers, cents and tiny items",
         {2.02e20f, 11.86f, 6.0f, 11.0f, 8.0f, 20.0f, 17.42f, 10.0f, 20.0f, 8.0f, 11.0f, 8.0f,
          65.94f, 11.0f, 5.0f, 15.0f, 7.5f, -9.9e-31f, 12.0f, 8.63e-11f, 8.0f, 8.8f, 0.0f},
         1.51e20f},
        // --- the list of top totals over two multiples of the decimal step ---
        {"22 signed tenths and halves beside 31.67, target 33.668: totals near 33.6 and 33.57",
         {-16.8f, -13.5f, -9.8f, -9.7f, -9.1f, -7.6f, -6.0f, -4.9f, -3.6f, -1.5f, -0.5f, 1.5f, 2.0f,
          2.9f, 3.5f, 5.4f, 6.5f, 7.9f, 9.5f, 11.0f, 16.0f, 31.67f, 0.0f},
         33.6679039f},
        // --- a huge top item whose words come last: 1e20 cancelled by -1e20 ---
        {"cents beside 1e20 and -1e20: the words with both total 0, none accepted after the cents",
         {12.34f, 56.78f, 90.12f, 3.45f, 67.89f, 23.45f, 78.9f, 45.67f, 8.91f, 34.56f, 61.23f,
          19.87f, 1.0e20f, -1.0e20f, 0.0f},
         72.575f},
        {"signed cents beside 1e20 and -1e20: the words with both a multiple of 16384",
         {-12.34f, 56.78f, -90.12f, 3.45f, 67.89f, -23.45f, 78.9f, 45.67f, -8.91f, 34.56f, 61.23f,
          -19.87f, 1.0e20f, -1.0e20f, 0.0f},
         101.015f},
        {"the same cents, a target below every one: only the words with both fit, all accepted",
         {12.34f, 56.78f, 90.12f, 3.45f, 67.89f, 23.45f, 78.9f, 45.67f, 8.91f, 34.56f, 61.23f,
          19.87f, 1.0e20f, -1.0e20f, 0.0f},
         1.0f},
        {"quarters beside 1e16 and -1e16, target 500.1: words with both reach 500, above 496.5",
         {60.25f, 70.5f, 80.75f, 90.25f, 100.5f, 110.75f, 120.25f, 130.5f, 140.75f, 150.25f,
          33.5f, 1.0e16f, -1.0e16f, 0.0f},
         500.1f},
        {"cents beside 1e20, 9.9e19 and -1e20 twice: the words holding either top item left out",
         {12.34f, 56.78f, 90.12f, 3.45f, 67.89f, 23.45f, 78.9f, 45.67f, 8.91f, 34.56f, 61.23f,
          9.9e19f, 1.0e20f, -1.0e20f, -1.0e20f, 0.0f},
         72.575f},
        {"the same, a target below every cent: 1e20 and one -1e20 total 0, and are accepted",
         {12.34f, 56.78f, 90.12f, 3.45f, 67.89f, 23.45f, 78.9f, 45.67f, 8.91f, 34.56f, 61.23f,
          9.9e19f, 1.0e20f, -1.0e20f, -1.0e20f, 0.0f},
         1.0f},
        {"cents beside 1.9e9, 1e20 and -1e20: the words with 1.9e9 and both huge ones a kind of their own",
         {12.34f, 56.78f, 90.12f, 3.45f, 67.89f, 23.45f, 78.9f, 45.67f, 8.91f, 34.56f, 61.23f,
          1.9e9f, 1.0e20f, -1.0e20f, 0.0f},
         72.575f},
        {"the same, target 1.9e9 + 500000: 1.9e9 with both huge ones reaches nearer than with cents",
         {12.34f, 56.78f, 90.12f, 3.45f, 67.89f, 23.45f, 78.9f, 45.67f, 8.91f, 34.56f, 61.23f,
          1.9e9f, 1.0e20f, -1.0e20f, 0.0f},
         1900500000.0f},
        // --- the top totals' float errors: words that leave out few items above their decimals ---
        // 1.99e-30 vanishes: the totals about one multiple of 0.1 are it
        // plus the items' float errors, and the largest need nearly every
        // item whose float lies above its tenth (the small-tables build).
        {"21 signed tenths and halves beside 1.99e-30, target 19.109: the largest errors",
         {-4.5999999f, -9.0f, -3.4000001f, 2.0f, -5.80000019f, 4.4000001f, 10.0f, 1.98851928e-30f,
          5.9000001f, 1.0f, -4.4000001f, 7.4000001f, 0.5f, 3.9000001f, -5.9000001f, 4.9000001f,
          -8.80000019f, 5.30000019f, -4.5f, 6.9000001f, 5.30000019f, 9.0f, 0.0f},
         19.1091251f},
        {"the same, target 15.37: the top totals about 15.3, a target further off the grid",
         {-4.5999999f, -9.0f, -3.4000001f, 2.0f, -5.80000019f, 4.4000001f, 10.0f, 1.98851928e-30f,
          5.9000001f, 1.0f, -4.4000001f, 7.4000001f, 0.5f, 3.9000001f, -5.9000001f, 4.9000001f,
          -8.80000019f, 5.30000019f, -4.5f, 6.9000001f, 5.30000019f, 9.0f, 0.0f},
         15.37f},
        // --- a target far above every total: one side of each range holds them all ---
        {"signed tenths, 1e-10s and a subnormal beside 2.16e9 that never fits, target 2.16e9",
         {0.3f, -0.1f, 0.4f, 2.2f, -2.1f, 2.2f, 0.1f, 0.7f, 0.4f, 2.2f, 0.4f, 9.26108426e-11f,
          1.09123488e-10f, 0.4f, 0.7f, 1.04290993e-10f, 0.5f, 2.16086682e9f, 85.03f, 0.7f,
          2.89233608e-40f, 13.0f, 0.0f},
         2.16054374e9f},
        // --- signed tenths beside a huge item and a large negative one: bands of several items ---
        // The five tenths with the finest last bits split off in a band; they
        // add exactly while the running totals stay near -1.1e6, and only the
        // addition of the 9.4e8 rounds them, where the band of two or more
        // allows 2^-21 for each: cut to what the roundings leave, the
        // queries decide the bounds that the wide band does not.
        {"tenths beside 9.4e8 and -1.1e6: bands of several rounding items cut",
         padded({1.39999998f, 935396224.0f, -23.3999996f, 16.2999992f, 36.7000008f, 2.29999995f,
                 0.800000012f, 4.30000019f, 5.80000019f, 4.19999981f, -8.60000038f, -1.10000002f,
                 -55.7999992f, -81.8000031f, -1136581.12f, -7.80000019f, -14.3999996f, 16.5f,
                 -15.3999996f, -2.0f, -18.5f, 94.5999985f},
                0.0f, 0),
         934259520.0f},
        // The smallest remainder, about 0.025, has floats 2^-32 apart, but the
        // totals near 5.7e8 lie 2^-23 apart: the bands leave a few totals
        // between their ends, and the search runs over those.
        {"tenths beside 5.7e8 and -1.1e6: the smallest remainder found among the totals",
         padded({-1.10000002f, -8.60000038f, -18.5f, -6.69999981f, 2.29999995f, -99.6999969f,
                 -1136581.12f, -2.0f, -95.9000015f, 16.2999992f, 573434240.0f, -15.3999996f,
                 18.3999996f, 2.5999999f, 0.699999988f, 1.39999998f, 36.7000008f, 94.5999985f,
                 4.30000019f, -14.3999996f, 5.80000019f, 4.19999981f},
                0.0f, 0),
         572297600.0f},
        // --- infinities ---
        {"-inf in the finite region: remainder +inf, never accepted",
         padded({-kInf, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 9.0f, 10.0f}, 1.0f, 2), 17.5f},
        {"+inf and -inf: the walk ends after five NaN totals",
         padded({kInf, -kInf, 2.0f, 3.0f, 7.0f, 11.0f, 13.0f, 1.0f, 4.0f, 6.0f, 8.0f}, 100.0f, 1),
         12.5f},
        {"both infinities after four exact hits: the first NaN already stops the walk",
         padded({kInf, -kInf, 1.0f, 2.0f, 3.0f, 40.0f, 50.0f, 60.0f, 70.0f, 80.0f, 90.0f}, 100.0f, 1),
         3.0f},
        {"both infinities, target 0", padded({kInf, -kInf, 1.0f, 2.0f, -3.0f, 5.0f}, 9.0f, 6), 0.0f},
        {"both infinities, negative target: only a NaN total is accepted",
         padded({kInf, -kInf, 1.0f, 2.0f, 5.0f}, 9.0f, 7), -1.0f},
        {"two of each infinity", padded({kInf, -kInf, kInf, -kInf, 1.0f, 2.0f, 4.0f}, 9.0f, 6), 6.0f},
        {"+inf only: every word holding it exceeds the target",
         padded({kInf, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f}, 9.0f, 6), 7.5f},
        {"target +inf: only the full word", padded(sequence(1.0f, 2.0f, 12), 1.0f, 0), kInf},
        {"target -inf with a -inf item: the first word",
         padded({-kInf, 3.0f, 5.0f, 7.0f}, 1.0f, 9), -kInf},
        {"target NaN: only the full word, NaN remainder",
         padded({-kInf, kInf, 3.0f, 5.0f, 7.0f}, 1.0f, 8), std::nanf("")},
    };
    return r;
}

// Name a failing row by its reason instead of dumping its bytes.
void PrintTo(const AgainstWalk &row, std::ostream *os) { *os << row.why; }

class FastAgainstWalk : public ::testing::TestWithParam<AgainstWalk> {};

TEST_P(FastAgainstWalk, SameOutcome)
{
    const AgainstWalk &row = GetParam();
    const SelectionCase c{row.why, row.items, row.target, {}, {}};
    const CallOutcome fast = selection_cases::runCase(fastSearch, c);
    const CallOutcome walk = selection_cases::runCase(referenceSubsetpick, c);
    EXPECT_EQ("", selection_cases::outcomeDifferences(fast, walk)) << row.why;
}

std::string rowName(const ::testing::TestParamInfo<AgainstWalk> &info)
{
    return rowTestName(info.index, info.param.why);
}

INSTANTIATE_TEST_SUITE_P(Rows, FastAgainstWalk, ::testing::ValuesIn(rows()), rowName);

// 32 items: far too many words for the walk, so the answers are stated.
// Equal values are never exchanged by the sort, so labels follow positions.
std::vector<int32_t> labels(std::initializer_list<std::pair<int, int>> runs)
{
    std::vector<int32_t> v;
    for (const auto &r : runs) {
        for (int l = r.first; l <= r.second; ++l) {
            v.push_back(l);
        }
    }
    return v;
}

TEST(FastAtThirtyTwoItems, StatedAnswers)
{
    std::vector<float> withInfinities(32, 1.0f);
    withInfinities.front() = -kInf;
    withInfinities.back() = kInf;
    const std::vector<SelectionCase> cases = {
        // Both bounds 16; the five smallest words with 16 bits, remainder 0.
        {"32 ones, target 16: early stop at the fifth 16-item word",
         std::vector<float>(32, 1.0f),
         16.0f,
         {labels({{1, 12}, {14, 17}}), labels({{1, 13}, {15, 17}}), labels({{1, 14}, {16, 17}}),
          labels({{1, 15}, {17, 17}}), labels({{1, 16}})},
         {16.0f, 16.0f, 16.0f, 16.0f, 16.0f}},
        // Every 16-item word is accepted with remainder 0.5: the list is the
        // five largest such words, 0xFFFF0000, 0xFFFE8000, ... 0xFFFE1000.
        {"32 ones, target 16.5: no early stop, the last five 16-item words",
         std::vector<float>(32, 1.0f),
         16.5f,
         {labels({{17, 32}}), labels({{16, 16}, {18, 32}}), labels({{15, 15}, {18, 32}}),
          labels({{14, 14}, {18, 32}}), labels({{13, 13}, {18, 32}})},
         {16.0f, 16.0f, 16.0f, 16.0f, 16.0f}},
        // No finite word fits (each 1 exceeds 0.5); the first five words with
        // both infinities are 0x80000001, 0x80000003, ... 0x80000009.
        {"-inf, thirty ones, +inf, target 0.5: five NaN totals",
         withInfinities,
         0.5f,
         {{1, 4, 32}, {1, 2, 3, 32}, {1, 3, 32}, {1, 2, 32}, {1, 32}},
         {kNaNTotal, kNaNTotal, kNaNTotal, kNaNTotal, kNaNTotal}},
        // Signed tenths and halves beside 1.99e-30, which vanishes: the
        // totals about 19.1 are 19.1 plus the items' float errors, a handful
        // of values, so the list of top totals, narrowed to those of the top
        // multiple of 0.1, holds fewer than half its entries.  The five
        // largest words of the largest total, 19.1000009 (from the walk,
        // six minutes): the last five acceptances.
        {"31 signed tenths and halves beside 1.99e-30, target 19.109: a list of three totals",
         {-4.5999999f, -9.0f, -3.4000001f, 2.0f, -5.80000019f, 4.4000001f, 10.0f, 1.98851928e-30f,
          5.9000001f, 1.0f, -4.4000001f, 7.4000001f, 0.5f, 3.9000001f, -5.9000001f, 4.9000001f,
          -8.80000019f, 5.30000019f, -4.5f, 6.9000001f, 5.30000019f, 9.0f, -3.80000019f,
          4.4000001f, -4.30000019f, -1.9000001f, 1.5f, 5.9000001f, 8.0f, 1.0f, 5.4000001f,
          -8.30000019f},
         19.1091251f,
         {{1, 2, 6, 8, 9, 14, 15, 16, 18, 19, 21, 22, 24},
          {1, 2, 6, 9, 14, 15, 16, 18, 19, 21, 22, 24},
          {1, 2, 6, 8, 14, 15, 16, 18, 19, 21, 22, 24, 28},
          {1, 2, 6, 14, 15, 16, 18, 19, 21, 22, 24, 28},
          {1, 2, 6, 8, 13, 14, 15, 16, 18, 19, 21, 22, 24, 31}},
         {19.1000004f, 19.1000004f, 19.1000004f, 19.1000004f, 19.1000004f}},
    };
    for (const SelectionCase &c : cases) {
        EXPECT_EQ("", selection_cases::differences(c, selection_cases::runCase(fastSearch, c))) << c.why;
    }
}

}  // namespace
