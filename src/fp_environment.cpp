#include "fp_environment.h"

namespace subsetpick_detail {

#if SUBSETPICK_FP_X86

// Plain GCC-style inline assembly: GCC, Clang and both MinGW-w64 compilers
// accept it, and it needs no -msse flag to build.

void enterNumberState(CallerFpState *saved)
{
    __asm__ __volatile__("stmxcsr %0" : "=m"(saved->mxcsr) : : "memory");
    // fnstenv stores the whole x87 environment (control, status with its
    // sticky flags, tags) and then masks every x87 exception.  It must be
    // the no-wait form: a caller may arrive with an x87 exception pending,
    // and the waiting form would deliver it here.  fnclex then drops the
    // caller's flags, so the routine starts clean and nothing of the
    // caller's is left for a waiting instruction (fldcw) to report.
    __asm__ __volatile__("fnstenv %0\n\tfnclex" : "=m"(saved->x87) : : "memory");
    const uint16_t control = kNumberX87Control;
    __asm__ __volatile__("fldcw %0" : : "m"(control) : "memory");
    // Loading MXCSR never traps, whatever flags and masks it holds.
    const uint32_t mxcsr = kNumberMxcsr;
    __asm__ __volatile__("ldmxcsr %0" : : "m"(mxcsr) : "memory");
}

void leaveNumberState(const CallerFpState &saved)
{
    // The caller's own values, flags included; the flags the routine raised
    // go with the environment they were raised in.  fldenv does not report
    // exceptions itself: a caller who had one pending meets it at its own
    // next x87 instruction, exactly as without the call.
    __asm__ __volatile__("fldenv %0" : : "m"(saved.x87) : "memory");
    __asm__ __volatile__("ldmxcsr %0" : : "m"(saved.mxcsr) : "memory");
}

#else

// Other processors (AArch64 among them): the default environment is round to
// nearest with flush-to-zero off and traps disabled, and fenv_t holds both
// the control and the status register, so the caller's flags come back
// exactly too.
void enterNumberState(CallerFpState *saved)
{
    std::fegetenv(&saved->env);
    std::fesetenv(FE_DFL_ENV);
}

void leaveNumberState(const CallerFpState &saved)
{
    std::fesetenv(&saved.env);
}

#endif

}  // namespace subsetpick_detail
