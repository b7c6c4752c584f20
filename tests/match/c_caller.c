/* A C11 caller of the matching routine, as a C host would write it. */
#include "subsetpick/match.h"

#include <stdio.h>

int main(void)
{
    const int64_t cents[] = {12550, 8000, 4550, 30000, 15600, 7725, 3450};
    SubsetpickMatchOptions options;
    subsetpick_match_defaults(&options);
    options.limit = 3;
    SubsetpickMatchResult *result = NULL;
    const int32_t code = subsetpick_match(cents, 7, 12550, &options, &result);
    if (code != SUBSETPICK_MATCH_OK) {
        printf("FAIL: %s\n", subsetpick_match_message(code));
        return 1;
    }
    SubsetpickMatchSummary summary;
    subsetpick_match_summary(result, &summary);
    int32_t labels[7];
    int64_t total = 0;
    const int32_t size = subsetpick_match_row(result, SUBSETPICK_MATCH_LIST_EXACT, 0, labels, 7, &total);
    int failures = 0;
    /* 125.50 is the first amount alone, and 80.00 + 45.50: the single one first. */
    if (summary.exact_count != 2 || size != 1 || labels[0] != 1 || total != 12550 ||
        subsetpick_match_row(result, SUBSETPICK_MATCH_LIST_EXACT, 1, labels, 7, NULL) != 2 ||
        labels[0] != 2 || labels[1] != 3) {
        printf("FAIL: count %llu, first row of %d labels\n", (unsigned long long)summary.exact_count, (int)size);
        failures = 1;
    }
    subsetpick_match_free(result);
    return failures;
}
