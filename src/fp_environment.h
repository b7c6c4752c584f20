// The floating-point state a call runs in.
//
// Hosts change the processor's floating-point state: another rounding mode,
// flush-to-zero and denormals-are-zero, the x87 at 24-bit precision, and
// exceptions unmasked (Delphi and Free Pascal programs run that way by
// default).  The routine's results must not depend on any of it, and the
// routine must neither trap nor leave the host's state changed.  So the
// export saves the caller's state, runs in the one state the arithmetic is
// written for, and puts the caller's state back exactly, sticky flags
// included, discarding whatever flags the routine itself raised.
#ifndef SUBSETPICK_FP_ENVIRONMENT_H
#define SUBSETPICK_FP_ENVIRONMENT_H

#include <cstdint>

#if (defined(__GNUC__) || defined(__clang__)) && (defined(__i386__) || defined(__x86_64__))
#define SUBSETPICK_FP_X86 1
#else
#define SUBSETPICK_FP_X86 0
#include <cfenv>
#endif

namespace subsetpick_detail {

#if SUBSETPICK_FP_X86
// MXCSR while the routine runs: every exception masked, round to nearest,
// no flush-to-zero, no denormals-are-zero, no flags.
constexpr uint32_t kNumberMxcsr = 0x1F80u;
// x87 control word while the routine runs: every exception masked, 64-bit
// precision, round to nearest.  The routine does its arithmetic in SSE2,
// but on 32-bit x86 a float or double returned from a function travels in
// st(0), and loading a signalling NaN there raises invalid.
constexpr uint16_t kNumberX87Control = 0x037Fu;

// What fnstenv stores in 32-bit protected-mode format (also in 64-bit mode).
struct X87Environment {
    uint32_t words[7];  // control, status, tag, then instruction/operand pointers
};

struct CallerFpState {
    uint32_t mxcsr;
    X87Environment x87;
};
#else
struct CallerFpState {
    std::fenv_t env;
};
#endif

// Saves the caller's state into *saved and sets the routine's.
void enterNumberState(CallerFpState *saved);

// Puts back exactly what enterNumberState saved.
void leaveNumberState(const CallerFpState &saved);

// Scope guard for one call.  Its two halves live in their own translation
// unit, so the compiler treats them as opaque calls and cannot move the
// routine's memory accesses across them.
class NumberStateScope {
public:
    NumberStateScope() { enterNumberState(&saved_); }
    ~NumberStateScope() { leaveNumberState(saved_); }
    NumberStateScope(const NumberStateScope &) = delete;
    NumberStateScope &operator=(const NumberStateScope &) = delete;

private:
    CallerFpState saved_;
};

}  // namespace subsetpick_detail

#endif
