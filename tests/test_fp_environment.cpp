// The caller's floating-point state: every hostile state gives the
// default-state results bit for bit, raises no signal, and is exactly what
// the caller finds after the call.
#include "fp_hostile_states.h"
#include "row_test_name.h"
#include "selection.h"
#include "selection_harness.h"

#include <gtest/gtest.h>

#include <csetjmp>
#include <csignal>
#include <cstring>

#if SUBSETPICK_TEST_FP_X86

namespace {

using fp_states::FpState;

using selection_cases::CallOutcome;
using selection_cases::SelectionCase;

// A SIGFPE inside the call jumps back here instead of killing the test run;
// returning from the handler would rerun the trapping instruction forever.
sigjmp_buf trapReturn;
volatile sig_atomic_t trapCode = 0;

void onTrap(int, siginfo_t *info, void *)
{
    trapCode = info->si_code == 0 ? -1 : info->si_code;
    siglongjmp(trapReturn, 1);
}

class TrapCatcher {
public:
    TrapCatcher()
    {
        struct sigaction action;
        std::memset(&action, 0, sizeof action);
        action.sa_sigaction = onTrap;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        sigaction(SIGFPE, &action, &previous_);
    }
    ~TrapCatcher() { sigaction(SIGFPE, &previous_, nullptr); }

private:
    struct sigaction previous_;
};

using Routine = int32_t (*)(ItemBlock *, IndexTable *, SumTable *);

struct HostileCall {
    CallOutcome outcome;
    FpState before{};
    FpState after{};
    int trap = 0;  // si_code of the SIGFPE, 0 when none
};

// Everything the case needs is built in the default state; between setting
// the hostile state and reading it back only the routine runs.
HostileCall callIn(const FpState &state, Routine routine, const ItemBlock &block)
{
    HostileCall call;
    call.outcome.block = block;
    std::memset(&call.outcome.indexTable, 0xA5, sizeof call.outcome.indexTable);
    std::memset(&call.outcome.sumTable, 0xA5, sizeof call.outcome.sumTable);
    const TrapCatcher catcher;
    trapCode = 0;
    if (sigsetjmp(trapReturn, 1) == 0) {
        fp_states::writeFpState(state);
        call.before = fp_states::readFpState();
        call.outcome.result = routine(&call.outcome.block, &call.outcome.indexTable,
                                      &call.outcome.sumTable);
        call.after = fp_states::readFpState();
    }
    fp_states::resetFpState();
    call.trap = trapCode;
    return call;
}

CallOutcome callInDefaultState(Routine routine, const ItemBlock &block)
{
    fp_states::resetFpState();
    return selection_cases::runOnBlock(routine, block);
}

int32_t library(ItemBlock *b, IndexTable *i, SumTable *s) { return subsetpick(b, i, s); }

// The routine's phases without the guard, to show that the states matter.
int32_t unguarded(ItemBlock *b, IndexTable *i, SumTable *s)
{
    return subsetpick_detail::selectSubsets(b, i, s, subsetpick_detail::SearchMethod::Fast);
}

ItemBlock blockFromBits(const std::vector<uint32_t> &items, uint32_t target)
{
    ItemBlock block;
    for (int i = 0; i < SUBSETPICK_MAX_ITEMS; ++i) {
        block.items[i] = selection_cases::junkAfterItems(i);
    }
    std::memcpy(block.items, items.data(), items.size() * sizeof(uint32_t));
    std::memcpy(&block.target, &target, sizeof target);
    return block;
}

// Inputs beyond the shared table that only matter to the floating-point
// state: signalling NaNs (which raise invalid wherever an x87 load or an
// SSE compare meets them) and values whose arithmetic raises every flag.
struct BitsCase {
    const char *why;
    std::vector<uint32_t> items;
    uint32_t target;
};

const std::vector<BitsCase> &bitsCases()
{
    static const std::vector<BitsCase> cases = {
        // The shared table has the usual signalling NaN; these are the
        // extremes: sign bit set, and the smallest payload.
        {"negative signalling NaN target", {0x3F800000u, 0x40000000u, 0}, 0xFF800001u},
        {"signalling NaN with payload 1 ends the list",
         {0x41F00000u, 0x41200000u, 0x7F800001u, 0x3F800000u}, 0x42480000u},
        {"largest floats: the totals overflow single precision",
         {0x7F7FFFFFu, 0x7F7FFFFFu, 0x7F7FFFFFu, 0}, 0x7F800000u},
        {"smallest subnormals beside 1: inexact and denormal operands",
         {0x00000001u, 0x3F800000u, 0x00000003u, 0x80000002u, 0}, 0x3F800000u},
    };
    return cases;
}

struct Input {
    std::string why;
    ItemBlock block;
    const SelectionCase *expected;  // null for the bit-pattern inputs
};

std::vector<Input> allInputs()
{
    std::vector<Input> inputs;
    for (const SelectionCase &c : selection_cases::allCases()) {
        inputs.push_back({c.why, selection_cases::blockFor(c), &c});
    }
    for (const BitsCase &c : bitsCases()) {
        inputs.push_back({c.why, blockFromBits(c.items, c.target), nullptr});
    }
    return inputs;
}

class InHostileState : public ::testing::TestWithParam<fp_states::HostileState> {};

TEST_P(InHostileState, SameResultsNoTrapStateKept)
{
    const fp_states::HostileState &h = GetParam();
    const FpState state = fp_states::stateFor(h);
    for (const Input &in : allInputs()) {
        SCOPED_TRACE(in.why);
        const CallOutcome want = callInDefaultState(library, in.block);
        if (in.expected != nullptr) {
            ASSERT_EQ("", selection_cases::differences(*in.expected, want));
        }
        const HostileCall got = callIn(state, library, in.block);
        ASSERT_EQ(0, got.trap) << "SIGFPE, si_code " << got.trap;
        FpState set = got.before;
        set.x87Status &= 0x00FFu;  // TOP and condition codes are not ours to set
        EXPECT_EQ(fp_states::describe(state), fp_states::describe(set))
            << "the test could not set the state";
        EXPECT_EQ(fp_states::describe(got.before), fp_states::describe(got.after));
        EXPECT_EQ("", selection_cases::outcomeDifferences(want, got.outcome));
    }
}

std::string stateName(const ::testing::TestParamInfo<fp_states::HostileState> &info)
{
    return rowTestName(info.index, info.param.why);
}

INSTANTIATE_TEST_SUITE_P(Table, InHostileState, ::testing::ValuesIn(fp_states::hostileStates()),
                         stateName);

const SelectionCase &sharedCase(const char *why)
{
    for (const SelectionCase &c : selection_cases::allCases()) {
        if (std::strcmp(c.why, why) == 0) {
            return c;
        }
    }
    throw std::runtime_error(std::string("no shared case: ") + why);
}

// Without the guard the same states change results or trap: proof that the
// table above exercises something and that a trap would be seen.
TEST(HostileStateWithoutGuard, ChangesResultsOrTraps)
{
    struct Row {
        const char *why;
        FpState state;
        const char *caseWhy;
        bool traps;  // otherwise the results differ
    };
    const Row rows[] = {
        {"rounding up keeps the remainder 100000003 as 100000008, so word 2 gets in",
         {0x5F80u, 0x037Fu, 0}, "stored remainder rounds: word 2 rejected", false},
        {"denormals-are-zero reads the subnormal items as zero",
         {0x9FC0u, 0x037Fu, 0}, "subnormals are not flushed", false},
        {"invalid unmasked: +inf + -inf traps", {0x1F00u, 0x037Fu, 0},
         "both infinities: NaN totals accepted", true},
        {"inexact unmasked: 0.1 + 0.2 in double traps", {0x0F80u, 0x037Fu, 0},
         "tenths: 0.7 is out of reach in double", true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.why);
        const SelectionCase &c = sharedCase(row.caseWhy);
        const HostileCall got = callIn(row.state, unguarded, selection_cases::blockFor(c));
        if (row.traps) {
            EXPECT_NE(0, got.trap);
        } else {
            EXPECT_EQ(0, got.trap);
            EXPECT_NE("", selection_cases::differences(c, got.outcome));
        }
    }
}

#if defined(__x86_64__)
// A host may call with an x87 exception pending: its flag set, unmasked, and
// the error summary raised.  The next waiting x87 instruction would trap, so
// the guard must save and mask with no-wait instructions only, and hand the
// exception back still pending.  Only on x86-64, where nothing between
// setting the state and reading it back (the routine's arithmetic included)
// uses the x87.
TEST(PendingX87Exception, NeitherRaisedNorLost)
{
    const FpState pending{0x1F80u, 0x037Eu, 0x0081u};  // invalid pending
    for (const SelectionCase &c : selection_cases::allCases()) {
        SCOPED_TRACE(c.why);
        const ItemBlock block = selection_cases::blockFor(c);
        const CallOutcome want = callInDefaultState(library, block);
        const HostileCall got = callIn(pending, library, block);
        ASSERT_EQ(0, got.trap) << "SIGFPE, si_code " << got.trap;
        EXPECT_EQ(0x0081u, got.before.x87Status & 0x00FFu) << "the test could not set the state";
        EXPECT_EQ(fp_states::describe(got.before), fp_states::describe(got.after));
        EXPECT_EQ("", selection_cases::outcomeDifferences(want, got.outcome));
    }
}
#endif

// The signalling NaN never reaches the caller's arrays in quiet form: the
// target and the terminator are left as the caller's bits.
TEST(SignallingNaN, LeftAsTheCallersBits)
{
    for (const BitsCase &c : bitsCases()) {
        SCOPED_TRACE(c.why);
        const ItemBlock block = blockFromBits(c.items, c.target);
        const HostileCall got = callIn({0x1F00u, 0x037Eu, 0}, library, block);
        ASSERT_EQ(0, got.trap);
        uint32_t target;
        std::memcpy(&target, &got.outcome.block.target, sizeof target);
        EXPECT_EQ(c.target, target);
        // Everything from the value that ended the list onwards is untouched.
        size_t end = 0;
        while (end < c.items.size() && (c.items[end] & 0x7FFFFFFFu) != 0 &&
               (c.items[end] & 0x7FFFFFFFu) <= 0x7F800000u) {
            ++end;
        }
        for (size_t i = end; i < SUBSETPICK_MAX_ITEMS; ++i) {
            EXPECT_EQ(0, std::memcmp(&block.items[i], &got.outcome.block.items[i], 4)) << "item " << i;
        }
    }
}

}  // namespace

#else

TEST(InHostileState, NotX86)
{
    GTEST_SKIP() << "the hostile-state table sets x86 registers";
}

#endif
