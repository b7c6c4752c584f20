// The plain walk's answers for the benchmark's inputs that are too large to
// walk at every run: a fingerprint (64-bit FNV-1a) of everything the call
// leaves behind, the result, the sorted block, all 160 labels and the five
// totals, so that the timed calls there are checked as well.
//
// Made by `subsetpick_bench --print_walk_answers --walk_max_n=24` (minutes
// per input at 32 items); the inputs are fixed by the benchmark's seed, so
// these stay right until a generator changes.  A kind or count missing here
// is timed unchecked.  Every kind at 28 and 32 items, from the walk on
// 2026-12-18.
#ifndef SUBSETPICK_BENCH_STATED_ANSWERS_H
#define SUBSETPICK_BENCH_STATED_ANSWERS_H

#include "subsetpick.h"

#include <cstdint>
#include <cstring>

namespace stated_answers {

struct StatedAnswer {
    const char *kind;
    int n;
    uint64_t fingerprint;
};

class Fnv1a {
public:
    void add(const void *data, size_t size)
    {
        const unsigned char *p = static_cast<const unsigned char *>(data);
        for (size_t i = 0; i < size; ++i) {
            hash_ = (hash_ ^ p[i]) * 0x100000001B3ull;
        }
    }
    uint64_t value() const { return hash_; }

private:
    uint64_t hash_ = 0xCBF29CE484222325ull;
};

inline uint64_t fingerprint(int32_t result, const ItemBlock &block, const IndexTable &indexTable,
                            const SumTable &sumTable)
{
    Fnv1a h;
    h.add(&result, sizeof result);
    h.add(block.items, sizeof block.items);
    h.add(&block.target, sizeof block.target);
    h.add(indexTable.rows, sizeof indexTable.rows);
    h.add(sumTable.totals, sizeof sumTable.totals);
    return h.value();
}

inline constexpr StatedAnswer kStatedAnswers[] = {
    {"EarlyStopPrices", 28, 0x9B23E438672AB1A3ull},
    {"EarlyStopPrices", 32, 0x70B11C4328311675ull},
    {"Prices", 28, 0x5F6E15A74569EB1Eull},
    {"Prices", 32, 0x34F19375BE6E3D41ull},
    {"NoneWithinTolerance", 28, 0x5F63655C25D9DFF5ull},
    {"NoneWithinTolerance", 32, 0x9569F51017A04900ull},
    {"EqualRemainderFlood", 28, 0xB66B9AF9681B22EEull},
    {"EqualRemainderFlood", 32, 0x688E15348291A58Dull},
    {"MixedSigns", 28, 0x617845756D11DDE8ull},
    {"MixedSigns", 32, 0x9948A44CAD840BDCull},
    {"PowersOfTwo", 28, 0xC4A15523B7FA3A06ull},
    {"PowersOfTwo", 32, 0xDA187CEB78A28BCFull},
    {"Tenths", 28, 0x56622AE760EE0AEBull},
    {"Tenths", 32, 0x72E492DE85B96A6Bull},
    {"DenseTenths", 28, 0x44D13EBD9106CFBEull},
    {"DenseTenths", 32, 0x15010BFCA51D990Full},
    {"UnreachableTarget", 28, 0x7B4B03073441F45Aull},
    {"UnreachableTarget", 32, 0x0ABF97C63FE9E2F9ull},
    {"BothInfinities", 28, 0xA3EC9BEB464161ECull},
    {"BothInfinities", 32, 0x36498C4E69A3A5D3ull},
    {"NaNTarget", 28, 0x837E3F22CFCCF2FFull},
    {"NaNTarget", 32, 0xF8006FD75CD461ECull},
    {"OnesTwosAndTiny", 28, 0xBB842415C45943BEull},
    {"OnesTwosAndTiny", 32, 0xBD2FB9349CB58F1Full},
    {"IntegersAndTiny", 28, 0xB270E9E6581D3DC7ull},
    {"IntegersAndTiny", 32, 0xED8D23F4D2A997B6ull},
    {"IntegersAndHuge", 28, 0x39BC619EA9007C81ull},
    {"IntegersAndHuge", 32, 0xF68AB1B075992333ull},
    {"IntegersAndMicro", 28, 0x672E640D1B05E3DBull},
    {"IntegersAndMicro", 32, 0x1516E33AE892E0B8ull},
    {"RepeatedPrices", 28, 0xE4610615224C5860ull},
    {"RepeatedPrices", 32, 0x03F8B00114FD41C3ull},
    {"ThreeDistinctTenths", 28, 0xE981A2C65AFFE12Bull},
    {"ThreeDistinctTenths", 32, 0xBA71DB40D2345D6Cull},
    {"FourDistinctCents", 28, 0x5DED22A1D4830E35ull},
    {"FourDistinctCents", 32, 0xF63615C60FDEEFDDull},
    {"TenthsMidTarget", 28, 0xCAAC15A45274177Dull},
    {"TenthsMidTarget", 32, 0x1AC64B1346ADBFD5ull},
    {"DistinctCents", 28, 0x9672169A49EAD4A6ull},
    {"DistinctCents", 32, 0x38B6076C2B949A21ull},
    {"SignedTenths", 28, 0x297DBEF52684AE20ull},
    {"SignedTenths", 32, 0x6E9B63BD3E0267D3ull},
    {"SignedIntegersAndMicro", 28, 0xB4035DC5A9225313ull},
    {"SignedIntegersAndMicro", 32, 0x46172F38729F6B13ull},
    {"SignedHalvesAndTiny", 28, 0x13FC828C00ACEB89ull},
    {"SignedHalvesAndTiny", 32, 0x78E45409489935A6ull},
    {"SignedFloatStep", 28, 0x2A67FF7B4B9F79CCull},
    {"SignedFloatStep", 32, 0x2F8AE811BD410E91ull},
    {"TenthsBesideHuge", 28, 0xE273B79E066E50C2ull},
    {"TenthsBesideHuge", 32, 0x0DB147822448A1CEull},
    {"HalvesPriceAndMicro", 28, 0xA1FD5203EA1BBC61ull},
    {"HalvesPriceAndMicro", 32, 0x06CE967EC25E919Bull},
};

}  // namespace stated_answers

#endif
