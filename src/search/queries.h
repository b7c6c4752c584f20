// The questions the searches for the final list ask, behind one interface
// with three engines:
//
//   smallestRemainder(hi, &F)  F = float(target - t), t the largest fitting
//                             total among words 1..hi: the stored value of
//                             their smallest remainder (asked first with
//                             hi = every word)
//   find(lo, hi, a, b, fwd, &w)  the first (fwd) or last word in [lo, hi]
//                             with a count in range and a total in [a, b]
//   first(lo, hi, a, b, &w, budget)  find forward, within a node budget
//
// TableQueries searches the bits with the low tables and the list of top
// totals; VectorQueries looks at every count vector of the runs of equal
// values, for inputs that have few of them; SplitQueries (split_queries.h)
// searches the exact sums of the other items once for each combination of
// the small items split off, through a TableQueries for the first few.
// Only SplitQueries can be undecided (a bound inside a band of totals that
// words of the query reach); it then answers "none" to everything, and its
// caller starts again without the split.
#ifndef SUBSETPICK_SEARCH_QUERIES_H
#define SUBSETPICK_SEARCH_QUERIES_H

#include "search/count_vectors.h"
#include "search/finite_items.h"
#include "search/thresholds.h"
#include "search/top_totals.h"
#include "search/noinline.h"
#include "search/word_queries.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace subsetpick_detail {

struct TableQueries {
    const FiniteItems *fi;
    TopTotals top;     // filled by the first query that needs it, over every word
    int32_t topState;  // 0: not filled yet; 1: filled; -1: no word fits
    // The last find and its answer (see find).
    struct LastFind {
        bool asked;
        uint32_t lo, hi;
        double lowTotal, highTotal;
        bool forward;
        int32_t minCount, maxCount;
        double target;
        bool found;
        uint32_t word;
    };
    LastFind last{};
    // What the last forward find from the first word that found one says:
    // no word before `before` with a count in the window has a total in
    // [low, high] (the view's window and target as then).
    struct Gap {
        bool known;
        uint32_t before;
        double low, high;
        int32_t minCount, maxCount;
        double target;
    };
    Gap gap{};

    // Whether gap holds for the words 1..hi of the view as it is.
    bool gapBelow(uint32_t hi) const
    {
        return gap.known && hi < gap.before && gap.minCount == fi->minCount &&
               gap.maxCount == fi->maxCount && gap.target == fi->target;
    }

    bool largestTotalUpTo(uint32_t hi, double *total)
    {
        if (!topFilled()) {
            return false;
        }
        if (hi > top.end) {
            return subsetpick_detail::largestTotalUpTo(*fi, hi, total);
        }
        const int32_t listed = largestTotalInList(top, hi, total);
        if (listed >= 0) {
            return listed > 0;
        }
        // The list does not reach below hi.  The search from the end asks
        // next below an earlier word, and so on: a list of the words up to
        // hi costs about what the one search would, and answers this
        // question and, on dense sums, most of the next ones.
        // The search from the end asks below the first word u of the
        // acceptance found last: no word before u has a total from that
        // acceptance's lowest total up to the target, and on dense sums
        // near a grid a pass up to just below it leaves out most nodes that
        // one up to the target must open.
        const double ceiling = gapBelow(hi) && !(gap.high < fi->target)
                                   ? std::nextafter(gap.low, -INFINITY)
                                   : INFINITY;
        return findTopTotals(*fi, hi, &top, ceiling) && largestTotalInList(top, hi, total) > 0;
    }
    // On the inexact path near a grid, where many words lie within a
    // rounding of each other (a tiny item among integers), filling the list
    // of top totals visits nearly every high part.  The float of the
    // smallest remainder rarely needs the largest total to the last bit: a
    // search to within a slack far below a float's spacing comes first, and
    // the list only where that leaves the float open.  Without the list,
    // each find is its own search.  Where the slack is as wide as the
    // remainder's float spacing (cents of both signs beside tiny items), that
    // search cannot end early and decides nothing: it is given a budget of
    // nodes, past which the list is filled instead.
    bool smallestRemainder(uint32_t hi, float *rounded)
    {
        if (nearGridWithoutList()) {
            double low, high;
            // Past the margin of the bounds and, near a grid, past the band
            // of one multiple, so that the search ends at the grid's ceiling.
            const double slack = std::fmax(4.0 * fi->margin, 2.5 * fi->gridBand);
            NodeBudget budget{kNearGridBudget, false};
            if (largestTotalNear(*fi, hi, slack, &budget, &low, &high)) {
                const float fromLow = static_cast<float>(fi->target - low);
                if (fromLow == static_cast<float>(fi->target - high)) {
                    *rounded = fromLow;
                    return true;
                }
            } else if (!budget.exhausted) {
                return false;
            }
        }
        double total;
        if (!largestTotalUpTo(hi, &total)) {
            return false;
        }
        *rounded = static_cast<float>(fi->target - total);
        return true;
    }
    bool find(uint32_t lo, uint32_t hi, double lowTotal, double highTotal, bool forward,
              uint32_t *word)
    {
        // A split asks its parts the same question again, once for each
        // float its bands leave open, and a search of its own costs a pass
        // over most high parts: the last answer is kept for it.  The answer
        // depends only on the question and the view (its count window and
        // ceiling, which a split sets for each part), never on the list.
        if (last.asked && last.lo == lo && last.hi == hi && last.lowTotal == lowTotal &&
            last.highTotal == highTotal && last.forward == forward &&
            last.minCount == fi->minCount && last.maxCount == fi->maxCount &&
            last.target == fi->target) {
            *word = last.word;
            return last.found;
        }
        last = LastFind{true,        lo,          hi,         lowTotal, highTotal, forward,
                        fi->minCount, fi->maxCount, fi->target, false,    0};
        last.found = answer(lo, hi, lowTotal, highTotal, forward, &last.word);
        if (forward && lo == 1 && last.found) {
            gap = Gap{true, last.word, lowTotal, highTotal, fi->minCount, fi->maxCount, fi->target};
        }
        *word = last.word;
        return last.found;
    }
    SearchResult first(uint32_t lo, uint32_t hi, double lowTotal, double highTotal,
                       uint32_t *word, NodeBudget *budget)
    {
        return findWord(*fi, lo, hi, lowTotal, highTotal, true, word, budget);
    }

  private:
    bool answer(uint32_t lo, uint32_t hi, double lowTotal, double highTotal, bool forward,
                uint32_t *word)
    {
        // The part of the range that the gap leaves, where it leaves one
        // end: the same words, and a narrower range for the grid to test.
        if (gapBelow(hi) && !(highTotal > gap.high) && !(highTotal < gap.low)) {
            if (!(lowTotal < gap.low)) {
                return false;
            }
            highTotal = std::nextafter(gap.low, -INFINITY);
        }
        if (!nearGridWithoutList()) {
            if (!topFilled()) {
                return false;
            }
            if (hi <= top.end) {
                return findWordFromTop(*fi, top, lo, hi, lowTotal, highTotal, forward, word);
            }
        }
        // Without the list, or past its end: a search of its own.
        return findWord(*fi, lo, hi, lowTotal, highTotal, forward, word, nullptr) ==
               SearchResult::Found;
    }

    // Inexact, near a grid, and the list not filled yet: the case above.
    // Elsewhere on the inexact path (cents of both signs with a stray
    // subnormal, say) the list pays for itself many times over.
    bool nearGridWithoutList() const { return !fi->exact && fi->gridBand > 0.0 && topState == 0; }
    // False when no word fits: then no word has a total up to the target.
    bool topFilled()
    {
        if (topState == 0) {
            topState = findTopTotals(*fi, fi->fullWord, &top) ? 1 : -1;
        }
        return topState > 0;
    }
};

// Every query costs one pass over the vectors, so none needs a budget.
struct VectorQueries {
    const RunView *view;
    uint32_t fullWord;

    double target;

    bool smallestRemainder(uint32_t hi, float *rounded)
    {
        double total;
        if (hi == 0 || !runsLargestTotalUpTo(*view, hi, &total)) {
            return false;
        }
        *rounded = static_cast<float>(target - total);
        return true;
    }
    bool find(uint32_t lo, uint32_t hi, double lowTotal, double highTotal, bool forward,
              uint32_t *word)
    {
        return runsFindWord(*view, lo, hi, lowTotal, highTotal, forward, word);
    }
    SearchResult first(uint32_t lo, uint32_t hi, double lowTotal, double highTotal,
                       uint32_t *word, NodeBudget *)
    {
        return runsFindWord(*view, lo, hi, lowTotal, highTotal, true, word) ? SearchResult::Found
                                                                           : SearchResult::Absent;
    }
};

}  // namespace subsetpick_detail

#endif
