// Test runner for builds with no GoogleTest: other processors under
// qemu-user and WebAssembly under node.  Each group checks the library as
// built for that target, bit for bit:
//
//   cross_runner cases          the shared table of worked cases
//   cross_runner random [n]     n seeded random blocks per kind against the
//                               plain walk, and blocks of 20 to 32 items
//   cross_runner fenv           the caller's <cfenv> state around each call
//
// SUBSETPICK_SEED=<n> replays a random run (every run prints its seed).
// Exit status 0 when every check passed.
#include "fenv_states.h"
#include "host_failures.h"
#include "input_kinds.h"
#include "random_cases.h"
#include "reference.h"
#include "selection_harness.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using host_failures::fail;
using selection_cases::CallOutcome;
using selection_cases::SelectionCase;

int32_t library(ItemBlock *b, IndexTable *i, SumTable *s) { return subsetpick(b, i, s); }

uint64_t runSeed()
{
    const char *seed = std::getenv("SUBSETPICK_SEED");
    if (seed && *seed) {
        return std::strtoull(seed, nullptr, 0);
    }
    return static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

std::string blockReport(const ItemBlock &block)
{
    return input_kinds::blockToText(block) + "\nhex: " + input_kinds::blockToHex(block);
}

void groupCases()
{
    int count = 0;
    for (const SelectionCase &c : selection_cases::allCases()) {
        const std::string diff = selection_cases::differences(c, selection_cases::runCase(library, c));
        if (!diff.empty()) {
            fail(std::string("worked case \"") + c.why + "\":\n" + diff);
        }
        ++count;
    }
    std::printf("cases: %d worked cases\n", count);
}

// The library against the plain walk on one block; true if they agree.
bool agreesWithWalk(const random_cases::GeneratedCase &c, const char *what, uint64_t seed)
{
    const CallOutcome lib = selection_cases::runOnBlock(library, c.block);
    const CallOutcome walk = selection_cases::runOnBlock(referenceSubsetpick, c.block);
    const std::string diff = selection_cases::outcomeDifferences(lib, walk);
    if (!diff.empty()) {
        fail(std::string(what) + ", n " + std::to_string(c.itemCount) + ", target style " +
             input_kinds::targetStyleName(c.style) + ", SUBSETPICK_SEED=" + std::to_string(seed) +
             "\n" + blockReport(c.block) + "\nlibrary vs plain walk:\n" + diff);
        return false;
    }
    return true;
}

void groupRandom(long perKind)
{
    using input_kinds::Kind;
    const uint64_t seed = runSeed();
    std::printf("random: SUBSETPICK_SEED=%llu, %ld blocks per kind\n",
                static_cast<unsigned long long>(seed), perKind);
    long blocks = 0, large = 0;
    for (int k = 0; k < input_kinds::kKindCount && host_failures::count < 5; ++k) {
        const Kind kind = static_cast<Kind>(k);
        input_kinds::Rng rng(input_kinds::streamSeed(seed, static_cast<uint64_t>(k)));
        for (long i = 0; i < perKind && host_failures::count < 5; ++i) {
            const random_cases::GeneratedCase c = random_cases::generate(kind, rng, false, 20);
            agreesWithWalk(c, input_kinds::kindName(kind), seed);
            ++blocks;
            large += c.itemCount >= 20 ? 1 : 0;
        }
        // The large end, where the fast search splits the list into tables:
        // every kind at 20 items (a walk of 2^20 words), and the kind whose
        // walk stops early at 21 to 32.
        input_kinds::Rng largeRng(input_kinds::streamSeed(seed, 1000u + static_cast<uint64_t>(k)));
        const bool cheap = input_kinds::walkStaysCheap(kind);
        for (int i = 0; i < (cheap ? 24 : 2) && host_failures::count < 5; ++i) {
            const int n = cheap ? 21 + i % 12 : 20;
            agreesWithWalk(random_cases::generateWithCount(kind, n, largeRng),
                           input_kinds::kindName(kind), seed);
            ++blocks;
            ++large;
        }
    }
    std::printf("random: %ld blocks, %ld of them with 20 to 32 items\n", blocks, large);
}

// Calls the library with the caller's state set right before the call and
// read right after it, with nothing else in between.
struct InState {
    const fenv_states::FenvState *state;
    fenv_states::FenvState *after;
    int32_t (*routine)(ItemBlock *, IndexTable *, SumTable *);

    int32_t operator()(ItemBlock *block, IndexTable *indexTable, SumTable *sumTable) const
    {
        fenv_states::writeState(*state);
        const int32_t result = routine(block, indexTable, sumTable);
        *after = fenv_states::readState();
        fenv_states::resetState();
        return result;
    }
};

void groupFenv()
{
    const uint64_t seed = runSeed();
    constexpr int kRandomPerState = 150;
    std::printf("fenv: SUBSETPICK_SEED=%llu, worked cases and %d random blocks per state\n",
                static_cast<unsigned long long>(seed), kRandomPerState);

    std::vector<ItemBlock> blocks;
    for (int i = 0; i < kRandomPerState; ++i) {
        input_kinds::Rng rng(input_kinds::streamSeed(seed, static_cast<uint64_t>(i)));
        const auto kind = static_cast<input_kinds::Kind>(i % input_kinds::kKindCount);
        blocks.push_back(random_cases::generate(kind, rng, false, 16).block);
    }
    std::vector<CallOutcome> expected;
    for (const ItemBlock &b : blocks) {
        expected.push_back(selection_cases::runOnBlock(library, b));
    }

    int accepted = 0, directed = 0, changedWithoutGuard = 0;
    for (const fenv_states::HostState &h : fenv_states::hostStates()) {
        if (!fenv_states::writeState(h.state)) {
            std::printf("fenv: not available here: %s (%s)\n", h.why,
                        fenv_states::describe(h.state).c_str());
            continue;
        }
        fenv_states::resetState();
        ++accepted;
        const bool isDirected = h.state.rounding != FE_TONEAREST;
        directed += isDirected ? 1 : 0;
        int shown = 0;
        auto checkState = [&](const fenv_states::FenvState &after, const std::string &what) {
            if (!(after == h.state) && shown++ < 3) {
                fail(std::string(h.why) + ", " + what + ": caller's state " +
                     fenv_states::describe(h.state) + " came back as " + fenv_states::describe(after));
            }
        };
        for (const SelectionCase &c : selection_cases::allCases()) {
            fenv_states::FenvState after{};
            const CallOutcome out = selection_cases::runCase(InState{&h.state, &after, library}, c);
            const std::string diff = selection_cases::differences(c, out);
            if (!diff.empty() && shown++ < 3) {
                fail(std::string(h.why) + ", worked case \"" + c.why + "\":\n" + diff);
            }
            checkState(after, std::string("worked case \"") + c.why + "\"");
            // The same call without the guard, to show the state matters.
            if (isDirected) {
                const CallOutcome bare =
                    selection_cases::runCase(InState{&h.state, &after, referenceSubsetpick}, c);
                changedWithoutGuard += selection_cases::differences(c, bare).empty() ? 0 : 1;
            }
        }
        for (size_t i = 0; i < blocks.size(); ++i) {
            fenv_states::FenvState after{};
            const CallOutcome out = selection_cases::runOnBlock(InState{&h.state, &after, library}, blocks[i]);
            const std::string diff = selection_cases::outcomeDifferences(out, expected[i]);
            if (!diff.empty() && shown++ < 3) {
                fail(std::string(h.why) + ", random block " + std::to_string(i) + ", SUBSETPICK_SEED=" +
                     std::to_string(seed) + "\n" + blockReport(blocks[i]) +
                     "\nin this state vs in the default state:\n" + diff);
            }
            checkState(after, "random block " + std::to_string(i));
        }
        std::printf("fenv: %s: checked\n", h.why);
    }
    // WebAssembly has round to nearest only and no flags; everywhere else
    // the rounding modes and flags must really be there to be tested.
#if !defined(__EMSCRIPTEN__)
    if (accepted < 4 || directed < 2) {
        fail("fenv: only " + std::to_string(accepted) + " states (" + std::to_string(directed) +
             " with directed rounding) could be set");
    }
#endif
    if (directed > 0 && changedWithoutGuard == 0) {
        fail("fenv: no worked case changes under directed rounding without the guard, "
             "so the state test shows nothing");
    }
    std::printf("fenv: %d states set, %d with directed rounding; without the guard %d worked-case "
                "calls in those gave other results\n",
                accepted, directed, changedWithoutGuard);
}

}  // namespace

int main(int argc, char **argv)
{
    const std::string group = argc > 1 ? argv[1] : "";
    if (group == "cases") {
        groupCases();
    } else if (group == "random") {
        groupRandom(argc > 2 ? std::strtol(argv[2], nullptr, 0) : 300);
    } else if (group == "fenv") {
        groupFenv();
    } else {
        std::printf("usage: %s cases | random [blocks per kind] | fenv\n", argv[0]);
        return 2;
    }
    std::printf("%s: %s\n", group.c_str(), host_failures::count == 0 ? "passed" : "FAILED");
    return host_failures::count == 0 ? 0 : 1;
}
