// Runs the whole worked-case table against the installed library, comparing
// rows, totals (as bits) and the caller's block after the call.
#include "selection_harness.h"
#include "subsetpick.h"

#include <cstdio>

int main()
{
    auto library = [](ItemBlock *b, IndexTable *i, SumTable *s) { return subsetpick(b, i, s); };
    int failures = 0;
    int count = 0;
    for (const selection_cases::SelectionCase &c : selection_cases::allCases()) {
        const std::string diff = selection_cases::differences(c, selection_cases::runCase(library, c));
        ++count;
        if (!diff.empty()) {
            std::printf("case '%s':\n%s\n", c.why, diff.c_str());
            ++failures;
        }
    }

    // The plain-array overload for C++ callers.
    float block[SUBSETPICK_BLOCK_LENGTH] = {30, 10, 25, 12.5f, 8, 40, 0};
    block[SUBSETPICK_TARGET_INDEX] = 50;
    int32_t rows[SUBSETPICK_INDEX_ENTRIES];
    float totals[SUBSETPICK_ROWS];
    if (subsetpick(block, rows, totals) != 1 || rows[0] != 2 || rows[1] != 6 || rows[2] != 0 ||
        selection_cases::bitsOf(totals[4]) != selection_cases::bitsOf(45.5f)) {
        std::printf("plain-array overload: wrong result\n");
        ++failures;
    }
    std::printf("installed library: %d worked cases and the plain-array call, %d failures\n", count,
                failures);
    return failures == 0 ? 0 : 1;
}
