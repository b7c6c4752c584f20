// The list of the largest fitting totals, from one pass over the words up
// to some word (at first every word).
//
// The largest few distinct fitting totals over those words, each with the
// smallest word and the last few words that reach it.  The search from the end asks for the
// largest total below word v, then below an earlier word, and so on; on dense
// sums each of those questions costs a scan of most high parts, while the
// list answers them from one scan: the largest listed total whose smallest
// word is below v is the answer (a larger total below v would be listed).
#ifndef SUBSETPICK_SEARCH_TOP_TOTALS_H
#define SUBSETPICK_SEARCH_TOP_TOTALS_H

#include "search/finite_items.h"
#include "search/sizes.h"

#include <cmath>
#include <cstdint>

namespace subsetpick_detail {

struct TopTotals {
    const FiniteItems *fi;
    uint32_t end;  // the list is of the words 1..end
    // A pass that left out its lowest totals had to be made again: the
    // fills of the same list below later bounds do not try it (zero, as a
    // list starts, lets them try).
    bool raiseFailed;
    double ceiling;
    // Distinct totals the list keeps (kTopTotals at most): a full list,
    // count == capacity, holds the largest that many.
    int32_t capacity;
    int32_t count;
    bool reachedCeiling;  // stopped at a total equal to the ceiling: only total[0] holds
    double total[kTopTotals];   // descending, distinct
    uint32_t word[kTopTotals];  // smallest word with that total
    // While the pass runs: word[i] holds only the bits of the high part
    // that has the smallest word, whose low bits are looked up once, at the
    // end (on inexact sums a high part's words of one total are spread over
    // many running totals, and the walk meets high parts from the largest
    // down, so each later one replaces the last).  On the exact path: the
    // pass stopped looking at the words of this total, and its smallest
    // word is searched for at the end.
    bool wordInPart[kTopTotals];
    // The largest words with that total, descending: the search from the end
    // takes up to five of them one after another.
    uint32_t lastWords[kTopTotals][kSlotCount];
    int32_t lastCount[kTopTotals];
    bool moreWords[kTopTotals];  // words with that total below lastWords
};


// While the pass fills the list (top_totals_entries.cpp): offers a total
// with a word of it (inPart: only a high part's bits, the rest looked up at
// the end), the index of its entry, -1 when it is not listed; and offers
// one of the entry's words to its last words.  Neither depends on the order
// the offers come in.
int32_t addTopTotal(TopTotals &q, double total, uint32_t word, bool inPart);
void addLastWord(TopTotals &q, int32_t i, uint32_t word);
// Totals below this cannot enter the list any more.
inline bool belowTopTotals(const TopTotals &q, double total)
{
    return q.count == q.capacity && total < q.total[q.capacity - 1];
}


// Fills the list over the words 1..end.  False when none of them fits.
// (findWordsInParts completes the pass's first words.)  A `ceiling` below
// the target is for a caller that knows no word of the count window up to
// end has a total above it up to the target: the list is the same, and the
// pass prunes by it.
bool findTopTotals(const FiniteItems &fi, uint32_t end, TopTotals *q,
                   double ceiling = INFINITY);

// The pass's end: the smallest word of each total flagged by wordInPart.
// False when the searches for those the pass stopped looking at (exact
// path) ran out of their budget, which grows with passNodes, the nodes the
// pass visited and the high parts its raise kept shut, weighed as several
// (fillTopTotals); the list is then incomplete.
bool findWordsInParts(const FiniteItems &fi, int64_t passNodes, TopTotals *q);

// The largest fitting total not above `ceiling` among the words 1..hi
// (hi <= top.end), from the list alone: 1 with *total, 0 when none fits, -1
// when the list does not reach below hi or below the ceiling.  A ceiling
// below the list's own holds because the list keeps the largest totals up to
// its own: a total up to the lower one above the one found would be listed.
int32_t largestTotalInList(const TopTotals &top, uint32_t hi, double ceiling, double *total);
inline int32_t largestTotalInList(const TopTotals &top, uint32_t hi, double *total)
{
    return largestTotalInList(top, hi, INFINITY, total);
}

// findWord(fi, lo, hi, lowTotal, highTotal, forward, word) without a budget
// (hi <= top.end), answered from the list when it holds every total of the
// range.
bool findWordFromTop(const FiniteItems &fi, const TopTotals &top, uint32_t lo, uint32_t hi,
                     double lowTotal, double highTotal, bool forward, uint32_t *word);

}  // namespace subsetpick_detail

#endif
