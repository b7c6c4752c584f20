// The questions the list of top totals answers without a search, and the
// search each falls back to where the list does not cover the question; and
// the first words the pass leaves to its end; see top_totals.h.
#include "search/top_totals.h"

#include "search/low_searches.h"
#include "search/low_tables.h"
#include "search/word_queries.h"

#include <cmath>

namespace subsetpick_detail {

// The smallest word of each total for which the pass kept only its high
// part: the total's words of an allowed count in that high part, one
// stretch of each count's sorted list.  On the exact path, a total whose
// words the pass stopped looking at: the first word of it in the words of
// the pass.
bool findWordsInParts(const FiniteItems &fi, int64_t passNodes, TopTotals *q)
{
    // A pass that met the ceiling answers only with total[0], never with a
    // word (largestTotalInList, findWordFromTop): the searches would be for
    // nothing, and on sums of tenths beside 0.25s, whose lowest totals'
    // first words need the largest items, they run past their budget and
    // cost the pass made again.
    if (q->reachedCeiling) {
        return true;
    }
    // The pass made again without leaving out its lowest totals walks down
    // every word of them at each high part: beside tiny items, where those
    // totals have thousands of words, it costs several times this pass,
    // and never less than it, while the searches cost a fraction of it.  A
    // share of the pass's nodes, past the fixed budget: a search node costs
    // about a third of a pass node, so searches that fail lose at most a
    // sixth of the pass, and searches that succeed save all of the pass
    // made again (signed tenths whose lowest listed totals need the largest
    // items: their first words take about half the pass's nodes).
    // The first words of all of them come from one walk forward, which
    // meets the words up to the latest of them once rather than once for
    // each total (they are consecutive multiples of the step, so nearly
    // every node that reaches one reaches the others).
    const int64_t share = passNodes / kRaisedWordsShare;
    NodeBudget budget{share > kRaisedWordsBudget ? share : kRaisedWordsBudget, false};
    if (fi.exact) {
        double wanted[kTopTotals];
        int32_t entry[kTopTotals];
        int32_t count = 0;
        for (int32_t i = 0; i < q->count; ++i) {
            if (q->wordInPart[i]) {
                wanted[count] = q->total[i];
                entry[count++] = i;
            }
        }
        uint32_t first[kTopTotals];
        bool found[kTopTotals];
        if (count > 0 && !findFirstWords(fi, q->end, wanted, count, first, found, &budget)) {
            return false;
        }
        for (int32_t j = 0; j < count; ++j) {
            if (found[j]) {
                q->word[entry[j]] = first[j];  // always: the total's last words are among them
            }
            q->wordInPart[entry[j]] = false;
        }
        return true;
    }
    for (int32_t i = 0; i < q->count; ++i) {
        if (!q->wordInPart[i]) {
            continue;
        }
        const LowTables &t = *fi.low;  // only a high part leaves its bits
        const uint32_t part = q->word[i];
        double sum = 0.0;  // as the walk adds it, from the top
        int32_t chosen = 0;
        for (int32_t k = fi.count - 1; k >= t.bits; --k) {
            if ((part >> k) & 1u) {
                sum += fi.value[k];
                ++chosen;
            }
        }
        int32_t jlo, jhi;
        openCounts(fi, t.bits, chosen, &jlo, &jhi);
        const HighPart hp(fi, part, t.bits, sum);
        uint32_t lowest = 0xFFFFFFFFu;
        forEachStretch(t, jlo, jhi, [&](const auto &order, int32_t from, int32_t to) {
            const int32_t r = firstNotBelow(order, from, to, hp, q->total[i]);
            const int32_t end = firstAbove(order, r, to, hp, q->total[i]);
            for (int32_t j = r; j < end; ++j) {
                lowest = order.word(j) < lowest ? order.word(j) : lowest;
            }
        });
        q->word[i] = part | lowest;
        q->wordInPart[i] = false;
    }
    return true;
}

int32_t largestTotalInList(const TopTotals &top, uint32_t hi, double ceiling, double *total)
{
    if (hi == 0 || top.count == 0) {
        return 0;
    }
    if (top.reachedCeiling) {
        // Only total[0] is known.
        if (hi >= top.end && top.total[0] <= ceiling) {
            *total = top.total[0];
            return 1;
        }
        return -1;
    }
    for (int32_t i = 0; i < top.count; ++i) {
        if (top.total[i] <= ceiling && (hi >= top.end || top.word[i] <= hi)) {
            *total = top.total[i];
            return 1;
        }
    }
    // A list that is not full holds every fitting total: none below hi.
    return top.count < top.capacity ? 0 : -1;
}

// findWord(fi, lo, hi, lowTotal, highTotal, forward, word), answered from the
// list for the totals of the range that it holds, when each of them has its
// first (forward) or last word inside the word range on the side the query
// starts from; otherwise the query runs.
bool findWordFromTop(const FiniteItems &fi, const TopTotals &top, uint32_t lo, uint32_t hi,
                     double lowTotal, double highTotal, bool forward, uint32_t *word)
{
    // Every fitting total from the last one of a full list up is listed
    // (every one, when the list is not full).
    const double cutOff = top.count < top.capacity ? -INFINITY : top.total[top.capacity - 1];
    if (!top.reachedCeiling && lo <= hi && lowTotal <= highTotal) {
        bool usable = true;
        bool have = false;
        uint32_t best = 0;
        for (int32_t i = 0; i < top.count && usable; ++i) {
            if (top.total[i] < lowTotal || top.total[i] > highTotal) {
                continue;
            }
            if (top.word[i] > hi || (top.lastCount[i] > 0 && top.lastWords[i][0] < lo)) {
                continue;  // every word of this total lies outside [lo, hi]
            }
            uint32_t w = 0;
            if (forward) {
                // The smallest word of the total, if not below lo, is its
                // first word in [lo, hi] when it is not above hi, and no word
                // of it lies there otherwise.
                w = top.word[i];
                if (w < lo) {
                    usable = false;
                    break;
                }
            } else {
                // The largest listed word not above hi is its last word up
                // to hi (a larger one would be listed); with none listed
                // there, only a complete list of its words says that it has
                // none.
                int32_t p = 0;
                while (p < top.lastCount[i] && top.lastWords[i][p] > hi) {
                    ++p;
                }
                if (p == top.lastCount[i]) {
                    if (top.moreWords[i]) {
                        usable = false;
                        break;
                    }
                    continue;
                }
                w = top.lastWords[i][p];
            }
            if (forward ? w <= hi : w >= lo) {
                if (!have || (forward ? w < best : w > best)) {
                    best = w;
                    have = true;
                }
            }
        }
        if (usable && !(lowTotal < cutOff)) {
            *word = best;
            return have;
        }
        // The totals of the range under the cut-off are not listed: a search
        // for them alone, among the words before (forward) or after the best
        // listed one, which is the answer when that finds none.  (The
        // search from the end asks for the first word whose remainder rounds
        // to the float of the smallest, a range that on dense sums reaches a
        // little under the list's cut-off: tenths beside items of 1e16 and
        // tiny ones.)
        if (usable) {
            const double below = std::nextafter(cutOff, -INFINITY);
            const bool left = !have || (forward ? best > lo : best < hi);
            if (left && findWord(fi, have && !forward ? best + 1 : lo,
                                 have && forward ? best - 1 : hi, lowTotal,
                                 highTotal < below ? highTotal : below, forward, word,
                                 nullptr) == SearchResult::Found) {
                return true;
            }
            *word = best;
            return have;
        }
    }
    return findWord(fi, lo, hi, lowTotal, highTotal, forward, word, nullptr) == SearchResult::Found;
}

}  // namespace subsetpick_detail
