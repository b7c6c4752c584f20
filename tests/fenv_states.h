// The caller's floating-point state through <cfenv>, on processors where
// the routine's guard saves and restores it that way (all but x86):
// rounding mode, sticky flags and, with glibc, enabled traps.  A target
// offers only some of these (WebAssembly: round to nearest, no flags), so
// the states are those the platform defines and accepts.  No test
// framework: the cross-built runner and the native state test share it.
#ifndef SUBSETPICK_FENV_STATES_H
#define SUBSETPICK_FENV_STATES_H

#include <cfenv>
#include <cstdio>
#include <string>
#include <vector>

namespace fenv_states {

#ifdef FE_ALL_EXCEPT
constexpr int kAllFlags = FE_ALL_EXCEPT;
#else
constexpr int kAllFlags = 0;
#endif

// Exceptions whose traps a host may enable: the routine's own arithmetic
// raises each (inexact on nearly every sum, invalid on inf + -inf).
constexpr int kTrappable = 0
#ifdef FE_INVALID
                           | FE_INVALID
#endif
#ifdef FE_DIVBYZERO
                           | FE_DIVBYZERO
#endif
#ifdef FE_OVERFLOW
                           | FE_OVERFLOW
#endif
#ifdef FE_INEXACT
                           | FE_INEXACT
#endif
    ;

struct FenvState {
    int rounding;
    int flags;  // sticky flags raised before the call
    int traps;  // exceptions that trap (glibc's feenableexcept)

    bool operator==(const FenvState &o) const
    {
        return rounding == o.rounding && flags == o.flags && traps == o.traps;
    }
};

struct HostState {
    const char *why;
    FenvState state;
};

inline std::string describe(const FenvState &s)
{
    char text[96];
    std::snprintf(text, sizeof text, "rounding 0x%X, flags 0x%X, traps 0x%X",
                  static_cast<unsigned>(s.rounding), static_cast<unsigned>(s.flags),
                  static_cast<unsigned>(s.traps));
    return text;
}

inline int enabledTraps()
{
#if defined(__GLIBC__) && defined(FE_ALL_EXCEPT)
    return fegetexcept() & FE_ALL_EXCEPT;
#else
    return 0;
#endif
}

inline FenvState readState()
{
    return {std::fegetround(), std::fetestexcept(kAllFlags), enabledTraps()};
}

inline void resetState()
{
#if defined(__GLIBC__) && defined(FE_ALL_EXCEPT)
    fedisableexcept(FE_ALL_EXCEPT);
#endif
    std::feclearexcept(kAllFlags);
    std::fesetround(FE_TONEAREST);
}

// Sets s; false if the platform refuses part of it (then the state is reset).
// Flags go in before traps, and no row raises a flag it traps, so that
// setting the state cannot trap by itself.
inline bool writeState(const FenvState &s)
{
    resetState();
    bool ok = std::fesetround(s.rounding) == 0;
    if (s.flags != 0) {
        ok = ok && std::feraiseexcept(s.flags) == 0 && std::fetestexcept(kAllFlags) == s.flags;
    }
#if defined(__GLIBC__) && defined(FE_ALL_EXCEPT)
    if (s.traps != 0) {
        ok = ok && feenableexcept(s.traps) != -1 && enabledTraps() == s.traps;
    }
#else
    ok = ok && s.traps == 0;
#endif
    if (!ok) {
        resetState();
    }
    return ok && readState() == s;
}

// Every state a host might call in, for what the platform defines.
inline std::vector<HostState> hostStates()
{
    std::vector<HostState> states;
    states.push_back({"default: round to nearest, no flags, no traps", {FE_TONEAREST, 0, 0}});
    if (kAllFlags != 0) {
        states.push_back({"every sticky flag already raised", {FE_TONEAREST, kAllFlags, 0}});
    }
#ifdef FE_UPWARD
    states.push_back({"round upward", {FE_UPWARD, 0, 0}});
#endif
#ifdef FE_DOWNWARD
    states.push_back({"round downward", {FE_DOWNWARD, 0, 0}});
#endif
#ifdef FE_TOWARDZERO
    states.push_back({"round toward zero, every flag raised", {FE_TOWARDZERO, kAllFlags, 0}});
#endif
    if (kTrappable != 0) {
        states.push_back({"traps on invalid, division by zero, overflow, inexact",
                          {FE_TONEAREST, 0, kTrappable}});
#ifdef FE_UPWARD
#ifdef FE_UNDERFLOW
        states.push_back({"round upward, traps on, underflow flag raised",
                          {FE_UPWARD, FE_UNDERFLOW, kTrappable}});
#endif
#endif
    }
    return states;
}

}  // namespace fenv_states

#endif
