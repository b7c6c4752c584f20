/*
 * subsetpick: choose combinations of up to 32 amounts whose total comes as
 * close as possible to a target without exceeding it.
 *
 * One routine, three caller-owned arrays, no state, no allocation, no
 * errors: every call returns 1.  Usable from C and from C++.
 */
#ifndef SUBSETPICK_H
#define SUBSETPICK_H

#include <stddef.h>
#include <stdint.h>

/* Calling convention: the Windows API one (callee pops its 12 bytes of
 * arguments) on 32-bit Windows, where hosts declare the routine like a system
 * function; the platform's default everywhere else. */
#if defined(_WIN32) && !defined(_WIN64)
#define SUBSETPICK_CALL __stdcall
#else
#define SUBSETPICK_CALL
#endif

/* Symbol visibility: only subsetpick leaves the shared library.  Define
 * SUBSETPICK_STATIC when linking the static library on Windows. */
#if defined(SUBSETPICK_STATIC)
#define SUBSETPICK_API
#elif defined(_WIN32)
#if defined(SUBSETPICK_BUILDING)
#define SUBSETPICK_API __declspec(dllexport)
#else
#define SUBSETPICK_API __declspec(dllimport)
#endif
#elif defined(__GNUC__)
#define SUBSETPICK_API __attribute__((visibility("default")))
#else
#define SUBSETPICK_API
#endif

#ifdef __cplusplus
#define SUBSETPICK_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
#else
#define SUBSETPICK_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The fixed sizes of the three records, for callers that hold plain arrays
 * (and for loops over the records): */
#define SUBSETPICK_MAX_ITEMS 32     /* amounts a call can take */
#define SUBSETPICK_BLOCK_LENGTH 33  /* floats in an ItemBlock: the amounts, then the target */
#define SUBSETPICK_TARGET_INDEX 32  /* where the target sits, however few amounts there are */
#define SUBSETPICK_ROWS 5           /* result rows (and totals), row 0 the closest */
#define SUBSETPICK_ROW_ENTRIES 32   /* positions in one row, zeros after the chosen ones */
#define SUBSETPICK_INDEX_ENTRIES 160 /* int32 slots in an IndexTable: rows times entries */

/* In: the amounts in items[0..31], ended by the first 0 (or -0) or NaN, or
 * after all 32; the target always at index 32, however few amounts there
 * are.  Out: the amounts before the terminator are left sorted ascending;
 * the terminator, everything after it and the target are left as they were. */
typedef struct ItemBlock {
    float items[SUBSETPICK_MAX_ITEMS];
    float target;
} ItemBlock;

/* Out, written in full: five rows, row 0 the closest combination found.
 * Each row holds the 1-based positions of the chosen amounts in the order the
 * caller passed them (before the sort), ascending, then zeros up to entry
 * 31.  A row of zeros means no combination. */
typedef struct IndexTable {
    int32_t rows[SUBSETPICK_ROWS][SUBSETPICK_ROW_ENTRIES];
} IndexTable;

/* Out, written in full: totals[s] is the total of row s, rounded to single
 * precision; +0.0 for an empty row. */
typedef struct SumTable {
    float totals[SUBSETPICK_ROWS];
} SumTable;

SUBSETPICK_STATIC_ASSERT(sizeof(float) == 4, "float must be IEEE-754 single precision");
/* The layouts are fixed by the calling hosts, so the sizes are checked in
 * bytes as well as through the names. */
SUBSETPICK_STATIC_ASSERT(sizeof(ItemBlock) == 132, "ItemBlock is 33 floats");
SUBSETPICK_STATIC_ASSERT(sizeof(ItemBlock) == SUBSETPICK_BLOCK_LENGTH * sizeof(float),
                         "ItemBlock is the amounts and the target, nothing else");
SUBSETPICK_STATIC_ASSERT(offsetof(ItemBlock, target) == 128, "target sits at index 32");
SUBSETPICK_STATIC_ASSERT(offsetof(ItemBlock, target) == SUBSETPICK_TARGET_INDEX * sizeof(float),
                         "target sits after all the amounts");
SUBSETPICK_STATIC_ASSERT(sizeof(IndexTable) == 640, "IndexTable is 160 int32 entries");
SUBSETPICK_STATIC_ASSERT(sizeof(IndexTable) == SUBSETPICK_INDEX_ENTRIES * sizeof(int32_t),
                         "IndexTable is its rows and nothing else");
SUBSETPICK_STATIC_ASSERT(sizeof(SumTable) == 20, "SumTable is 5 floats");

/* Walks the combinations of the amounts in block, fills indexTable and
 * sumTable, sorts block->items in place and returns 1.  The three arrays
 * must be distinct and valid; the routine keeps no state and is re-entrant.
 * Callers holding plain arrays (33 floats, 160 int32, 5 floats) may pass
 * them cast to these record types: the layouts are identical.
 *
 * Floating-point state: the results do not depend on the caller's.  On entry
 * the routine saves the caller's MXCSR and, on 32- and 64-bit x86, the whole
 * x87 environment; it then runs with round to nearest, no flush-to-zero, no
 * denormals-are-zero and every exception masked (MXCSR 0x1F80, x87 control
 * word 0x037F), so it never traps, even with exceptions unmasked or a
 * signalling NaN among the inputs.  Before returning it puts back exactly the
 * caller's state, the sticky exception flags included: flags the caller had
 * set stay set, and flags the routine raised are discarded.  The same holds
 * in every build (native and both Windows DLLs).  On other processors the
 * routine does the same through the standard <fenv.h> environment. */
SUBSETPICK_API int32_t SUBSETPICK_CALL subsetpick(ItemBlock *block, IndexTable *indexTable,
                                                  SumTable *sumTable);

#ifdef __cplusplus
} /* extern "C" */

/* C++ convenience for callers holding plain arrays. */
inline int32_t subsetpick(float (&block)[SUBSETPICK_BLOCK_LENGTH],
                          int32_t (&indexTable)[SUBSETPICK_INDEX_ENTRIES],
                          float (&sumTable)[SUBSETPICK_ROWS])
{
    return subsetpick(reinterpret_cast<ItemBlock *>(block),
                      reinterpret_cast<IndexTable *>(indexTable),
                      reinterpret_cast<SumTable *>(sumTable));
}
#endif

#endif /* SUBSETPICK_H */
