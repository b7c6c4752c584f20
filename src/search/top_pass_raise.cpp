// How the pass that lists the largest fitting totals raises its floor
// (top_pass.h): the totals that no later word can change but by its first
// word, and the list narrowed to its top multiple of the grid's step.
#include "search/top_pass.h"

#include <cmath>

namespace subsetpick_detail {

// Exact path, after each change of the list.  A listed total with all
// its last words and more below them learns from a later word, which is
// smaller than every word met so far, only a smaller first word; where
// the lowest listed totals are consecutive multiples of the step (no
// total lies between them) and each is so, no word with one of them can
// change the list but by its first word, and the pass looks only for
// totals above them.  Their first words are found after the pass, by a
// search forward (findWordsInParts).
//
// The pass made again, which may not raise `from` so, takes it up to a
// full list's cut-off, under which no total enters (belowCutOff asks
// the same): its grid then leaves out what lies below the cut-off.
// (Where the pass may raise `from`, the cut-off only adds a test that
// nearly never leaves a node out.)
//
// A full list whose lowest entries lie on a lower multiple of the
// decimal grid's step than its top one (33.57 below 33.6, signed tenths
// beside one price) keeps the pass open to every node that reaches
// either multiple, nearly all of them; with the entries of the top
// multiple alone the grid leaves out the nodes that reach only the
// lower one.  So the list keeps only those, however few: the largest
// totals offered so far, fewer of them, which is a list the pass keeps
// as it keeps any other (the questions below them fill it again).  One
// entry of the lower multiple kept beside them would keep every node
// open: beside a vanishing item, signed tenths have only a handful of
// totals about the top multiple (their float errors' sums), and until
// the pass has met the last of those, which few words reach, nearly
// every node reaches the lower multiple.  Only once the pass has run
// long: a quick one (tenths alone, prices) is cheaper than the fills
// again that a shorter list would cost.  How long depends on what the
// list is for: a pass over every word left with two entries or more
// is narrowed after an eighth of the nodes (signed tenths beside a
// vanishing item: most of such a pass is spent before the full count),
// while a pass up to an earlier word, made for the questions of the
// search from the end below it, and a list left with a single entry,
// wait the full count: there the questions below a short list fill it
// again, at more than the narrowing saves.
void TopQuery::raiseFrom()
{
    TopTotals &q = *list;
    if (!fi->exact || fi->low == nullptr || !(fi->low->gridScale > 0.0) ||
        q.count < q.capacity) {
        return;  // no node would be left out for it
    }
    if (q.capacity > kTopTotals / 2 && nodes > kNarrowListNodes / 8) {
        const double scale = fi->low->gridScale;
        const double top = std::nearbyint(q.total[0] * scale);
        int32_t same = 1;
        while (same < q.count && std::nearbyint(q.total[same] * scale) == top) {
            ++same;
        }
        const bool early = same >= 2 && q.end == fi->fullWord;
        if (same < q.capacity && (early || nodes > kNarrowListNodes)) {
            q.capacity = same;
            q.count = q.capacity;
        }
    }
    if (!raises) {
        from = q.total[q.capacity - 1];
        return;
    }
    double low = q.total[q.capacity - 1];
    for (int32_t i = q.capacity - 1; i >= 0 && q.total[i] == low &&
                                     q.lastCount[i] == kSlotCount && q.moreWords[i];
         --i) {
        q.wordInPart[i] = true;
        low += fi->step;  // exact: a multiple of the step inside the span
    }
    from = low;
}

}  // namespace subsetpick_detail
