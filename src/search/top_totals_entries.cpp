// The upkeep of the list's entries while the pass fills it; see
// top_totals.h.
#include "search/top_totals.h"

namespace subsetpick_detail {

// Index of the total's entry, -1 when it is not listed.  inPart: `word`
// is a high part's bits, which hold the total's smallest word so far.  (A
// high part's bits are below each of its words and above every word of a
// smaller high part, so two offers compare as their words do, whatever
// their kind.)
int32_t addTopTotal(TopTotals &q, double total, uint32_t word, bool inPart)
{
    int32_t i = 0;
    while (i < q.count && q.total[i] > total) {
        ++i;
    }
    if (i < q.count && q.total[i] == total) {
        if (word < q.word[i]) {
            q.word[i] = word;
            // On the exact path a total whose smallest word is left to the
            // end of the pass keeps it so.
            q.wordInPart[i] = inPart || (q.fi->exact && q.wordInPart[i]);
        }
        return i;
    }
    if (i == q.capacity) {
        return -1;
    }
    const int32_t last = q.count < q.capacity ? q.count : q.capacity - 1;
    for (int32_t j = last; j > i; --j) {
        q.total[j] = q.total[j - 1];
        q.word[j] = q.word[j - 1];
        q.wordInPart[j] = q.wordInPart[j - 1];
        for (int32_t s = 0; s < kSlotCount; ++s) {
            q.lastWords[j][s] = q.lastWords[j - 1][s];
        }
        q.lastCount[j] = q.lastCount[j - 1];
        q.moreWords[j] = q.moreWords[j - 1];
    }
    q.total[i] = total;
    q.word[i] = word;
    q.wordInPart[i] = inPart;
    q.lastCount[i] = 0;
    q.moreWords[i] = false;
    q.count = q.count < q.capacity ? q.count + 1 : q.capacity;
    if (q.total[0] >= q.ceiling) {
        q.reachedCeiling = true;
    }
    return i;
}

void addLastWord(TopTotals &q, int32_t i, uint32_t word)
{
    uint32_t *words = q.lastWords[i];
    int32_t &n = q.lastCount[i];
    int32_t p = 0;
    while (p < n && words[p] > word) {
        ++p;
    }
    if (n == kSlotCount) {
        q.moreWords[i] = true;
        if (p == kSlotCount) {
            return;
        }
        --n;
    }
    for (int32_t j = n; j > p; --j) {
        words[j] = words[j - 1];
    }
    words[p] = word;
    ++n;
}

}  // namespace subsetpick_detail
