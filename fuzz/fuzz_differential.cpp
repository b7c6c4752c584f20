// libFuzzer target: the library (the fast search behind the export)
// against the plain walk on one block, through the whole call (prepare,
// search, write), with the test harness's call and comparison: everything
// a call leaves behind, bit for bit.
#include "fuzz_common.h"
#include "input_kinds.h"
#include "reference.h"
#include "selection_harness.h"

#include <cstdio>
#include <string>

namespace {

int32_t library(ItemBlock *b, IndexTable *i, SumTable *s) { return subsetpick(b, i, s); }

std::string tablesText(const selection_cases::CallOutcome &o)
{
    std::string out = "  result " + std::to_string(o.result) + "\n";
    for (int s = 0; s < 5; ++s) {
        out += "  total " + selection_cases::describeFloat(o.sumTable.totals[s]) + " row";
        for (int p = 0; p < 32 && o.indexTable.rows[s][p] != 0; ++p) {
            out += " " + std::to_string(o.indexTable.rows[s][p]);
        }
        out += "\n";
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const ItemBlock input = subsetpick_fuzz::blockFromBytes(data, size);
    const selection_cases::CallOutcome fast = selection_cases::runOnBlock(library, input);
    const selection_cases::CallOutcome walk = selection_cases::runOnBlock(referenceSubsetpick, input);
    const std::string diff = selection_cases::outcomeDifferences(fast, walk);
    if (!diff.empty()) {
        std::fprintf(stderr,
                     "library and plain walk differ:\n%s%s\nreplay: SUBSETPICK_REPLAY=\"%s\"\n"
                     "library:\n%swalk:\n%s",
                     diff.c_str(), input_kinds::blockToText(input).c_str(),
                     input_kinds::blockToHex(input).c_str(), tablesText(fast).c_str(),
                     tablesText(walk).c_str());
        __builtin_trap();
    }
    return 0;
}
