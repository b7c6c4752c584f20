// Writes the fuzzer's seed corpus into the directory given: blocks of every
// input kind and target style with at most the fuzzer's item cap, and the
// worked cases.  Fixed seed, so the corpus is the same on every run.
#include "fuzz_common.h"
#include "input_kinds.h"
#include "selection_harness.h"

#include <cstdio>
#include <string>

namespace {

// Dumps the block's raw bytes, the same layout blockFromBytes copies back in. An existing file of
// that name is overwritten.
bool writeBlock(const std::string &dir, const std::string &name, const ItemBlock &block)
{
    const std::string path = dir + "/" + name;
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::perror(path.c_str());
        return false;
    }
    const bool ok = std::fwrite(&block, sizeof block, 1, f) == 1;
    // Closing comes first so that the file is closed even after a failed write; buffered bytes may
    // also fail only here.
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus directory>\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    int written = 0;
    // One generator serves all the draws below, so an added or reordered draw changes the seeds
    // after it.
    input_kinds::Rng rng(0x5EEDC0DEull);
    for (int k = 0; k < input_kinds::kKindCount; ++k) {
        const auto kind = static_cast<input_kinds::Kind>(k);
        for (int i = 0; i < 8; ++i) {
            const int n = rng.range(1, subsetpick_fuzz::kMaxFuzzItems);
            ItemBlock block = input_kinds::makeBlock(kind, n, rng);
            const auto style = i < 4 ? input_kinds::TargetStyle::Natural
                                     : static_cast<input_kinds::TargetStyle>(
                                           rng.range(1, input_kinds::kTargetStyleCount - 1));
            input_kinds::applyTargetStyle(block, n, style, rng);
            // Odd copies pass true, so both flag values occur with natural targets (i 0 to 3) and
            // with drawn styles (4 to 7).
            input_kinds::endList(block, n, rng, i % 2 == 1);
            if (!writeBlock(dir, std::string(input_kinds::kindName(kind)) + "-" + std::to_string(i), block)) {
                return 1;
            }
            ++written;
        }
    }
    int index = 0;
    for (const auto &c : selection_cases::allCases()) {
        // Fifteen entries still pass: when none of the first 14 ends the list, blockFromBytes
        // overwrites items[14] with zero.
        if (c.items.size() > static_cast<size_t>(subsetpick_fuzz::kMaxFuzzItems) + 1) {
            continue;
        }
        // The index advances only for cases kept, so it is not the position in allCases.
        if (!writeBlock(dir, "worked-" + std::to_string(index++), selection_cases::blockFor(c))) {
            return 1;
        }
        ++written;
    }
    std::printf("wrote %d seed blocks to %s\n", written, dir.c_str());
    return 0;
}
