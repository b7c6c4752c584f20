// Random differential run: the library (the fast search behind the export)
// against the plain walk, over every kind of input, comparing everything a
// call leaves behind bit for bit.
//
// Environment:
//   SUBSETPICK_SEED=<n>      replay a run (the seed is printed by every run)
//   SUBSETPICK_SOAK=<n>      n cases per kind instead of the default, and
//                            item counts up to 24 (or SUBSETPICK_SOAK_MAX_N)
//   SUBSETPICK_REPLAY=<hex>  run one block, as printed by a failure
#include "input_kinds.h"
#include "random_cases.h"
#include "reference.h"
#include "selection.h"
#include "selection_harness.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using input_kinds::Kind;
using input_kinds::Rng;
using selection_cases::CallOutcome;

#ifndef SUBSETPICK_DEFAULT_SOAK
#define SUBSETPICK_DEFAULT_SOAK 0
#endif

// Cases per kind in the default suite: 70000 in all, about 35 s of one
// core, nearly all of it in the reference walk over the cases with 13 to
// 20 items (up to 2^20 words each); see itemCountFor.
constexpr long kDefaultCasesPerKind = 2500;

struct Settings {
    uint64_t seed;
    long casesPerKind;
    int maxItemCount;  // for kinds whose walk is not cheap
    bool soak;
};

const Settings &settings()
{
    static const Settings s = [] {
        Settings r{};
        const char *seed = std::getenv("SUBSETPICK_SEED");
        r.seed = seed && *seed ? std::strtoull(seed, nullptr, 0)
                               : static_cast<uint64_t>(
                                     std::chrono::system_clock::now().time_since_epoch().count());
        const char *soak = std::getenv("SUBSETPICK_SOAK");
        long soakCases = soak && *soak ? std::strtol(soak, nullptr, 0) : SUBSETPICK_DEFAULT_SOAK;
        r.soak = soakCases > 0;
        r.casesPerKind = r.soak ? soakCases : kDefaultCasesPerKind;
        const char *maxN = std::getenv("SUBSETPICK_SOAK_MAX_N");
        r.maxItemCount = r.soak ? (maxN && *maxN ? std::atoi(maxN) : 24) : 20;
        if (r.maxItemCount > 32) {
            r.maxItemCount = 32;
        }
        std::printf("differential: SUBSETPICK_SEED=%llu, %ld cases per kind, item counts up to %d%s\n",
                    static_cast<unsigned long long>(r.seed), r.casesPerKind, r.maxItemCount,
                    r.soak ? " (soak)" : "");
        return r;
    }();
    return s;
}

int32_t library(ItemBlock *b, IndexTable *i, SumTable *s) { return subsetpick(b, i, s); }

template <typename Routine>
CallOutcome runOn(Routine routine, const ItemBlock &block)
{
    return selection_cases::runOnBlock(routine, block);
}

using random_cases::GeneratedCase;

GeneratedCase generate(Kind kind, Rng &rng, const Settings &s)
{
    return random_cases::generate(kind, rng, s.soak, s.maxItemCount);
}

// Rows and totals of one outcome, for the failure report.
std::string tablesText(const CallOutcome &o)
{
    std::string out;
    for (int s = 0; s < SUBSETPICK_ROWS; ++s) {
        out += "  " + selection_cases::describeFloat(o.sumTable.totals[s]) + " row";
        for (int p = 0; p < SUBSETPICK_ROW_ENTRIES && o.indexTable.rows[s][p] != 0; ++p) {
            out += " " + std::to_string(o.indexTable.rows[s][p]);
        }
        out += "\n";
    }
    return out;
}

std::string failureReport(Kind kind, long index, const GeneratedCase &c, const CallOutcome &fast,
                          const CallOutcome &walk, const std::string &diff)
{
    return std::string("kind ") + input_kinds::kindName(kind) + ", case " + std::to_string(index) +
           ", n " + std::to_string(c.itemCount) + ", target style " +
           input_kinds::targetStyleName(c.style) + ", SUBSETPICK_SEED=" + std::to_string(settings().seed) +
           "\n" + input_kinds::blockToText(c.block) + "\nreplay: SUBSETPICK_REPLAY=\"" +
           input_kinds::blockToHex(c.block) + "\"\nlibrary vs walk:\n" + diff + "library:\n" +
           tablesText(fast) + "walk:\n" + tablesText(walk);
}

class Differential : public ::testing::TestWithParam<int> {};

TEST_P(Differential, LibraryMatchesPlainWalk)
{
    const Settings &s = settings();
    const Kind kind = static_cast<Kind>(GetParam());
    Rng rng(input_kinds::streamSeed(s.seed, static_cast<uint64_t>(GetParam())));

    long bySize[3] = {};  // n <= 12, 13..16, 17 and more
    long someAccepted = 0, fiveAccepted = 0, failures = 0;
    double librarySeconds = 0, walkSeconds = 0;
    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < s.casesPerKind && failures < 3; ++i) {
        const GeneratedCase c = generate(kind, rng, s);
        const auto t0 = std::chrono::steady_clock::now();
        const CallOutcome fast = runOn(library, c.block);
        const auto t1 = std::chrono::steady_clock::now();
        const CallOutcome walk = runOn(referenceSubsetpick, c.block);
        librarySeconds += std::chrono::duration<double>(t1 - t0).count();
        walkSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t1).count();
        const std::string diff = selection_cases::outcomeDifferences(fast, walk);
        if (!diff.empty()) {
            ++failures;
            ADD_FAILURE() << failureReport(kind, i, c, fast, walk, diff);
        }
        ++bySize[c.itemCount <= 12 ? 0 : c.itemCount <= 16 ? 1 : 2];
        someAccepted += walk.indexTable.rows[0][0] != 0 ? 1 : 0;
        fiveAccepted += walk.indexTable.rows[4][0] != 0 ? 1 : 0;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%-20s n<=12: %ld, 13-16: %ld, 17+: %ld; some acceptance %ld, five %ld; "
                "%.2f s (library %.2f s, walk %.2f s)\n",
                input_kinds::kindName(kind), bySize[0], bySize[1], bySize[2], someAccepted,
                fiveAccepted, seconds, librarySeconds, walkSeconds);
}

std::string kindTestName(const ::testing::TestParamInfo<int> &info)
{
    return input_kinds::kindName(static_cast<Kind>(info.param));
}

INSTANTIATE_TEST_SUITE_P(Kinds, Differential, ::testing::Range(0, input_kinds::kKindCount), kindTestName);

// A block printed by a failure, run alone.
TEST(DifferentialReplay, Block)
{
    const char *hex = std::getenv("SUBSETPICK_REPLAY");
    if (!hex || !*hex) {
        GTEST_SKIP() << "set SUBSETPICK_REPLAY to a block printed by a failure";
    }
    ItemBlock block{};
    ASSERT_TRUE(input_kinds::blockFromHex(hex, &block)) << "need 33 hex words: " << hex;
    const CallOutcome fast = runOn(library, block);
    const CallOutcome walk = runOn(referenceSubsetpick, block);
    EXPECT_EQ("", selection_cases::outcomeDifferences(fast, walk))
        << input_kinds::blockToText(block) << "\nlibrary:\n" << tablesText(fast) << "walk:\n" << tablesText(walk);
}

// What the run's replay and budget rest on: the stream is splitmix64 as
// defined (so a seed replays on any platform), every kind ends its list
// exactly at n, the hex form round-trips, and the kind that may use 32
// items really stops the walk early (checked at 12 to 16 items, where the
// same construction is used and a broken one cannot hang the test).
TEST(InputKinds, GeneratorsKeepTheirPromises)
{
    Rng zero(0);
    EXPECT_EQ(0xE220A8397B1DCDAFull, zero.next()) << "splitmix64 reference output for seed 0";

    Rng rng(12345);
    for (int k = 0; k < input_kinds::kKindCount; ++k) {
        for (int n = 0; n <= 32; ++n) {
            ItemBlock block = input_kinds::makeBlock(static_cast<Kind>(k), n, rng);
            input_kinds::endList(block, n, rng, true);
            int count = 0;
            while (count < SUBSETPICK_MAX_ITEMS && !input_kinds::endsList(block.items[count])) {
                ++count;
            }
            ASSERT_EQ(n, count) << input_kinds::kindName(static_cast<Kind>(k)) << ": "
                                << input_kinds::blockToText(block);
            ItemBlock back{};
            ASSERT_TRUE(input_kinds::blockFromHex(input_kinds::blockToHex(block).c_str(), &back));
            ASSERT_EQ(0, std::memcmp(&block, &back, sizeof block));
        }
    }

    for (int i = 0; i < 50; ++i) {
        ItemBlock block = input_kinds::makeBlock(Kind::EarlyStopSmallFirst, rng.range(12, 16), rng);
        subsetpick_detail::ItemList list;
        subsetpick_detail::prepareItemList(&block, &list);
        subsetpick_detail::BestList best;
        subsetpick_detail::searchPlainWalk(list, &best);
        // The walk ends at the fifth exact hit, which is then in slot 0.
        EXPECT_EQ(0.0f, best.slot[4].remainder) << input_kinds::blockToText(block);
        EXPECT_LT(best.slot[0].mask, 1u << 12) << input_kinds::blockToText(block);
    }
}

// The kinds that the benchmark and the worst-case finder start from are
// hard because nothing comes within the tolerance: a generator that let
// their walk stop early would make them look fast.  Checked on 10 to 16
// items, where the same construction is used and the walk is cheap.
TEST(InputKinds, OffGridTargetsNeverStopTheWalkEarly)
{
    const Kind offGrid[] = {Kind::OnesTwosAndTiny,  Kind::IntegersAndTiny,     Kind::IntegersAndHuge,
                            Kind::IntegersAndMicro, Kind::ThreeDistinctTenths, Kind::FourDistinctCents,
                            Kind::TenthsMidTarget,  Kind::DistinctCents,       Kind::SignedTenths,
                            Kind::SignedIntegersAndMicro, Kind::SignedHalvesAndTiny};
    Rng rng(777);
    for (Kind kind : offGrid) {
        for (int i = 0; i < 40; ++i) {
            ItemBlock block = input_kinds::makeBlock(kind, rng.range(10, 16), rng);
            subsetpick_detail::ItemList list;
            subsetpick_detail::prepareItemList(&block, &list);
            subsetpick_detail::BestList best;
            subsetpick_detail::searchPlainWalk(list, &best);
            const float tolerance = subsetpick_detail::toleranceFor(list.target);
            EXPECT_TRUE(best.slot[4].mask == 0 || best.slot[4].remainder > tolerance)
                << input_kinds::kindName(kind) << ": " << input_kinds::blockToText(block);
        }
    }
}

}  // namespace
