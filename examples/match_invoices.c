/* Which of 54 open invoices make up a cheque of $4,556.92?
 *
 *   cc -std=c11 match_invoices.c $(pkg-config --cflags --libs subsetpick-match)
 *
 * Amounts in cents; the routine counts every exact combination and lists
 * the first ten: fewest invoices first, then the smallest positions. */
#include <stdio.h>
#include <subsetpick/match.h>

int main(void)
{
    static const int64_t invoices[54] = {
        89539, 8306,  28071, 102170, 21910, 158752, 50708, 62889, 22252, 19265, 19458,  76418, 68023, 24422,
        8940,  86212, 184259, 32997, 44498, 63092,  44093, 32484, 97853, 14477, 23072,  45668, 12669, 248785,
        51511, 91145, 98398, 32917,  67347, 40917,  22831, 79676, 11614, 85897, 71832,  34635, 54212, 58918,
        78977, 18558, 53864, 44143,  92539, 69827,  546545, 16062, 72273, 69183, 7774, 36543};
    const int64_t cheque = 455692;

    SubsetpickMatchOptions options;
    subsetpick_match_defaults(&options); /* 10 rows, any number of invoices, 256 MiB */
    SubsetpickMatchResult *result = NULL;
    const int32_t code = subsetpick_match(invoices, 54, cheque, &options, &result);
    if (code != SUBSETPICK_MATCH_OK) {
        fprintf(stderr, "no answer: %s\n", subsetpick_match_message(code));
        return 1;
    }

    SubsetpickMatchSummary summary;
    subsetpick_match_summary(result, &summary);
    printf("%llu%s combinations of invoices make exactly %lld.%02lld\n",
           (unsigned long long)summary.exact_count, summary.exact_saturated ? " or more" : "",
           (long long)(cheque / 100), (long long)(cheque % 100));
    for (int32_t row = 0; row < summary.exact_rows; ++row) {
        int32_t labels[54];
        const int32_t n = subsetpick_match_row(result, SUBSETPICK_MATCH_LIST_EXACT, row, labels, 54, NULL);
        printf("%2d:", (int)row + 1);
        for (int32_t k = 0; k < n; ++k) printf(" #%d (%lld.%02lld)", (int)labels[k],
                                               (long long)(invoices[labels[k] - 1] / 100),
                                               (long long)(invoices[labels[k] - 1] % 100));
        printf("\n");
    }
    subsetpick_match_free(result);
    return 0;
}
