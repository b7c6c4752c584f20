/* Calling subsetpick from C: the worked example, amounts 30, 10, 25, 12.5,
 * 8 and 40 with target 50.
 *
 * In the unpacked Windows zip, with MinGW-w64:
 *     gcc -I. examples/subsetpick_example.c libsubsetpick.dll.a -o example.exe
 * with Microsoft's compiler (a Developer Command Prompt of the same bitness):
 *     cl /I. examples\subsetpick_example.c subsetpick.lib
 * and run example.exe with subsetpick.dll beside it.  Elsewhere, link the
 * installed library: cc example.c $(pkg-config --cflags --libs subsetpick)
 */
#include <stdio.h>

#include <subsetpick.h>

int main(void)
{
    static const float amounts[] = {30, 10, 25, 12.5f, 8, 40};
    const int count = (int)(sizeof amounts / sizeof amounts[0]);
    ItemBlock block = {{0}, 0}; /* zeros after the amounts end the list */
    IndexTable chosen;
    SumTable sums;
    int row, k;

    for (k = 0; k < count && k < SUBSETPICK_MAX_ITEMS; ++k) {
        block.items[k] = amounts[k];
    }
    block.target = 50; /* the target always sits after all 32 places */

    subsetpick(&block, &chosen, &sums); /* always returns 1 */

    /* A row holds the 1-based positions of the chosen amounts in the order
     * given above (the call sorted block.items, not amounts), then zeros. */
    for (row = 0; row < SUBSETPICK_ROWS; ++row) {
        printf("row %d, total %g:", row + 1, sums.totals[row]);
        for (k = 0; k < SUBSETPICK_ROW_ENTRIES && chosen.rows[row][k] != 0; ++k) {
            printf(" %g", amounts[chosen.rows[row][k] - 1]);
        }
        printf("\n");
    }
    return 0;
}
