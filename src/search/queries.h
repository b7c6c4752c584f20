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
// values, for inputs that have few of them; SplitQueries searches the
// exact sums of the other items once for each combination of the small
// items split off, through a TableQueries for the first few.
// Only SplitQueries can be undecided (a bound inside a band of totals that
// words of the query reach); it then answers "none" to everything, and its
// caller starts again without the split.
#ifndef SUBSETPICK_SEARCH_QUERIES_H
#define SUBSETPICK_SEARCH_QUERIES_H

#include "search/count_vectors.h"
#include "search/finite_items.h"
#include "search/small_item_split.h"
#include "search/thresholds.h"
#include "search/top_totals.h"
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
        return findTopTotals(*fi, hi, &top) && largestTotalInList(top, hi, total) > 0;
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

// The words of the view by the combinations c of the split-off small items
// (small_item_split.h): for each c, the words u of the other items, with
// the bounds mapped to sums; and the words of small items alone.  Every
// part searches the one view of the other items, `others`, with its count
// window and ceiling set first (a second view would cost its 2 KiB of
// stack beside the tables).  The first kListedSplitParts parts (no small
// item, and the first alone) keep a list of top totals, which answers the
// search from the end on sums of signed tenths ten times faster; the
// others ask one search per question, which measured as fast or faster
// (twice as fast on halves and a price beside three micro items), and
// leave the stack the lists would take.
struct SplitQueries {
    const SmallItemSplit *split;
    FiniteItems *others;
    int32_t minCount, maxCount;
    double target;
    bool undecided;  // a bound fell inside a band: every answer since is "none"
    double decidedCeiling;  // the part's largest sum whose totals all fit
    TableQueries listed[kListedSplitParts];

    SplitQueries(const SmallItemSplit *s, FiniteItems *o, int32_t lowCount, int32_t highCount,
                 double t)
        : split(s), others(o), minCount(lowCount), maxCount(highCount), target(t),
          undecided(false), decidedCeiling(t), listed()
    {
        for (TableQueries &q : listed) {
            q.fi = others;
            q.topState = 0;
        }
    }

    void setPart(int32_t c)
    {
        others->minCount = minCount - split->comboCount(c);
        others->maxCount = maxCount - split->comboCount(c);
        // The part's own ceiling reaches over the sums just above the
        // decided one that may still fit: a largest sum found among them
        // leaves the answer undecided, and one below them decides it, in a
        // single search.
        SumRange ambiguous{INFINITY, -INFINITY};
        decidedCeiling = c == 0 ? target : split->highestSumFor(target, c, &ambiguous);
        others->target = ambiguous.empty() ? decidedCeiling : ambiguous.high;
    }
    bool partLargestUpTo(int32_t c, uint32_t hi, double *total)
    {
        return c < kListedSplitParts ? listed[c].largestTotalUpTo(hi, total)
                                     : largestTotalUpTo(*others, hi, total);
    }
    SearchResult partFind(int32_t c, uint32_t lo, uint32_t hi, double lowSum, double highSum,
                          bool forward, uint32_t *u, NodeBudget *budget)
    {
        if (c < kListedSplitParts && budget == nullptr) {
            return listed[c].find(lo, hi, lowSum, highSum, forward, u) ? SearchResult::Found
                                                                        : SearchResult::Absent;
        }
        return findWord(*others, lo, hi, lowSum, highSum, forward, u, budget);
    }

    // The largest literal total of a part with small items is known only to
    // lie in the band of its largest sum; what the caller needs is the float
    // of the smallest remainder, which the bands decide unless they straddle
    // a rounding boundary (the largest total lies between the largest of the
    // candidates' lower ends and the largest of their upper ends); then a
    // few queries find it among the floats between.
    bool smallestRemainder(uint32_t hi, float *rounded)
    {
        bool have = false;
        double lowest = 0.0, highest = 0.0;
        const auto offer = [&](double low, double high) {
            lowest = have && lowest >= low ? lowest : low;
            highest = have && highest >= high ? highest : high;
            have = true;
        };
        for (int32_t c = 0; c < combos() && !undecided; ++c) {
            const int64_t u = split->lastBelow(hi, c);
            double total = 0.0;
            setPart(c);
            if (u >= 1 && partLargestUpTo(c, static_cast<uint32_t>(u), &total)) {
                if (total > decidedCeiling) {
                    undecided = true;
                    break;
                }
                double low = total, high = total;
                if (c != 0) {
                    split->totalsWith(total, c, &low, &high);
                }
                offer(low, high);
            }
            if (c != 0 && aloneFits(c, 1, hi, -INFINITY, target)) {
                offer(split->aloneTotal(c), split->aloneTotal(c));
            }
        }
        if (undecided || !have) {
            return false;
        }
        const float fromHighest = static_cast<float>(target - highest);
        const float fromLowest = static_cast<float>(target - lowest);
        if (fromHighest == fromLowest) {
            *rounded = fromHighest;
            return true;
        }
        // The bands straddle rounding boundaries: the float lies between
        // the two (both at least 0, so their bit patterns are in order),
        // and it is the least of them that some word's remainder rounds to
        // or below.  A binary search over the patterns asks a query a step.
        uint32_t low, high;
        std::memcpy(&low, &fromHighest, sizeof low);
        std::memcpy(&high, &fromLowest, sizeof high);
        bool reached = false;  // some remainder rounds to or below the float of `high`
        for (int32_t k = 0; k < kRemainderQueries && low <= high && !undecided; ++k) {
            if (low == high && reached) {
                std::memcpy(rounded, &high, sizeof high);
                return true;
            }
            const uint32_t mid = low + (high - low) / 2;
            float f;
            std::memcpy(&f, &mid, sizeof f);
            uint32_t w;
            if (ask(1, hi, lowestTotalRoundingTo(target, f), target, true, &w, nullptr) ==
                SearchResult::Found) {
                high = mid;
                reached = true;
            } else if (mid == high) {
                break;  // none reaches even the largest: not for this search to say
            } else {
                low = mid + 1;
            }
        }
        undecided = true;
        return false;
    }
    bool find(uint32_t lo, uint32_t hi, double lowTotal, double highTotal, bool forward,
              uint32_t *word)
    {
        const SearchResult r = ask(lo, hi, lowTotal, highTotal, forward, word, nullptr);
        return r == SearchResult::Found;
    }
    SearchResult first(uint32_t lo, uint32_t hi, double lowTotal, double highTotal,
                       uint32_t *word, NodeBudget *budget)
    {
        return ask(lo, hi, lowTotal, highTotal, true, word, budget);
    }

  private:
    int32_t combos() const { return 1 << split->count; }

    // The word of the small items of c alone, when it lies in [lo, hi], its
    // count is allowed and its total lies in [lowTotal, highTotal].
    bool aloneFits(int32_t c, uint32_t lo, uint32_t hi, double lowTotal, double highTotal) const
    {
        const uint32_t w = split->insert(0, c);
        const double t = split->aloneTotal(c);
        return split->comboCount(c) >= minCount && split->comboCount(c) <= maxCount && lo <= w &&
               w <= hi && t >= lowTotal && t <= highTotal;
    }

    // find or first: the first (forward) or last word of every part, the
    // earliest or latest of them.  A budget only with forward.
    SearchResult ask(uint32_t lo, uint32_t hi, double lowTotal, double highTotal, bool forward,
                     uint32_t *word, NodeBudget *budget)
    {
        if (undecided || lo > hi || !(lowTotal <= highTotal)) {
            return SearchResult::Absent;
        }
        bool have = false;
        uint32_t best = 0;
        const auto offer = [&](uint32_t w) {
            if (!have || (forward ? w < best : w > best)) {
                best = w;
                have = true;
            }
        };
        for (int32_t c = 0; c < combos(); ++c) {
            // A word found in an earlier part bounds the search of this one:
            // only a word before it (forward) or after it can be the answer.
            const uint32_t from = have && !forward ? best + 1 : lo;
            const uint32_t to = have && forward ? best - 1 : hi;
            int64_t first = split->firstAbove(from, c);
            first = first < 1 ? 1 : first;
            int64_t last = split->lastBelow(to, c);
            last = last > int64_t{others->fullWord} ? int64_t{others->fullWord} : last;
            if (first <= last) {
                double lowSum = lowTotal, highSum = highTotal;
                SumRange belowLow{INFINITY, -INFINITY}, aboveHigh{INFINITY, -INFINITY};
                if (c != 0) {
                    lowSum = split->lowestSumFor(lowTotal, c, &belowLow);
                    highSum = split->highestSumFor(highTotal, c, &aboveHigh);
                }
                setPart(c);
                // The sums next to the range whose totals may fall on either
                // side of a bound are searched with it: a word found is the
                // answer when its literal total is in range (always, when its
                // sum is decided), and one outside sends the search on past
                // it, up to kLiteralChecks words before the query is undecided.
                const double wideLow = belowLow.empty() ? lowSum : belowLow.low;
                const double wideHigh = aboveHigh.empty() ? highSum : aboveHigh.high;
                for (int32_t checks = 1; first <= last; ++checks) {
                    uint32_t u;
                    const SearchResult r =
                        partFind(c, static_cast<uint32_t>(first), static_cast<uint32_t>(last),
                                 wideLow, wideHigh, forward, &u, budget);
                    if (r == SearchResult::Exhausted) {
                        return r;
                    }
                    if (r == SearchResult::Absent) {
                        break;
                    }
                    const double total = split->viewTotal(*others, u, c);
                    if (total >= lowTotal && total <= highTotal) {
                        offer(split->insert(u, c));
                        break;
                    }
                    if (checks == kLiteralChecks) {
                        undecided = true;
                        return SearchResult::Absent;
                    }
                    if (forward) {
                        first = int64_t{u} + 1;
                    } else {
                        last = int64_t{u} - 1;
                    }
                }
            }
            if (c != 0 && aloneFits(c, lo, hi, lowTotal, highTotal)) {
                offer(split->insert(0, c));
            }
        }
        if (undecided || !have) {
            return SearchResult::Absent;
        }
        *word = best;
        return SearchResult::Found;
    }
};

}  // namespace subsetpick_detail

#endif
