// The one table of worked cases.  The native tests run it against the
// library and against the plain-walk reference; the Windows test host runs
// it against the DLLs.  Plain C++17, no test framework, so every host can
// include it.
//
// Each row: why it is there, the caller's items (with the value that ends
// the list, unless all 32 are given), the target, the expected rows (labels
// in the caller's order; rows not given are empty) and the expected totals
// (totals not given are +0.0).  Totals are compared as bits.
#ifndef SUBSETPICK_SELECTION_CASES_H
#define SUBSETPICK_SELECTION_CASES_H

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace selection_cases {

inline float floatFromBits(uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

inline uint32_t bitsOf(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();
// Raises invalid wherever it is loaded onto the x87 or compared: with that
// exception unmasked by the host, only the routine's own masking stops a trap.
const float kSignallingNaN = std::numeric_limits<float>::signaling_NaN();
// The total handed back for a combination holding both infinities.
const float kNaNTotal = floatFromBits(0xFFC00000u);
const float kMinSubnormal = floatFromBits(0x00000001u);

struct SelectionCase {
    const char *why;
    std::vector<float> items;
    float target;
    std::vector<std::vector<int32_t>> rows;
    std::vector<float> totals;
};

inline std::vector<float> repeated(float value, int count, bool terminate)
{
    std::vector<float> v(static_cast<size_t>(count), value);
    if (terminate) {
        v.push_back(0.0f);
    }
    return v;
}

inline const std::vector<SelectionCase> &allCases()
{
    static const std::vector<SelectionCase> cases = {
        // --- the list and its end ---
        {"no items: zero first", {0.0f, 5.0f, 6.0f}, 5.0f, {}, {}},
        {"no items: -0 first", {-0.0f, 5.0f}, 5.0f, {}, {}},
        {"no items: NaN first", {kNaN, 5.0f}, 5.0f, {}, {}},
        {"worked call", {30, 10, 25, 12.5f, 8, 40, 0}, 50,
         {{2, 6}, {5, 6}, {1, 2, 5}, {2, 3, 4}, {3, 4, 5}}, {50, 48, 48, 47.5f, 45.5f}},
        {"NaN ends the list like zero", {30, 10, 25, 12.5f, 8, 40, kNaN, 1, 2}, 50,
         {{2, 6}, {5, 6}, {1, 2, 5}, {2, 3, 4}, {3, 4, 5}}, {50, 48, 48, 47.5f, 45.5f}},
        {"all 32 items, target stays index 32", repeated(1.0f, 32, false), 3,
         {{1, 2, 5}, {2, 3, 4}, {1, 3, 4}, {1, 2, 4}, {1, 2, 3}}, {3, 3, 3, 3, 3}},

        // --- the unstable sort decides the labels of equal values ---
        {"5,5,3: equal values swap order", {5, 5, 3, 0}, 8, {{1, 3}, {2, 3}, {2}, {3}}, {8, 8, 5, 3}},
        {"5,3,5: equal values keep order", {5, 3, 5, 0}, 8, {{2, 3}, {1, 2}, {1}, {2}}, {8, 8, 5, 3}},
        {"3,2,2,1: tie order from the sort", {3, 2, 2, 1, 0}, 2, {{2}, {3}, {4}}, {2, 2, 1}},

        // --- size bounds ---
        {"single item above target", {7, 0}, 5, {}, {}},
        {"7,1,2: bounds 1 and 2", {7, 1, 2, 0}, 5, {{2, 3}, {3}, {2}}, {3, 2, 1}},
        {"mixed signs: bounds follow running totals", {-10, 6, 0}, 5, {}, {}},
        {"sum within target: only the full word", {1, 2, 3, 0}, 10, {{1, 2, 3}}, {6}},

        // --- the best list: last five acceptances, not five closest ---
        {"2,1,2,4: single 4 comes too late", {2, 1, 2, 4, 0}, 5,
         {{2, 4}, {1, 2, 3}, {1, 3}, {2, 3}, {1, 2}}, {5, 5, 4, 3, 3}},
        {"eight 1s, target 3: early stop at word 19", repeated(1.0f, 8, true), 3,
         {{1, 2, 5}, {2, 3, 4}, {1, 3, 4}, {1, 2, 4}, {1, 2, 3}}, {3, 3, 3, 3, 3}},
        {"eight 1s, target 0: max count 0", repeated(1.0f, 8, true), 0, {}, {}},

        // --- exact double arithmetic ---
        {"stored remainder rounds: word 2 rejected", {5, 6, 200000000, 0}, 100000008,
         {{1, 2}, {1}}, {11, 5}},
        {"tenths: 0.7 is out of reach in double", {0.1f, 0.2f, 0.1f, 0.2f, 0.2f, 0.3f, 0.3f, 0}, 0.7f,
         {{6, 7}, {3, 5, 7}, {1, 5, 7}, {3, 4, 7}, {1, 4, 7}},
         {0.6f, 0.6f, 0.6f, 0.6f, 0.6f}},
        {"2^-60 beside 1 adds to exactly 1 in double", {1.0f, floatFromBits(0x21800000u), 0}, 1.0f,
         {{1, 2}}, {1.0f}},
        {"subnormals are not flushed", {kMinSubnormal, floatFromBits(0x00000002u), 0},
         floatFromBits(0x00000003u), {{1, 2}}, {floatFromBits(0x00000003u)}},

        // --- targets at the edges ---
        {"target 0: exact zero total stops at once", {10, -10, 0}, 0, {{1, 2}}, {0}},
        {"negative target: nothing accepted", {1, 2, 3, 0}, -1, {}, {}},
        {"NaN target: only the full word", {1, 2, 3, 0}, kNaN, {{1, 2, 3}}, {6}},
        {"signalling NaN target: as a quiet one, left as it was", {1, 2, 3, 0}, kSignallingNaN,
         {{1, 2, 3}}, {6}},
        {"signalling NaN ends the list like zero", {30, 10, 25, 12.5f, 8, 40, kSignallingNaN, 1, 2}, 50,
         {{2, 6}, {5, 6}, {1, 2, 5}, {2, 3, 4}, {3, 4, 5}}, {50, 48, 48, 47.5f, 45.5f}},
        {"infinite target: only the full word", {1, 2, 3, 0}, kInf, {{1, 2, 3}}, {6}},

        // --- infinities ---
        {"both infinities: NaN totals accepted", {kInf, -kInf, 2, 3, 0}, 5,
         {{1, 2, 3, 4}, {1, 2, 4}, {1, 2, 3}, {1, 2}, {3, 4}},
         {kNaNTotal, kNaNTotal, kNaNTotal, kNaNTotal, 5}},
    };
    return cases;
}

}  // namespace selection_cases

#endif
