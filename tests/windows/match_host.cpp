// The Windows test host for subsetpick_match.dll: loads it by file name,
// looks up its six routines by name and by ordinal, and runs them through
// the same table of cases and the same check against every subset as the
// native tests.  Run under Wine by CTest, one group per test:
//
//   match_host <dll> exports   export table as the loader sees it
//   match_host <dll> cases     the shared table of cases
//   match_host <dll> random    seeded random lists against every subset
//   match_host <dll> limits    overflow refusal, memory ceiling, cancel flag
//   match_host <dll> abi       (32-bit) every routine called as a Windows API
//                              caller does, with ESP at 0, 4, 8 and 12
//                              modulo 16: arguments removed, EBX/ESI/EDI kept
//
// SUBSETPICK_SEED=<n> replays a random run (every run prints its seed).
#include <windows.h>

#include "host_failures.h"
#include "match_cases.h"
#include "match_harness.h"
#include "stdcall_probe.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>

namespace {

using host_failures::check;

// The order is part of the contract: the name at index i must be exported at ordinal i + 1.
// apiFrom fills its table by these positions and groupAbi's export_index refers to them, so a new
// name belongs at the end.
const char *const kNames[6] = {"subsetpick_match_defaults", "subsetpick_match",      "subsetpick_match_summary",
                               "subsetpick_match_row",      "subsetpick_match_free", "subsetpick_match_message"};

// GetProcAddress takes either a string or an ordinal packed into the pointer by MAKEINTRESOURCEA.
// In the second case the pointer has no text behind it and must not be printed or read.
FARPROC lookup(HMODULE m, const char *name_or_ordinal)
{
    return GetProcAddress(m, name_or_ordinal);
}

// Resolves all six routines in one of the two ways. A missing export ends the process here, so
// callers get a table without null pointers.
match_harness::Api apiFrom(HMODULE m, bool by_ordinal)
{
    FARPROC p[6];
    for (int i = 0; i < 6; ++i) {
        p[i] = by_ordinal ? lookup(m, MAKEINTRESOURCEA(i + 1)) : lookup(m, kNames[i]);
        check(p[i] != nullptr, std::string("no export ") + kNames[i] + (by_ordinal ? " by ordinal" : ""));
        if (p[i] == nullptr) {
            // main's closing tally is not reached after exit, so the count is printed here.
            std::printf("%d failures\n", host_failures::count);
            std::exit(1);
        }
    }
    match_harness::Api api;
    // decltype takes the signature and calling convention from the Api field, so the header stays
    // the one place that declares them. The step through void * avoids a direct cast between
    // unlike function pointer types.
    api.defaults = reinterpret_cast<decltype(api.defaults)>(reinterpret_cast<void *>(p[0]));
    api.match = reinterpret_cast<decltype(api.match)>(reinterpret_cast<void *>(p[1]));
    api.summary = reinterpret_cast<decltype(api.summary)>(reinterpret_cast<void *>(p[2]));
    api.row = reinterpret_cast<decltype(api.row)>(reinterpret_cast<void *>(p[3]));
    api.release = reinterpret_cast<decltype(api.release)>(reinterpret_cast<void *>(p[4]));
    api.message = reinterpret_cast<decltype(api.message)>(reinterpret_cast<void *>(p[5]));
    return api;
}

void groupExports(HMODULE m)
{
    for (int i = 0; i < 6; ++i) {
        check(lookup(m, kNames[i]) == lookup(m, MAKEINTRESOURCEA(i + 1)),
              std::string(kNames[i]) + " is not at ordinal " + std::to_string(i + 1));
    }
    // The ordinals run from 1 to 6, so 7 is the first that must be free.
    check(lookup(m, MAKEINTRESOURCEA(7)) == nullptr, "an export at ordinal 7");
    check(lookup(m, "subsetpick") == nullptr, "subsetpick exported from the matching module");
    // On 32-bit Windows a stdcall name is decorated with its argument bytes: four 4-byte arguments
    // and one 8-byte target make 24. Callers look up the plain names, so the decorated forms must
    // not appear.
    check(lookup(m, "_subsetpick_match@24") == nullptr && lookup(m, "subsetpick_match@24") == nullptr,
          "decorated names exported");
}

// Runs the whole table twice, first with routines found by name, then by ordinal. An empty string
// from against_reference means agreement.
void groupCases(HMODULE m)
{
    for (int by_ordinal = 0; by_ordinal < 2; ++by_ordinal) {
        const match_harness::Api api = apiFrom(m, by_ordinal != 0);
        for (const match_cases::Case &c : match_cases::cases()) {
            const std::string problems = match_harness::against_reference(api, c.request);
            check(problems.empty(), std::string(c.why) + ": " + problems);
        }
    }
    std::printf("cases: %zu, by name and by ordinal\n", match_cases::cases().size());
}

// Each list comes from one generator, so a seed replays a run only while the order of the pick
// calls stays the same. Adding or moving a draw gives old seeds different lists.
void groupRandom(HMODULE m, long rounds)
{
    const char *text = std::getenv("SUBSETPICK_SEED");
    const unsigned long long seed = text ? std::strtoull(text, nullptr, 10) : static_cast<unsigned long long>(std::time(nullptr));
    std::printf("random inputs from SUBSETPICK_SEED=%llu\n", seed);
    std::mt19937_64 rng(seed);
    // Both ends are included, so pick(0, 3) == 0 holds about one time in four.
    auto pick = [&](int64_t lo, int64_t hi) { return std::uniform_int_distribution<int64_t>(lo, hi)(rng); };
    const match_harness::Api api = apiFrom(m, false);
    for (long round = 0; round < rounds; ++round) {
        match_reference::Request q;
        // At most 14 amounts keeps the check against every subset to 2^14 = 16384 subsets a list.
        const int n = static_cast<int>(pick(0, 14));
        // A quarter of the lists use amounts far beyond 32 bits; 14 of them still total at most
        // 5.6*10^13, well inside int64_t. The small spreads make equal amounts and equal totals
        // common.
        const int64_t spread = pick(0, 3) == 0 ? 4000000000000LL : pick(1, 50);
        // The sign is drawn anew for each amount: about one in three may be negative, the rest
        // start at 0.
        for (int i = 0; i < n; ++i) q.amounts.push_back(pick(pick(0, 2) == 0 ? -spread : 0, spread));
        // Adding up a random half of the amounts gives a target that some subset meets exactly.
        // The nudge after it, in a third of the lists, moves the target by up to 3 to reach near
        // misses as well.
        for (int64_t a : q.amounts)
            if (pick(0, 1) == 0) q.target += a;
        q.target += pick(0, 2) == 0 ? pick(-3, 3) : 0;
        q.limit = static_cast<int32_t>(pick(0, 20));
        if (pick(0, 3) == 0) q.max_items = static_cast<int32_t>(pick(1, 6));
        if (pick(0, 3) == 0) q.tolerance = pick(1, 5);
        const std::string problems = match_harness::against_reference(api, q);
        std::string input;
        for (int64_t a : q.amounts) input += std::to_string(a) + " ";
        check(problems.empty(), "amounts " + input + "target " + std::to_string(q.target) + ": " + problems);
    }
    std::printf("random: %ld lists\n", rounds);
}

// Thread body for the cancel test: the delay lets the match call get under way, so the flag
// changes while it is counting.
DWORD WINAPI setFlagLater(LPVOID flag)
{
    Sleep(30);
    *static_cast<volatile int32_t *>(flag) = 1;
    return 0;
}

void groupLimits(HMODULE m)
{
    const match_harness::Api api = apiFrom(m, false);
    SubsetpickMatchOptions o;
    api.defaults(&o);
    SubsetpickMatchResult *r = nullptr;
    // Each amount is 2^62, so the two add up to 2^63, one more than INT64_MAX.
    const int64_t big[] = {INT64_MAX / 2 + 1, INT64_MAX / 2 + 1};
    check(api.match(big, 2, 0, &o, &r) == SUBSETPICK_MATCH_E_OVERFLOW && r == nullptr, "overflow not refused");
    const int64_t wide[] = {100000, 2000000, 30000000};
    o.memory_limit = 64;
    check(api.match(wide, 3, 32000000, &o, &r) == SUBSETPICK_MATCH_E_MEMORY, "memory ceiling not kept");
    // 200 amounts over 2*10^7 cents: seconds of counting unless cancelled.
    std::vector<int64_t> heavy;
    // Amounts lie between 100000 and 199990 and are all different, because 7919 and 99991 share no
    // factor and i stays below 99991.
    for (int i = 0; i < 200; ++i) heavy.push_back(100000 + (i * 7919) % 99991);
    // Starts again from the defaults, so the 64 set as memory_limit above does not decide the next
    // calls.
    api.defaults(&o);
    o.limit = 0;
    // Nothing sets this back to 0, so the group can run only once per process: a second run would
    // start out cancelled.
    static volatile int32_t flag = 0;
    o.cancel = &flag;
    HANDLE t = CreateThread(nullptr, 0, setFlagLater, const_cast<int32_t *>(&flag), 0, nullptr);
    check(api.match(heavy.data(), 200, 20000000, &o, &r) == SUBSETPICK_MATCH_E_CANCELLED, "cancel flag not seen");
    // The thread is finished before the next call starts, so nothing writes the flag later.
    WaitForSingleObject(t, INFINITE);
    CloseHandle(t);
    // The flag is still 1; left in place it would end the next call as cancelled before the time
    // budget could.
    o.cancel = nullptr;
    o.time_limit_ms = 20;
    check(api.match(heavy.data(), 200, 20000000, &o, &r) == SUBSETPICK_MATCH_E_TIME, "time budget not kept");
    check(std::string(api.message(SUBSETPICK_MATCH_E_TIME)).find("time") != std::string::npos, "message for E_TIME");
}

#if defined(__i386__)
// Calls every routine through stdcallProbeCall at four stack alignments. The arguments are raw
// 32-bit words in stack order, so a wrong count or order here is not caught by the compiler.
void groupAbi(HMODULE m)
{
    const int64_t cents[] = {12550, 8000, 4550, 30000, 15600, 7725, 3450};
    for (uint32_t mod = 0; mod < 16; mod += 4) {
        SubsetpickMatchOptions o{};
        SubsetpickMatchResult *result = nullptr;
        SubsetpickMatchSummary summary{};
        int32_t labels[8] = {};
        int64_t total = 0;
        auto word = [](const void *p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); };
        struct Call {
            int export_index;
            std::vector<uint32_t> args;
        };
        auto probe = [&](const Call &c) {
            ProbeReport p{};
            stdcallProbeCall(reinterpret_cast<void *>(lookup(m, kNames[c.export_index])), c.args.data(),
                             static_cast<uint32_t>(c.args.size()), mod, &p);
            // A stdcall routine removes its own arguments. One that did not would leave ESP 4
            // bytes off per word, 24 for subsetpick_match.
            check(p.espBeforePushes == p.espAfterReturn,
                  std::string(kNames[c.export_index]) + " left ESP moved, ESP%16=" + std::to_string(mod));
            check(p.ebx == kProbeEbx && p.esi == kProbeEsi && p.edi == kProbeEdi,
                  std::string(kNames[c.export_index]) + " changed callee-saved registers");
        };
        const uint64_t target = 12550;
        std::vector<Call> calls;
        calls.push_back({0, {word(&o)}});
        // The 64-bit target takes two stack words, low half first: 12550 goes in as 12550, then 0.
        calls.push_back({1, {word(cents), 7, static_cast<uint32_t>(target), static_cast<uint32_t>(target >> 32),
                             word(&o), word(&result)}});
        for (const Call &c : calls) {
            probe(c);
        }
        check(result != nullptr, "no result through the probe");
        if (result == nullptr) return;
        // Built only now because word(result) copies the pointer's value, which was null before
        // the match call. The free call stands last, since the summary and row calls still read
        // the result.
        const Call rest[] = {
            {2, {word(result), word(&summary)}},
            {3, {word(result), 0, 1, word(labels), 8, word(&total)}},
            {5, {4}},
            {4, {word(result)}},
        };
        for (const Call &c : rest) {
            probe(c);
        }
        // The answers sit in local variables, so they can be checked after the free. Two subsets
        // reach 12550: the first amount alone, and 8000 + 4550, whose labels are 2 and 3.
        check(summary.exact_count == 2 && labels[0] == 2 && labels[1] == 3 && total == 12550,
              "wrong answer through the probe");
    }
}
#endif

}  // namespace

// Runs one group per process and reports through the exit code: 0 passed, 1 a failed check or
// load, 2 wrong usage.
int main(int argc, char **argv)
{
    if (argc < 3) {
        std::printf("usage: %s <dll file name> exports|cases|random [n]|limits|abi\n", argv[0]);
        return 2;
    }
    const std::string group = argv[2];
    HMODULE m = LoadLibraryA(argv[1]);
    if (m == nullptr) {
        std::printf("FAIL: LoadLibrary(%s) failed, error %lu\n", argv[1], GetLastError());
        return 1;
    }
    if (group == "exports") {
        groupExports(m);
    } else if (group == "cases") {
        groupCases(m);
    } else if (group == "random") {
        // Base 0 lets the count be written in decimal, hexadecimal or octal, so 010 means 8 lists.
        groupRandom(m, argc > 3 ? std::strtol(argv[3], nullptr, 0) : 1000);
    } else if (group == "limits") {
        groupLimits(m);
#if defined(__i386__)
    } else if (group == "abi") {
        // This branch exists only in 32-bit x86 builds; elsewhere abi is reported as an unknown
        // group with exit code 2.
        groupAbi(m);
#endif
    } else {
        std::printf("unknown group %s\n", group.c_str());
        return 2;
    }
    if (host_failures::count > 0) {
        std::printf("%d failures\n", host_failures::count);
        return 1;
    }
    std::printf("passed\n");
    return 0;
}
