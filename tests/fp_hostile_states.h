// Floating-point states that host programs call in, and the means to set and
// read them.  Shared by the native tests and the Windows test host (x86 and
// x86-64, GCC or Clang, MinGW-w64 included), so it uses no test framework.
#ifndef SUBSETPICK_FP_HOSTILE_STATES_H
#define SUBSETPICK_FP_HOSTILE_STATES_H

#if (defined(__GNUC__) || defined(__clang__)) && (defined(__i386__) || defined(__x86_64__))
#define SUBSETPICK_TEST_FP_X86 1

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace fp_states {

// MXCSR: flags 0x3F (IE DE ZE OE UE PE), DAZ 0x40, masks 0x1F80, rounding
// 0x6000 (0x2000 down, 0x4000 up, 0x6000 toward zero), FTZ 0x8000.
constexpr uint32_t kMxcsrDefault = 0x1F80u;
// x87 control word: masks 0x3F, precision 0x300 (0x000 = 24 bits,
// 0x200 = 53, 0x300 = 64), rounding 0xC00 (0x400 down, 0x800 up, 0xC00 zero).
constexpr uint16_t kX87ControlDefault = 0x037Fu;

struct FpState {
    uint32_t mxcsr;
    uint16_t x87Control;
    uint16_t x87Status;  // sticky flags 0x3F, stack fault 0x40, error summary 0x80, TOP, busy
};

inline bool operator==(const FpState &a, const FpState &b)
{
    return a.mxcsr == b.mxcsr && a.x87Control == b.x87Control && a.x87Status == b.x87Status;
}

inline std::string describe(const FpState &s)
{
    char text[96];
    std::snprintf(text, sizeof text, "MXCSR 0x%04X, x87 control 0x%04X, x87 status 0x%04X",
                  static_cast<unsigned>(s.mxcsr), static_cast<unsigned>(s.x87Control),
                  static_cast<unsigned>(s.x87Status));
    return text;
}

// Reads without changing anything (fnstenv would mask the x87 exceptions, so
// the words are stored one by one).
inline FpState readFpState()
{
    FpState s;
    __asm__ __volatile__("stmxcsr %0" : "=m"(s.mxcsr) : : "memory");
    __asm__ __volatile__("fnstcw %0" : "=m"(s.x87Control) : : "memory");
    __asm__ __volatile__("fnstsw %0" : "=m"(s.x87Status) : : "memory");
    return s;
}

// Sets MXCSR, the x87 control word and the x87 sticky flags.  The flags go in
// through the saved environment (there is no instruction that sets them); a
// flag whose exception the control word unmasks would make the next x87
// instruction trap, so the states below only set flags of masked exceptions.
inline void writeFpState(const FpState &s)
{
    uint32_t env[7];
    __asm__ __volatile__("fnstenv %0" : "=m"(env) : : "memory");
    env[0] = (env[0] & 0xFFFF0000u) | s.x87Control;
    env[1] = (env[1] & 0xFFFFFF00u) | (s.x87Status & 0x00FFu);
    __asm__ __volatile__("fldenv %0" : : "m"(env) : "memory");
    __asm__ __volatile__("ldmxcsr %0" : : "m"(s.mxcsr) : "memory");
}

// Back to what the C run time starts with, every flag cleared.
inline void resetFpState()
{
    const uint32_t mxcsr = kMxcsrDefault;
    const uint16_t control = kX87ControlDefault;
    __asm__ __volatile__("fnclex\n\tfldcw %0\n\tldmxcsr %1" : : "m"(control), "m"(mxcsr) : "memory");
}

struct HostileState {
    const char *why;
    uint32_t mxcsr;          // flags included: they must survive the call
    uint16_t x87Control;
    uint16_t x87StickyFlags;  // only flags the control word masks
};

inline const std::vector<HostileState> &hostileStates()
{
    static const std::vector<HostileState> states = {
        {"round up", 0x5F80u, 0x0B7Fu, 0},
        {"round down", 0x3F80u, 0x077Fu, 0},
        {"round toward zero", 0x7F80u, 0x0F7Fu, 0},
        {"flush-to-zero and denormals-are-zero", 0x9FC0u, 0x037Fu, 0},
        {"invalid unmasked (SSE)", 0x1F00u, 0x037Fu, 0},
        {"divide-by-zero unmasked (SSE)", 0x1D80u, 0x037Fu, 0},
        {"overflow unmasked (SSE)", 0x1B80u, 0x037Fu, 0},
        {"underflow unmasked (SSE)", 0x1780u, 0x037Fu, 0},
        {"inexact unmasked (SSE)", 0x0F80u, 0x037Fu, 0},
        {"denormal operand unmasked (SSE)", 0x1E80u, 0x037Fu, 0},
        {"invalid unmasked (x87)", 0x1F80u, 0x037Eu, 0},
        {"divide-by-zero and overflow unmasked (x87)", 0x1F80u, 0x0373u, 0},
        {"every x87 exception unmasked", 0x1F80u, 0x0340u, 0},
        {"x87 at 24-bit precision", 0x1F80u, 0x007Fu, 0},
        {"x87 at 53-bit precision, as Windows starts", 0x1F80u, 0x027Fu, 0},
        // Delphi's 0x1332 (invalid, divide-by-zero, overflow unmasked); bit 6 is
        // reserved and always reads back as 1.
        {"Delphi and Free Pascal defaults", 0x1900u, 0x1372u, 0},
        {"sticky flags already set, all masked", 0x1FBFu, 0x037Fu, 0x003Fu},
        {"flags set, the rest unmasked", 0x1821u, 0x0361u, 0x0021u},
        {"everything at once: toward zero, FTZ+DAZ, all unmasked, 24-bit", 0xE040u, 0x0C40u, 0},
        {"up, FTZ only, inexact flag set, x87 down at 24-bit", 0xDFA0u, 0x047Fu, 0x0020u},
    };
    return states;
}

inline FpState stateFor(const HostileState &h)
{
    return FpState{h.mxcsr, h.x87Control, h.x87StickyFlags};
}

}  // namespace fp_states

#else
#define SUBSETPICK_TEST_FP_X86 0
#endif

#endif
