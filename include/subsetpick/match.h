/*
 * subsetpick_match: which of these amounts make up this payment?
 *
 * Amounts are whole numbers of minor units (cents, or 1/10000 for callers
 * that hold Currency values); negatives are credit notes.  The routine
 * counts every combination whose total equals the target exactly (a 64-bit
 * count with a flag when it saturates), lists the first few of them in a
 * fixed order, lists the totals closest below the target when none is
 * exact, and reports combinations within a tolerance apart from the exact
 * ones.
 *
 * Unlike subsetpick, this routine allocates working memory, within a
 * ceiling the caller sets (256 MiB by default), and can fail: every failure
 * has its own code and message.  It keeps no state between calls and may be
 * called from several threads at once.  Usable from C and from C++.
 *
 * Order of every list of combinations: fewer amounts first; among
 * combinations of the same number of amounts, the one whose ascending list of
 * labels is lexicographically smaller comes first (equivalently: of two
 * different combinations of the same size, the one holding the smallest
 * label that only one of them holds).  Labels are 1-based positions in the
 * caller's order.  A combination holds at least one amount.
 */
#ifndef SUBSETPICK_MATCH_H
#define SUBSETPICK_MATCH_H

#include <stddef.h>
#include <stdint.h>

/* The Windows API convention on 32-bit Windows (VBA declares the routines
 * like system functions); the platform's default everywhere else. */
#if defined(_WIN32) && !defined(_WIN64)
#define SUBSETPICK_MATCH_CALL __stdcall
#else
#define SUBSETPICK_MATCH_CALL
#endif

/* Define SUBSETPICK_MATCH_STATIC when linking the static library on Windows. */
#if defined(SUBSETPICK_MATCH_STATIC)
#define SUBSETPICK_MATCH_API
#elif defined(_WIN32)
#if defined(SUBSETPICK_MATCH_BUILDING)
#define SUBSETPICK_MATCH_API __declspec(dllexport)
#else
#define SUBSETPICK_MATCH_API __declspec(dllimport)
#endif
#elif defined(__GNUC__)
#define SUBSETPICK_MATCH_API __attribute__((visibility("default")))
#else
#define SUBSETPICK_MATCH_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Sizes the routine accepts. */
#define SUBSETPICK_MATCH_MAX_AMOUNTS 10000
#define SUBSETPICK_MATCH_MAX_LIMIT 10000
#define SUBSETPICK_MATCH_DEFAULT_MEMORY (256u * 1024u * 1024u)

/* Return codes: 0 is success, every other value one failure. */
#define SUBSETPICK_MATCH_OK 0
#define SUBSETPICK_MATCH_E_ARGUMENT 1     /* null pointer, bad count or option */
#define SUBSETPICK_MATCH_E_TOO_MANY 2     /* more than SUBSETPICK_MATCH_MAX_AMOUNTS */
#define SUBSETPICK_MATCH_E_OVERFLOW 3     /* a sum could leave the signed 64-bit range */
#define SUBSETPICK_MATCH_E_MEMORY 4       /* the work needs more than the memory ceiling */
#define SUBSETPICK_MATCH_E_TIME 5         /* the time budget ran out */
#define SUBSETPICK_MATCH_E_CANCELLED 6    /* the caller's cancel flag was set */
#define SUBSETPICK_MATCH_E_NO_MEMORY 7    /* the system refused memory below the ceiling */
#define SUBSETPICK_MATCH_E_USAGE 8        /* the must-use / must-not-use array holds another value */

/* Per-amount usage, in the optional usage array. */
#define SUBSETPICK_MATCH_FREE 0
#define SUBSETPICK_MATCH_MUST_USE 1
#define SUBSETPICK_MATCH_MUST_NOT_USE 2

/* The lists of a result. */
#define SUBSETPICK_MATCH_LIST_EXACT 0     /* totals equal to the target */
#define SUBSETPICK_MATCH_LIST_CLOSEST 1   /* only when none is exact: closest totals below */
#define SUBSETPICK_MATCH_LIST_TOLERANCE 2 /* within the tolerance, not exact */

/* The method the routine chose (see the summary). */
#define SUBSETPICK_MATCH_METHOD_NONE 0    /* nothing to search: no free amounts in reach */
#define SUBSETPICK_MATCH_METHOD_SUMS 1    /* counting over the range of reachable sums */
#define SUBSETPICK_MATCH_METHOD_HALVES 2  /* the two halves' sums met in the middle */

/* Options.  Fill with subsetpick_match_defaults, then change what you need.
 * The 64-bit fields come first so that the layout is the same whatever the
 * caller's packing (VBA, C#, Python ctypes). */
typedef struct SubsetpickMatchOptions {
    int64_t tolerance;      /* >= 0, in minor units; 0 = exact only (default) */
    uint64_t memory_limit;  /* ceiling on working memory, bytes; default 256 MiB */
    int32_t limit;          /* most rows per list, 0..SUBSETPICK_MATCH_MAX_LIMIT; default 10 */
    int32_t min_items;      /* fewest amounts in a combination, >= 1; default 1 */
    int32_t max_items;      /* most amounts, >= min_items; 0 = no bound (default) */
    int32_t time_limit_ms;  /* >= 0; 0 = no time budget (default) */
    const uint8_t *usage;   /* NULL (default) or one SUBSETPICK_MATCH_FREE / MUST_USE /
                               MUST_NOT_USE per amount */
    volatile int32_t *cancel; /* NULL (default) or a flag that another thread may set
                                 non-zero; polled every few milliseconds */
} SubsetpickMatchOptions;

/* What a result holds besides its rows. */
typedef struct SubsetpickMatchSummary {
    uint64_t exact_count;     /* combinations whose total equals the target */
    uint64_t tolerance_count; /* combinations within the tolerance, not exact */
    int32_t exact_saturated;  /* 1: the true count is 2^64-1 or more */
    int32_t tolerance_saturated;
    int32_t exact_rows;       /* rows in each list */
    int32_t closest_rows;
    int32_t tolerance_rows;
    int32_t method;           /* SUBSETPICK_MATCH_METHOD_* */
} SubsetpickMatchSummary;

typedef struct SubsetpickMatchResult SubsetpickMatchResult;

SUBSETPICK_MATCH_API void SUBSETPICK_MATCH_CALL
subsetpick_match_defaults(SubsetpickMatchOptions *options);

/* Searches amounts[0..count-1] for target.  options may be NULL (defaults).
 * On success returns SUBSETPICK_MATCH_OK and stores a result in *result,
 * which the caller releases with subsetpick_match_free.  On failure returns
 * the code and stores NULL.  Before any work, the routine refuses
 * (SUBSETPICK_MATCH_E_OVERFLOW) amounts whose positive or negative parts add
 * up beyond the signed 64-bit range, or whose spread (positive part minus
 * negative part) does, or a target plus or minus the tolerance that does. */
SUBSETPICK_MATCH_API int32_t SUBSETPICK_MATCH_CALL
subsetpick_match(const int64_t *amounts, int32_t count, int64_t target,
                 const SubsetpickMatchOptions *options, SubsetpickMatchResult **result);

/* Copies the summary of result into *summary.  Returns 0, or
 * SUBSETPICK_MATCH_E_ARGUMENT for a null pointer. */
SUBSETPICK_MATCH_API int32_t SUBSETPICK_MATCH_CALL
subsetpick_match_summary(const SubsetpickMatchResult *result, SubsetpickMatchSummary *summary);

/* Row `row` (0-based) of list `list`: stores its total in *total (if not
 * NULL), copies up to `capacity` labels, ascending, into labels (may be NULL
 * when capacity is 0) and returns the number of labels the row holds (which
 * may exceed capacity).  Returns -1 for a list or row that does not exist. */
SUBSETPICK_MATCH_API int32_t SUBSETPICK_MATCH_CALL
subsetpick_match_row(const SubsetpickMatchResult *result, int32_t list, int32_t row,
                     int32_t *labels, int32_t capacity, int64_t *total);

SUBSETPICK_MATCH_API void SUBSETPICK_MATCH_CALL subsetpick_match_free(SubsetpickMatchResult *result);

/* A short English text for a return code (never NULL). */
SUBSETPICK_MATCH_API const char *SUBSETPICK_MATCH_CALL subsetpick_match_message(int32_t code);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* SUBSETPICK_MATCH_H */
