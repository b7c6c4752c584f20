// Marks the functions that must stay out of line: the table levels of the
// recursive searches, whose frames would otherwise be folded into every
// level of the recursion and break the stack bound.
#ifndef SUBSETPICK_SEARCH_NOINLINE_H
#define SUBSETPICK_SEARCH_NOINLINE_H

#if defined(__GNUC__) || defined(__clang__)
#define SUBSETPICK_NOINLINE __attribute__((noinline))
#elif defined(_MSC_VER)
#define SUBSETPICK_NOINLINE __declspec(noinline)
#else
#define SUBSETPICK_NOINLINE
#endif

#endif
