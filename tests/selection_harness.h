// Runs one call of a subsetpick-shaped routine on a case and reports every
// difference from what the case expects, as text.  Shared by the native
// tests and the Windows test host, so it uses no test framework.
#ifndef SUBSETPICK_SELECTION_HARNESS_H
#define SUBSETPICK_SELECTION_HARNESS_H

#include "selection_cases.h"
#include "subsetpick.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace selection_cases {

// Everything a call leaves behind.
struct CallOutcome {
    int32_t result = 0;
    ItemBlock block{};
    IndexTable indexTable{};
    SumTable sumTable{};
};

// Values after the case's items: non-zero and distinct, so that a routine
// that read past the end of the list or wrote there would be seen.
inline float junkAfterItems(int position) { return 1000.25f + static_cast<float>(position); }

inline ItemBlock blockFor(const SelectionCase &c)
{
    ItemBlock block;
    for (int i = 0; i < 32; ++i) {
        block.items[i] = i < static_cast<int>(c.items.size()) ? c.items[static_cast<size_t>(i)]
                                                             : junkAfterItems(i);
    }
    block.target = c.target;
    return block;
}

inline std::string describeFloat(float f)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.9g (0x%08X)", static_cast<double>(f),
                  static_cast<unsigned>(bitsOf(f)));
    return text;
}

// One call on a copy of block, with output tables full of junk: the call
// must overwrite every entry.
template <typename Routine>
CallOutcome runOnBlock(Routine routine, const ItemBlock &block)
{
    CallOutcome out;
    out.block = block;
    for (auto &row : out.indexTable.rows) {
        for (int32_t &label : row) {
            label = -7;
        }
    }
    for (float &t : out.sumTable.totals) {
        t = -123.5f;
    }
    out.result = routine(&out.block, &out.indexTable, &out.sumTable);
    return out;
}

template <typename Routine>
CallOutcome runCase(Routine routine, const SelectionCase &c)
{
    return runOnBlock(routine, blockFor(c));
}

// The expected item block after the call: the listed items sorted, the rest
// untouched.
inline ItemBlock expectedBlockAfter(const SelectionCase &c)
{
    ItemBlock block = blockFor(c);
    int count = 0;
    while (count < 32 && !(block.items[count] == 0.0f || block.items[count] != block.items[count])) {
        ++count;
    }
    std::sort(block.items, block.items + count);
    return block;
}

// Empty string when the outcome is exactly what the case expects.
inline std::string differences(const SelectionCase &c, const CallOutcome &out)
{
    std::string report;
    if (out.result != 1) {
        report += "result " + std::to_string(out.result) + ", expected 1\n";
    }
    const ItemBlock want = expectedBlockAfter(c);
    for (int i = 0; i < 33; ++i) {
        const float got = i < 32 ? out.block.items[i] : out.block.target;
        const float exp = i < 32 ? want.items[i] : want.target;
        if (bitsOf(got) != bitsOf(exp)) {
            report += "block[" + std::to_string(i) + "] = " + describeFloat(got) + ", expected " +
                      describeFloat(exp) + "\n";
        }
    }
    for (int s = 0; s < 5; ++s) {
        int32_t expRow[32] = {};
        if (s < static_cast<int>(c.rows.size())) {
            const auto &r = c.rows[static_cast<size_t>(s)];
            std::copy(r.begin(), r.end(), expRow);
        }
        bool rowDiffers = false;
        for (int p = 0; p < 32; ++p) {
            rowDiffers = rowDiffers || out.indexTable.rows[s][p] != expRow[p];
        }
        if (rowDiffers) {
            std::string got, exp;
            for (int p = 0; p < 32; ++p) {
                got += std::to_string(out.indexTable.rows[s][p]) + (p < 31 ? "," : "");
                exp += std::to_string(expRow[p]) + (p < 31 ? "," : "");
            }
            report += "row " + std::to_string(s) + " = " + got + "\n   expected " + exp + "\n";
        }
        const float expTotal = s < static_cast<int>(c.totals.size()) ? c.totals[static_cast<size_t>(s)] : 0.0f;
        if (bitsOf(out.sumTable.totals[s]) != bitsOf(expTotal)) {
            report += "total " + std::to_string(s) + " = " + describeFloat(out.sumTable.totals[s]) +
                      ", expected " + describeFloat(expTotal) + "\n";
        }
    }
    return report;
}

// Empty string when two outcomes are identical bit for bit.
inline std::string outcomeDifferences(const CallOutcome &a, const CallOutcome &b)
{
    std::string report;
    if (a.result != b.result) {
        report += "results differ\n";
    }
    if (std::memcmp(&a.block, &b.block, sizeof a.block) != 0) {
        report += "item blocks differ\n";
    }
    for (int s = 0; s < 5; ++s) {
        if (std::memcmp(a.indexTable.rows[s], b.indexTable.rows[s], sizeof a.indexTable.rows[s]) != 0) {
            report += "row " + std::to_string(s) + " differs\n";
        }
        if (bitsOf(a.sumTable.totals[s]) != bitsOf(b.sumTable.totals[s])) {
            report += "total " + std::to_string(s) + ": " + describeFloat(a.sumTable.totals[s]) +
                      " vs " + describeFloat(b.sumTable.totals[s]) + "\n";
        }
    }
    return report;
}

}  // namespace selection_cases

#endif
