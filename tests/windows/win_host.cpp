// The Windows test host: loads subsetpick.dll the way a host program does
// (LoadLibrary by file name, GetProcAddress by name and by ordinal) and
// checks it from the outside.  Run under Wine by CTest, one group per test:
//
//   win_host <dll> exports      export table as the loader sees it, entry routine
//   win_host <dll> cases        the shared table of worked cases, by name and by ordinal
//   win_host <dll> misaligned   the same with ESP at 4, 8 and 12 modulo 16 (32-bit)
//   win_host <dll> random [n]   n seeded random blocks against the plain walk
//   win_host <dll> version      every field of the version block
//   win_host <dll> hostile      hostile floating-point states of the caller
//   win_host <dll> small-stack  32 items on a thread with a 96 KiB stack
//
// SUBSETPICK_SEED=<n> replays a random run (every run prints its seed).
// Every 32-bit call goes through a thunk that checks ESP and the callee-saved
// registers after the call.
#include <windows.h>

#include "expected_version.h"
#include "fp_hostile_states.h"
#include "host_failures.h"
#include "input_kinds.h"
#include "random_cases.h"
#include "reference.h"
#include "selection_harness.h"
#include "stack_switch.h"
#include "stdcall_probe.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

using selection_cases::CallOutcome;
using selection_cases::SelectionCase;

using Routine = int32_t(SUBSETPICK_CALL *)(ItemBlock *, IndexTable *, SumTable *);

constexpr bool kIs32Bit = sizeof(void *) == 4;

// What the host was doing, for the report if the routine traps.
const char *volatile g_activity = "starting";

using host_failures::check;
using host_failures::fail;

// A trap inside the routine (an unmasked floating-point exception, a
// misaligned SSE access, a stack overflow) ends the run with its name
// instead of a silent crash.  Other exceptions go on to their handlers.
LONG CALLBACK reportTrap(EXCEPTION_POINTERS *info)
{
    const DWORD code = info->ExceptionRecord->ExceptionCode;
    switch (code) {
    case EXCEPTION_FLT_DENORMAL_OPERAND:
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
    case EXCEPTION_FLT_INEXACT_RESULT:
    case EXCEPTION_FLT_INVALID_OPERATION:
    case EXCEPTION_FLT_OVERFLOW:
    case EXCEPTION_FLT_STACK_CHECK:
    case EXCEPTION_FLT_UNDERFLOW:
    case 0xC00002B4u:  // STATUS_FLOAT_MULTIPLE_FAULTS
    case 0xC00002B5u:  // STATUS_FLOAT_MULTIPLE_TRAPS
    case EXCEPTION_ACCESS_VIOLATION:
    case EXCEPTION_STACK_OVERFLOW:
    case EXCEPTION_ILLEGAL_INSTRUCTION:
    case EXCEPTION_PRIV_INSTRUCTION:
    case EXCEPTION_DATATYPE_MISALIGNMENT:
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
        fp_states::resetFpState();
        std::printf("FAIL: exception 0x%08lX at %p while %s\n", static_cast<unsigned long>(code),
                    info->ExceptionRecord->ExceptionAddress, g_activity);
        std::fflush(stdout);
        ExitProcess(3);
    default:
        return EXCEPTION_CONTINUE_SEARCH;
    }
}

// ---------------------------------------------------------------------------
// Calling the module

// What one call leaves besides its outputs: ABI problems (32-bit) and the
// caller's floating-point state around it.
struct CallRecord {
    std::string abi;
    fp_states::FpState before{};
    fp_states::FpState after{};
};

// A routine-shaped callable for the shared harness.  With a state given, it
// puts the caller into that state right before the call and reads it back
// right after, with nothing of the host's in between.
struct CheckedCall {
    Routine routine;
    uint32_t espModulo16;
    const fp_states::FpState *state;
    CallRecord *record;

    int32_t operator()(ItemBlock *block, IndexTable *indexTable, SumTable *sumTable) const
    {
        int32_t result;
#if defined(__i386__)
        ProbeReport probe{};
        if (state) {
            fp_states::writeFpState(*state);
            record->before = fp_states::readFpState();
        }
        const uint32_t args[] = {static_cast<uint32_t>(reinterpret_cast<uintptr_t>(block)),
                                 static_cast<uint32_t>(reinterpret_cast<uintptr_t>(indexTable)),
                                 static_cast<uint32_t>(reinterpret_cast<uintptr_t>(sumTable))};
        result = static_cast<int32_t>(
            stdcallProbeCall(reinterpret_cast<void *>(routine), args, 3, espModulo16, &probe));
        if (state) {
            record->after = fp_states::readFpState();
            fp_states::resetFpState();
        }
        char text[200];
        if (probe.espAfterReturn != probe.espBeforePushes) {
            std::snprintf(text, sizeof text, "ESP 0x%08X before the pushes, 0x%08X after the call\n",
                          probe.espBeforePushes, probe.espAfterReturn);
            record->abi += text;
        }
        if (probe.ebx != kProbeEbx || probe.esi != kProbeEsi || probe.edi != kProbeEdi) {
            std::snprintf(text, sizeof text, "callee-saved registers changed: EBX 0x%08X ESI 0x%08X EDI 0x%08X\n",
                          probe.ebx, probe.esi, probe.edi);
            record->abi += text;
        }
#else
        (void)espModulo16;
        if (state) {
            fp_states::writeFpState(*state);
            record->before = fp_states::readFpState();
        }
        result = routine(block, indexTable, sumTable);
        if (state) {
            record->after = fp_states::readFpState();
            fp_states::resetFpState();
        }
#endif
        return result;
    }
};

struct Module {
    HMODULE handle = nullptr;
    Routine byName = nullptr;
    Routine byOrdinal = nullptr;
};

Module loadModule(const char *fileName)
{
    Module m;
    m.handle = LoadLibraryA(fileName);
    if (!m.handle) {
        std::printf("FAIL: LoadLibrary(\"%s\") failed, error %lu\n", fileName,
                    static_cast<unsigned long>(GetLastError()));
        std::exit(1);
    }
    m.byName = reinterpret_cast<Routine>(reinterpret_cast<void *>(GetProcAddress(m.handle, "subsetpick")));
    m.byOrdinal = reinterpret_cast<Routine>(reinterpret_cast<void *>(GetProcAddress(m.handle, MAKEINTRESOURCEA(1))));
    if (!m.byName || !m.byOrdinal) {
        std::printf("FAIL: GetProcAddress: by name %p, by ordinal 1 %p\n",
                    reinterpret_cast<void *>(m.byName), reinterpret_cast<void *>(m.byOrdinal));
        std::exit(1);
    }
    return m;
}

// Runs a table case and checks the outcome and the ABI; returns the outcome.
CallOutcome runChecked(Routine routine, const SelectionCase &c, uint32_t espModulo16, const std::string &label)
{
    CallRecord record;
    const CallOutcome out = selection_cases::runCase(CheckedCall{routine, espModulo16, nullptr, &record}, c);
    const std::string diff = selection_cases::differences(c, out);
    check(diff.empty(), label + " \"" + c.why + "\":\n" + diff);
    check(record.abi.empty(), label + " \"" + c.why + "\": " + record.abi);
    return out;
}

CallOutcome runOnBlock(const CheckedCall &call, const ItemBlock &block)
{
    return selection_cases::runOnBlock(call, block);
}

// The plain walk, compiled into this host from the library's sources, with
// the module's calling convention so that it goes through the same thunk.
int32_t SUBSETPICK_CALL referenceStdcall(ItemBlock *block, IndexTable *indexTable, SumTable *sumTable)
{
    return referenceSubsetpick(block, indexTable, sumTable);
}

uint64_t runSeed()
{
    const char *seed = std::getenv("SUBSETPICK_SEED");
    if (seed && *seed) {
        return std::strtoull(seed, nullptr, 0);
    }
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<uint64_t>(now.QuadPart) ^ (static_cast<uint64_t>(std::time(nullptr)) << 20);
}

// ---------------------------------------------------------------------------
// Groups

void groupExports(const Module &m, const char *fileName)
{
    check(m.byName == m.byOrdinal, "the name and ordinal 1 resolve to different addresses");
    // The export is undecorated and alone.
    const char *decorated[] = {"_subsetpick@12", "subsetpick@12", "_subsetpick"};
    for (const char *name : decorated) {
        check(GetProcAddress(m.handle, name) == nullptr, std::string("a decorated export exists: ") + name);
    }
    check(GetProcAddress(m.handle, MAKEINTRESOURCEA(2)) == nullptr, "something is exported at ordinal 2");

    // The module loaded is the one next to this program (the build's).
    char modulePath[MAX_PATH], exePath[MAX_PATH];
    GetModuleFileNameA(m.handle, modulePath, MAX_PATH);
    GetModuleFileNameA(nullptr, exePath, MAX_PATH);
    std::string moduleDir(modulePath), exeDir(exePath);
    moduleDir.resize(moduleDir.find_last_of("\\/") + 1);
    exeDir.resize(exeDir.find_last_of("\\/") + 1);
    std::printf("loaded %s\n", modulePath);
    check(lstrcmpiA(moduleDir.c_str(), exeDir.c_str()) == 0,
          std::string("loaded ") + modulePath + ", not the module beside " + exePath);

    // Thread notifications, straight to the module's entry point: both must
    // report success.  (Process attach succeeded, or LoadLibrary would have
    // failed; process detach follows with FreeLibrary below.)
    auto *dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(m.handle);
    auto *nt = reinterpret_cast<const IMAGE_NT_HEADERS *>(reinterpret_cast<const char *>(m.handle) + dos->e_lfanew);
    using Entry = BOOL(WINAPI *)(HINSTANCE, DWORD, LPVOID);
    auto entry = reinterpret_cast<Entry>(reinterpret_cast<uintptr_t>(m.handle) + nt->OptionalHeader.AddressOfEntryPoint);
    check(entry(m.handle, DLL_THREAD_ATTACH, nullptr) == TRUE, "entry routine: thread attach did not report success");
    check(entry(m.handle, DLL_THREAD_DETACH, nullptr) == TRUE, "entry routine: thread detach did not report success");

    // Unload and load again (process detach, then attach): the routine
    // still works, nothing survived from before.
    check(FreeLibrary(m.handle) != 0, "FreeLibrary failed");
    const Module again = loadModule(fileName);
    runChecked(again.byName, selection_cases::allCases()[3], 0, "after reloading");
}

void groupCases(const Module &m)
{
    int count = 0;
    for (const SelectionCase &c : selection_cases::allCases()) {
        g_activity = c.why;
        runChecked(m.byName, c, 0, "by name");
        runChecked(m.byOrdinal, c, 0, "by ordinal");
        ++count;
    }
    std::printf("%d worked cases, by name and by ordinal\n", count);
}

void groupMisaligned(const Module &m)
{
    for (uint32_t modulo : {4u, 8u, 12u, 0u}) {
        for (const SelectionCase &c : selection_cases::allCases()) {
            g_activity = c.why;
            runChecked(m.byName, c, modulo, "ESP " + std::to_string(modulo) + " modulo 16");
        }
    }
    std::printf("worked cases with ESP at 4, 8, 12 and 0 modulo 16\n");
}

void groupRandom(const Module &m, long count)
{
    const uint64_t seed = runSeed();
    std::printf("random: SUBSETPICK_SEED=%llu, %ld blocks\n", static_cast<unsigned long long>(seed), count);
    g_activity = "random blocks";
    int shownFailures = 0;
    long accepted = 0;
    for (long i = 0; i < count && shownFailures < 5; ++i) {
        const auto kind = static_cast<input_kinds::Kind>(i % input_kinds::kKindCount);
        input_kinds::Rng rng(input_kinds::streamSeed(seed, static_cast<uint64_t>(i)));
        const random_cases::GeneratedCase generated = random_cases::generate(kind, rng, false, 20);
        const ItemBlock &block = generated.block;
        const int n = generated.itemCount;
        CallRecord record;
        const CallOutcome dll = runOnBlock(CheckedCall{m.byName, 0, nullptr, &record}, block);
        CallRecord walkRecord;
        const CallOutcome walk = runOnBlock(CheckedCall{referenceStdcall, 0, nullptr, &walkRecord}, block);
        std::string diff = selection_cases::outcomeDifferences(dll, walk) + record.abi;
        if (!diff.empty()) {
            ++shownFailures;
            fail(std::string("block ") + std::to_string(i) + " (" + input_kinds::kindName(kind) + ", n " +
                 std::to_string(n) + "), SUBSETPICK_SEED=" + std::to_string(seed) + "\n" +
                 input_kinds::blockToText(block) + "\nhex: " + input_kinds::blockToHex(block) +
                 "\nmodule vs plain walk:\n" + diff);
        }
        accepted += walk.indexTable.rows[0][0] != 0 ? 1 : 0;
    }
    std::printf("random: %ld blocks, %ld with an acceptance\n", count, accepted);
}

std::string queryString(const std::vector<char> &info, const char *key)
{
    const std::string path = std::string("\\StringFileInfo\\041104b0\\") + key;
    void *value = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(info.data(), path.c_str(), &value, &length) || !value) {
        return "<missing>";
    }
    // length counts the terminating zero, where one is stored.
    return std::string(static_cast<const char *>(value));
}

void groupVersion(const char *fileName)
{
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string dllPath(path);
    dllPath.resize(dllPath.find_last_of("\\/") + 1);
    dllPath += fileName;

    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(dllPath.c_str(), &ignored);
    if (size == 0) {
        fail("GetFileVersionInfoSize(" + dllPath + ") found no version block");
        return;
    }
    std::vector<char> info(size);
    if (!GetFileVersionInfoA(dllPath.c_str(), 0, size, info.data())) {
        fail("GetFileVersionInfo failed");
        return;
    }

    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT fixedLength = 0;
    if (!VerQueryValueA(info.data(), "\\", reinterpret_cast<void **>(&fixed), &fixedLength) || !fixed ||
        fixedLength < sizeof(VS_FIXEDFILEINFO)) {
        fail("no fixed part in the version block");
        return;
    }
    const DWORD versionMS = (SUBSETPICK_EXPECT_MAJOR << 16) | SUBSETPICK_EXPECT_MINOR;
    const DWORD versionLS = (SUBSETPICK_EXPECT_PATCH << 16) | SUBSETPICK_EXPECT_TWEAK;
    struct Field {
        const char *name;
        DWORD got, want;
    };
    const Field fields[] = {
        {"signature", fixed->dwSignature, 0xFEEF04BDu},
        {"file version (high)", fixed->dwFileVersionMS, versionMS},
        {"file version (low)", fixed->dwFileVersionLS, versionLS},
        {"product version (high)", fixed->dwProductVersionMS, versionMS},
        {"product version (low)", fixed->dwProductVersionLS, versionLS},
        {"flags mask", fixed->dwFileFlagsMask, 0x3Fu},
        {"flags", fixed->dwFileFlags, 0u},
        {"operating system", fixed->dwFileOS, 0x40004u},
        {"file type", fixed->dwFileType, 2u},
        {"file subtype", fixed->dwFileSubtype, 0u},
        {"file date (high)", fixed->dwFileDateMS, 0u},
        {"file date (low)", fixed->dwFileDateLS, 0u},
    };
    for (const Field &f : fields) {
        char text[120];
        std::snprintf(text, sizeof text, "version block: %s is 0x%lX, expected 0x%lX", f.name,
                      static_cast<unsigned long>(f.got), static_cast<unsigned long>(f.want));
        check(f.got == f.want, text);
    }

    char versionText[64];
    std::snprintf(versionText, sizeof versionText, "%d, %d, %d, %d", SUBSETPICK_EXPECT_MAJOR,
                  SUBSETPICK_EXPECT_MINOR, SUBSETPICK_EXPECT_PATCH, SUBSETPICK_EXPECT_TWEAK);
    struct Text {
        const char *key;
        std::string want;
    };
    const Text texts[] = {
        {"Comments", SUBSETPICK_EXPECT_COMMENTS},
        {"CompanyName", SUBSETPICK_EXPECT_COMPANY},
        {"FileDescription", "subsetpick"},
        {"FileVersion", versionText},
        {"InternalName", "subsetpick"},
        {"LegalCopyright", SUBSETPICK_EXPECT_COPYRIGHT},
        {"OriginalFilename", "subsetpick.dll"},
        {"ProductName", "subsetpick"},
        {"ProductVersion", versionText},
    };
    for (const Text &t : texts) {
        const std::string got = queryString(info, t.key);
        check(got == t.want, std::string("version block: ") + t.key + " is \"" + got + "\", expected \"" +
                                 t.want + "\"");
        std::printf("  %-16s %s\n", t.key, got.c_str());
    }

    // Exactly one translation: Japanese, Unicode.
    WORD *translation = nullptr;
    UINT translationLength = 0;
    if (!VerQueryValueA(info.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void **>(&translation),
                        &translationLength) || !translation) {
        fail("version block: no VarFileInfo Translation");
        return;
    }
    check(translationLength == 4 && translation[0] == 0x0411 && translation[1] == 0x04B0,
          "version block: Translation is not exactly 0x0411, 0x04B0 (length " +
              std::to_string(translationLength) + ")");
    std::printf("version block: fixed part, nine strings and translation checked\n");
}

void groupHostile(const Module &m)
{
    // Each state: the table of worked cases (the input with both infinities
    // among them) and seeded random blocks, compared with the same calls in
    // the default state.  In the 32-bit module each state also meets a
    // stack aligned to 4 bytes only.
    const uint64_t seed = runSeed();
    constexpr int kRandomPerState = 150;
    std::printf("hostile: SUBSETPICK_SEED=%llu, %d random blocks per state\n",
                static_cast<unsigned long long>(seed), kRandomPerState);

    std::vector<ItemBlock> blocks;
    for (const SelectionCase &c : selection_cases::allCases()) {
        blocks.push_back(selection_cases::blockFor(c));
    }
    for (int i = 0; i < kRandomPerState; ++i) {
        input_kinds::Rng rng(input_kinds::streamSeed(seed, static_cast<uint64_t>(i)));
        const auto kind = static_cast<input_kinds::Kind>(i % input_kinds::kKindCount);
        blocks.push_back(random_cases::generate(kind, rng, false, 20).block);
    }
    std::vector<CallOutcome> expected;
    for (const ItemBlock &b : blocks) {
        CallRecord record;
        expected.push_back(runOnBlock(CheckedCall{m.byName, 0, nullptr, &record}, b));
    }

    const std::vector<uint32_t> alignments = kIs32Bit ? std::vector<uint32_t>{0, 4} : std::vector<uint32_t>{0};
    int calls = 0;
    for (const fp_states::HostileState &h : fp_states::hostileStates()) {
        g_activity = h.why;
        const fp_states::FpState state = fp_states::stateFor(h);
        for (uint32_t modulo : alignments) {
            int shown = 0;
            for (size_t i = 0; i < blocks.size() && shown < 3; ++i) {
                CallRecord record;
                const CallOutcome got = runOnBlock(CheckedCall{m.byName, modulo, &state, &record}, blocks[i]);
                ++calls;
                const std::string where = std::string("state \"") + h.why + "\", ESP " + std::to_string(modulo) +
                                          " modulo 16, block " + std::to_string(i) + ": " +
                                          input_kinds::blockToText(blocks[i]) + "\n";
                const std::string diff = selection_cases::outcomeDifferences(got, expected[i]);
                std::string problems;
                if (!diff.empty()) {
                    problems += "results differ from the default state:\n" + diff;
                }
                if (!(record.after == record.before)) {
                    problems += "caller's state changed: before " + fp_states::describe(record.before) +
                                ", after " + fp_states::describe(record.after) + "\n";
                }
                if (record.before.mxcsr != state.mxcsr ||
                    (record.before.x87Control | 0x40u) != (state.x87Control | 0x40u)) {
                    problems += "the host could not set the state: " + fp_states::describe(record.before) + "\n";
                }
                problems += record.abi;
                if (!problems.empty()) {
                    ++shown;
                    fail(where + problems);
                }
            }
        }
    }
    std::printf("hostile: %zu states, %d calls, no trap\n", fp_states::hostileStates().size(), calls);
}

constexpr size_t kSmallStackBytes = 96 * 1024;
constexpr unsigned char kStackPaint = 0xCD;

struct ThreadJob {
    Routine routine;
    std::vector<SelectionCase> cases;
    std::vector<std::string> problems;
    // Blocks of every input kind at 32 items, whose walk is too long to
    // run here: only the depth counts, and the answer on the block must
    // equal the answer on the thread's own stack.
    std::vector<ItemBlock> kindBlocks;
    std::vector<std::string> kindNames;
    size_t deepestKindUse = 0;
    std::string deepestKind;
    size_t reservedStack = 0;
    size_t deepestUse = 0;
    unsigned char *stackBottom = nullptr;  // kSmallStackBytes, an inaccessible page below
};

DWORD WINAPI smallStackThread(LPVOID arg)
{
    auto *job = static_cast<ThreadJob *>(arg);
    using Limits = VOID(WINAPI *)(PULONG_PTR, PULONG_PTR);
    auto limits = reinterpret_cast<Limits>(reinterpret_cast<void *>(
        GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetCurrentThreadStackLimits")));
    if (limits) {
        ULONG_PTR low = 0, high = 0;
        limits(&low, &high);
        job->reservedStack = high - low;
    }
    for (const SelectionCase &c : job->cases) {
        // The thread's own stack, as the host created it.
        CallRecord record;
        const CallOutcome onThread = selection_cases::runCase(CheckedCall{job->routine, 0, nullptr, &record}, c);
        std::string problems = selection_cases::differences(c, onThread) + record.abi;

        // The 96 KiB block: painted, used, and read back for the depth.
        std::memset(job->stackBottom, kStackPaint, kSmallStackBytes);
        const CallOutcome onBlock = selection_cases::runCase(
            [job](ItemBlock *b, IndexTable *i, SumTable *s) {
                return subsetpickCallOnStack(reinterpret_cast<void *>(job->routine), b, i, s,
                                             job->stackBottom + kSmallStackBytes);
            },
            c);
        problems += selection_cases::differences(c, onBlock);
        size_t untouched = 0;
        while (untouched < kSmallStackBytes && job->stackBottom[untouched] == kStackPaint) {
            ++untouched;
        }
        if (kSmallStackBytes - untouched > job->deepestUse) {
            job->deepestUse = kSmallStackBytes - untouched;
        }
        job->problems.push_back(problems);
    }
    for (size_t k = 0; k < job->kindBlocks.size(); ++k) {
        ItemBlock onThread = job->kindBlocks[k];
        IndexTable threadIndex;
        SumTable threadSums;
        const int32_t threadResult = job->routine(&onThread, &threadIndex, &threadSums);
        ItemBlock onBlock = job->kindBlocks[k];
        IndexTable blockIndex;
        SumTable blockSums;
        std::memset(job->stackBottom, kStackPaint, kSmallStackBytes);
        const int32_t blockResult =
            subsetpickCallOnStack(reinterpret_cast<void *>(job->routine), &onBlock, &blockIndex,
                                  &blockSums, job->stackBottom + kSmallStackBytes);
        size_t untouched = 0;
        while (untouched < kSmallStackBytes && job->stackBottom[untouched] == kStackPaint) {
            ++untouched;
        }
        if (kSmallStackBytes - untouched > job->deepestKindUse) {
            job->deepestKindUse = kSmallStackBytes - untouched;
            job->deepestKind = job->kindNames[k];
        }
        const bool same = threadResult == blockResult &&
                          std::memcmp(&onThread, &onBlock, sizeof onThread) == 0 &&
                          std::memcmp(&threadIndex, &blockIndex, sizeof threadIndex) == 0 &&
                          std::memcmp(&threadSums, &blockSums, sizeof threadSums) == 0;
        job->problems.push_back(same ? std::string()
                                     : "the answer on the 96 KiB block differs from the thread's: " +
                                           job->kindNames[k] + " " +
                                           input_kinds::blockToHex(job->kindBlocks[k]) + "\n");
    }
    return 0;
}

void groupSmallStack(const Module &m)
{
    ThreadJob job;
    job.routine = m.byName;
    // Thirty-two items that end quickly: sixteen 1s and sixteen -1s
    // interleaved, target 0 (the first zero total, word 2^16 + 1, stops the
    // walk); and the table's own 32-item cases.
    // The expected rows of a case come from the plain walk on this (large)
    // stack; every case here stops early, so the walk is quick.
    const auto withWalkAnswer = [](SelectionCase c) {
        CallRecord record;
        const CallOutcome walk = selection_cases::runCase(CheckedCall{referenceStdcall, 0, nullptr, &record}, c);
        for (int s = 0; s < SUBSETPICK_ROWS; ++s) {
            std::vector<int32_t> row;
            for (int p = 0; p < SUBSETPICK_ROW_ENTRIES && walk.indexTable.rows[s][p] != 0; ++p) {
                row.push_back(walk.indexTable.rows[s][p]);
            }
            if (!row.empty()) {
                c.rows.push_back(row);
            }
            c.totals.push_back(walk.sumTable.totals[s]);
        }
        return c;
    };
    SelectionCase balanced{"sixteen 1s and sixteen -1s interleaved, target 0", {}, 0.0f, {}, {}};
    for (int i = 0; i < SUBSETPICK_MAX_ITEMS; ++i) {
        balanced.items.push_back(i % 2 == 0 ? 1.0f : -1.0f);
    }
    job.cases.push_back(withWalkAnswer(balanced));
    // Thirty-two distinct amounts take the sorted low tables, the deepest
    // path; with a 1e-6 below 31 integers the tables serve the split-off
    // lowest item.  Every item fits, and five exact hits on 100 come within
    // the first 2^15 words.
    SelectionCase distinct{"1 to 32, target 100: the low tables", {}, 100.0f, {}, {}};
    SelectionCase split{"1e-6 and 1 to 31, target 100: the split-off lowest item", {1.0e-6f}, 100.0f, {}, {}};
    for (int i = 1; i <= 32; ++i) {
        distinct.items.push_back(static_cast<float>(i));
        if (i < 32) {
            split.items.push_back(static_cast<float>(i));
        }
    }
    job.cases.push_back(withWalkAnswer(distinct));
    job.cases.push_back(withWalkAnswer(split));
    for (const SelectionCase &c : selection_cases::allCases()) {
        if (c.items.size() == 32) {
            job.cases.push_back(c);
        }
    }

    for (int k = 0; k < input_kinds::kKindCount; ++k) {
        input_kinds::Rng rng(input_kinds::streamSeed(0x5EED5EEDull, static_cast<uint64_t>(32 * 10000 + k * 100)));
        job.kindBlocks.push_back(input_kinds::makeBlock(static_cast<input_kinds::Kind>(k), 32, rng));
        job.kindNames.push_back(input_kinds::kindName(static_cast<input_kinds::Kind>(k)));
    }

    // One page that faults below the 96 KiB: running off the end traps.
    const DWORD page = 4096;
    auto *region = static_cast<unsigned char *>(
        VirtualAlloc(nullptr, kSmallStackBytes + page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    DWORD oldProtect = 0;
    if (!region || !VirtualProtect(region, page, PAGE_NOACCESS, &oldProtect)) {
        fail("could not set up the 96 KiB stack block");
        return;
    }
    job.stackBottom = region + page;

    g_activity = "32 items on a 96 KiB stack";
    HANDLE thread = CreateThread(nullptr, kSmallStackBytes, smallStackThread, &job,
                                 STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (!thread) {
        fail("CreateThread with a 96 KiB stack failed");
        return;
    }
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    VirtualFree(region, 0, MEM_RELEASE);
    std::printf("small stack: thread reservation %zu bytes (Wine gives at least 1 MiB); "
                "the routine used at most %zu of its 96 KiB block; %zu cases\n",
                job.reservedStack, job.deepestUse, job.cases.size());
    std::printf("small stack: every kind at 32 items used at most %zu bytes (%s); %zu blocks\n",
                job.deepestKindUse, job.deepestKind.c_str(), job.kindBlocks.size());
    check(job.deepestUse > 0, "the calls on the 96 KiB block left no trace on it");
    // The promise to hosts: 64 KiB of the caller's stack, whatever the input.
    check(job.deepestKindUse > 0 && job.deepestKindUse <= 64 * 1024,
          "every kind at 32 items within 64 KiB of stack: " + std::to_string(job.deepestKindUse) +
              " bytes (" + job.deepestKind + ")");
    check(job.problems.size() == job.cases.size() + job.kindBlocks.size(),
          "the thread did not run every case");
    for (size_t i = 0; i < job.problems.size(); ++i) {
        const std::string what = i < job.cases.size() ? job.cases[i].why : job.kindNames[i - job.cases.size()];
        check(job.problems[i].empty(), "small stack \"" + what + "\":\n" + job.problems[i]);
    }
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::printf("usage: %s <dll file name> exports|cases|misaligned|random [n]|version|hostile|small-stack\n",
                    argv[0]);
        return 2;
    }
    const char *fileName = argv[1];
    const std::string group = argv[2];
    AddVectoredExceptionHandler(1, reportTrap);

    if (group == "version") {
        groupVersion(fileName);
    } else {
        const Module m = loadModule(fileName);
        if (group == "exports") {
            groupExports(m, fileName);
        } else if (group == "cases") {
            groupCases(m);
        } else if (group == "misaligned") {
            if (!kIs32Bit) {
                std::printf("misaligned: only the 32-bit module is called with a 4-byte aligned stack\n");
                return 2;
            }
            groupMisaligned(m);
        } else if (group == "random") {
            groupRandom(m, argc > 3 ? std::strtol(argv[3], nullptr, 0) : 3000);
        } else if (group == "hostile") {
            groupHostile(m);
        } else if (group == "small-stack") {
            groupSmallStack(m);
        } else {
            std::printf("unknown group %s\n", group.c_str());
            return 2;
        }
    }
    if (host_failures::count > 0) {
        std::printf("%d failures\n", host_failures::count);
        return 1;
    }
    std::printf("passed\n");
    return 0;
}
