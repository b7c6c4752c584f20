// libFuzzer target: the fast search against the plain walk on one block,
// through the whole call (prepare, search, write), compared bit for bit.
#include "fuzz_common.h"
#include "selection.h"

#include <cstdio>
#include <cstring>

namespace {

struct Outcome {
    int32_t result;
    ItemBlock block;
    IndexTable indexTable;
    SumTable sumTable;
};

Outcome run(const ItemBlock &input, subsetpick_detail::SearchMethod method)
{
    Outcome out;
    out.block = input;
    // The same junk in both output tables: each search must overwrite all.
    std::memset(&out.indexTable, 0xA5, sizeof out.indexTable);
    std::memset(&out.sumTable, 0xA5, sizeof out.sumTable);
    out.result = subsetpick_detail::selectSubsets(&out.block, &out.indexTable, &out.sumTable, method);
    return out;
}

void printBlock(const char *what, const ItemBlock &block)
{
    uint32_t words[33];
    std::memcpy(words, &block, sizeof words);
    std::fprintf(stderr, "%s:", what);
    for (uint32_t w : words) {
        std::fprintf(stderr, " %08X", static_cast<unsigned>(w));
    }
    std::fprintf(stderr, "\n");
}

void printTables(const char *what, const Outcome &o)
{
    std::fprintf(stderr, "%s: result %d\n", what, static_cast<int>(o.result));
    for (int s = 0; s < 5; ++s) {
        uint32_t bits;
        std::memcpy(&bits, &o.sumTable.totals[s], sizeof bits);
        std::fprintf(stderr, "  total %.9g (0x%08X) row", static_cast<double>(o.sumTable.totals[s]),
                     static_cast<unsigned>(bits));
        for (int p = 0; p < 32 && o.indexTable.rows[s][p] != 0; ++p) {
            std::fprintf(stderr, " %d", static_cast<int>(o.indexTable.rows[s][p]));
        }
        std::fprintf(stderr, "\n");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const ItemBlock input = subsetpick_fuzz::blockFromBytes(data, size);
    const Outcome fast = run(input, subsetpick_detail::SearchMethod::Fast);
    const Outcome walk = run(input, subsetpick_detail::SearchMethod::PlainWalk);
    if (fast.result != walk.result || std::memcmp(&fast.block, &walk.block, sizeof fast.block) != 0 ||
        std::memcmp(&fast.indexTable, &walk.indexTable, sizeof fast.indexTable) != 0 ||
        std::memcmp(&fast.sumTable, &walk.sumTable, sizeof fast.sumTable) != 0) {
        std::fprintf(stderr, "fast search and plain walk differ\n");
        printBlock("block (hex, items then target; SUBSETPICK_REPLAY form)", input);
        printTables("fast", fast);
        printTables("walk", walk);
        printBlock("fast block after", fast.block);
        printBlock("walk block after", walk.block);
        __builtin_trap();
    }
    return 0;
}
