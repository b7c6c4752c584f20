// Refuses to compile where double arithmetic would not be plain IEEE double.
//
// The search compares sums that differ in their last bit, so each addition
// and subtraction must round once, to double.  On 32-bit x86 without SSE2
// maths the compiler keeps intermediates in the x87's 80-bit registers and
// rounds them only when it spills: the answers then change with register
// pressure (wrong rows), and an early-stop bound that never quite meets can
// make one call run for minutes.  The project's CMake files set the flags;
// this stops a build made any other way.
#ifndef SUBSETPICK_PLAIN_DOUBLE_ARITHMETIC_H
#define SUBSETPICK_PLAIN_DOUBLE_ARITHMETIC_H

#include <cfloat>

// MinGW's headers define _M_IX86 too, so MSVC's own test asks for _MSC_VER.
#if (defined(__i386__) && !defined(__x86_64__) && !defined(__SSE2_MATH__)) || \
    (defined(_MSC_VER) && defined(_M_IX86) && (!defined(_M_IX86_FP) || _M_IX86_FP < 2))
#error "32-bit x86 without SSE2 arithmetic: add -msse2 -mfpmath=sse (GCC, Clang) or /arch:SSE2 (MSVC)"
#elif !defined(FLT_EVAL_METHOD) || FLT_EVAL_METHOD != 0
#error "float and double are evaluated in a wider type here (FLT_EVAL_METHOD != 0): on x86 add -msse2 -mfpmath=sse"
#endif

#endif
