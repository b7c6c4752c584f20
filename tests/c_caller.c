/* A C11 caller holding plain arrays, the way a host without the record types
 * would: 33 floats, 160 int32 and 5 floats.  Runs the worked call and checks
 * every output entry and every item bit for bit.  Also built against the
 * installed library by the packaging check. */
#include "subsetpick.h"

#include <stdint.h>
#include <stdio.h>
#include <string.h>

/* Copying the bytes avoids an aliasing violation, and comparing bits tells 0.0 from -0.0, which ==
   would treat as equal. */
static uint32_t bits_of(float f)
{
    uint32_t b;
    memcpy(&b, &f, sizeof b);
    return b;
}

int main(void)
{
    float block[SUBSETPICK_BLOCK_LENGTH];
    int32_t index_table[SUBSETPICK_INDEX_ENTRIES];
    float sum_table[SUBSETPICK_ROWS];
    /* The 0.0 ends the list, leaving six items. */
    static const float items[7] = {30.0f, 10.0f, 25.0f, 12.5f, 8.0f, 40.0f, 0.0f};
    static const float sorted[6] = {8.0f, 10.0f, 12.5f, 25.0f, 30.0f, 40.0f};
    /* Entries are 1-based positions in items as first given, not in sorted order: row 0 names
       items 2 and 6, 10 + 40 = 50. Rows 1 and 2 tie at 48 (8 + 40 and 30 + 10 + 8), which also
       checks the order of ties. */
    static const int32_t rows[SUBSETPICK_ROWS][3] = {{2, 6, 0}, {5, 6, 0}, {1, 2, 5}, {2, 3, 4}, {3, 4, 5}};
    static const float totals[SUBSETPICK_ROWS] = {50.0f, 48.0f, 48.0f, 47.5f, 45.5f};
    int failures = 0;
    int i;
    int s;

    for (i = 0; i < SUBSETPICK_MAX_ITEMS; ++i) {
        block[i] = i < 7 ? items[i] : 99.0f + (float)i; /* junk after the end */
    }
    block[SUBSETPICK_TARGET_INDEX] = 50.0f;
    /* Neither fill value is an expected result, so an entry the call leaves unwritten shows up as
       a mismatch. */
    for (i = 0; i < SUBSETPICK_INDEX_ENTRIES; ++i) {
        index_table[i] = -7;
    }
    for (s = 0; s < SUBSETPICK_ROWS; ++s) {
        sum_table[s] = -1.0f;
    }

    /* The casts rely on each record having the same layout as its flat array. */
    if (subsetpick((ItemBlock *)block, (IndexTable *)index_table, (SumTable *)sum_table) != 1) {
        printf("result is not 1\n");
        ++failures;
    }
    for (i = 0; i < SUBSETPICK_BLOCK_LENGTH; ++i) {
        /* The call sorts inside the caller's block, so the first six entries come back ascending,
           while the zero, the junk and the target must be unchanged. */
        const float want = i < 6 ? sorted[i] : i == 6 ? 0.0f : i == SUBSETPICK_TARGET_INDEX ? 50.0f : 99.0f + (float)i;
        if (bits_of(block[i]) != bits_of(want)) {
            printf("block[%d] = %.9g (0x%08X), expected %.9g (0x%08X)\n", i, (double)block[i],
                   (unsigned)bits_of(block[i]), (double)want, (unsigned)bits_of(want));
            ++failures;
        }
    }
    for (s = 0; s < SUBSETPICK_ROWS; ++s) {
        for (i = 0; i < SUBSETPICK_ROW_ENTRIES; ++i) {
            /* No expected subset has more than three items; the rest of each row must be 0, not
               the -7 put there before. */
            const int32_t want = i < 3 ? rows[s][i] : 0;
            if (index_table[SUBSETPICK_ROW_ENTRIES * s + i] != want) {
                printf("row %d entry %d = %d, expected %d\n", s, i,
                       (int)index_table[SUBSETPICK_ROW_ENTRIES * s + i],
                       (int)want);
                ++failures;
            }
        }
        if (bits_of(sum_table[s]) != bits_of(totals[s])) {
            printf("total %d = %.9g (0x%08X), expected %.9g (0x%08X)\n", s, (double)sum_table[s],
                   (unsigned)bits_of(sum_table[s]), (double)totals[s], (unsigned)bits_of(totals[s]));
            ++failures;
        }
    }
    if (failures == 0) {
        printf("C caller: worked call matches\n");
    }
    return failures == 0 ? 0 : 1;
}
