// The questions the searches for the final list ask, behind one interface
// with two engines:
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
// values, for inputs that have few of them; SplitQueries asks two
// TableQueries, for the words without and with a split-off small item.
// Only SplitQueries can be undecided (a bound inside a band of totals); it
// then answers "none" to everything, and its caller starts again without
// the split.
#ifndef SUBSETPICK_SEARCH_QUERIES_H
#define SUBSETPICK_SEARCH_QUERIES_H

#include "search/count_vectors.h"
#include "search/finite_items.h"
#include "search/small_item_split.h"
#include "search/top_totals.h"
#include "search/word_queries.h"

#include <cstdint>

namespace subsetpick_detail {

struct TableQueries {
    const FiniteItems *fi;
    TopTotals top;    // filled by the first largestTotalUpTo, over every word
    int32_t topState;  // 0: not filled yet; 1: filled; -1: no word fits

    bool largestTotalUpTo(uint32_t hi, double *total)
    {
        if (topState == 0) {
            topState = findTopTotals(*fi, &top) ? 1 : -1;
        }
        if (topState < 0) {
            return false;
        }
        if (hi == fi->fullWord) {
            *total = top.total[0];
            return true;
        }
        return largestTotalFromTop(*fi, top, hi, total);
    }
    bool smallestRemainder(uint32_t hi, float *rounded)
    {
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
        return findWordFromTop(*fi, top, lo, hi, lowTotal, highTotal, forward, word);
    }
    SearchResult first(uint32_t lo, uint32_t hi, double lowTotal, double highTotal,
                       uint32_t *word, NodeBudget *budget)
    {
        return findWord(*fi, lo, hi, lowTotal, highTotal, true, word, budget);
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

// Word w of the view is u with bit b inserted at the split item's position
// p: u a word of the other items, b the split item.  Inserting a bit keeps
// the order of the words of each half, so a range of words of the view is a
// range of u in each half.  Word 1 << p is the split item alone.
// Both halves search the one view of the other items, `others`; each query
// first sets the count window and the ceiling of its half in it (a second
// view would cost its 2 KiB of stack beside the tables).
struct SplitQueries {
    const SmallItemSplit *split;
    FiniteItems *others;
    TableQueries without;  // totals as they are
    TableQueries with;     // totals are sums s of the other items, mapped by totalWith
    bool aloneCounts;      // one item is an allowed count
    int32_t minCount, maxCount;
    double target;
    bool undecided;  // a bound fell inside a band: every answer since is "none"

    TableQueries &half(bool withItem)
    {
        others->minCount = withItem ? minCount - 1 : minCount;
        others->maxCount = withItem ? maxCount - 1 : maxCount;
        others->target = withItem ? split->highestSumFor(target, &undecided) : target;
        return withItem ? with : without;
    }

    // The largest literal total is known only to lie in the band of the
    // largest sum with the item; what the caller needs is its remainder's
    // float, which the band decides unless it straddles a rounding boundary.
    bool smallestRemainder(uint32_t hi, float *rounded)
    {
        double t0 = 0.0, s1 = 0.0;
        const int64_t u0 = lastBelow(hi, 0), u1 = lastBelow(hi, 1);
        const bool have0 = u0 >= 1 && half(false).largestTotalUpTo(static_cast<uint32_t>(u0), &t0);
        const bool have1 = u1 >= 1 && half(true).largestTotalUpTo(static_cast<uint32_t>(u1), &s1);
        if (undecided) {
            return false;
        }
        // Exact totals: the words without the item, and the item alone.
        bool haveExact = have0;
        double exact = t0;
        if (hi >= aloneWord() && aloneCounts && split->item <= target) {
            exact = haveExact && exact >= split->item ? exact : split->item;
            haveExact = true;
        }
        double largest = exact;
        if (have1) {
            double low, high;
            split->totalsWith(s1, &low, &high);
            if (!haveExact || low > exact) {
                const float fromHigh = static_cast<float>(target - high);
                const float fromLow = static_cast<float>(target - low);
                if (!(fromHigh == fromLow)) {
                    undecided = true;
                    return false;
                }
                *rounded = fromHigh;
                return true;
            }
            if (high > exact) {
                undecided = true;  // the two largest may be either way round
                return false;
            }
        } else if (!haveExact) {
            return false;
        }
        *rounded = static_cast<float>(target - largest);
        return true;
    }
    bool find(uint32_t lo, uint32_t hi, double lowTotal, double highTotal, bool forward,
              uint32_t *word)
    {
        Best best{forward, false, 0};
        if (undecided || lo > hi || !(lowTotal <= highTotal)) {
            return false;
        }
        uint32_t u;
        uint32_t ulo, uhi;
        if (range(lo, hi, 0, &ulo, &uhi) &&
            half(false).find(ulo, uhi, lowTotal, highTotal, forward, &u)) {
            best.offer(insert(u, 0));
        }
        if (range(lo, hi, 1, &ulo, &uhi)) {
            const double lowSum = split->lowestSumFor(lowTotal, &undecided);
            const double highSum = split->highestSumFor(highTotal, &undecided);
            if (half(true).find(ulo, uhi, lowSum, highSum, forward, &u)) {
                best.offer(insert(u, 1));
            }
        }
        offerAlone(lo, hi, lowTotal, highTotal, &best);
        *word = best.word;
        return best.have && !undecided;
    }
    SearchResult first(uint32_t lo, uint32_t hi, double lowTotal, double highTotal,
                       uint32_t *word, NodeBudget *budget)
    {
        Best best{true, false, 0};
        if (undecided || lo > hi || !(lowTotal <= highTotal)) {
            return SearchResult::Absent;
        }
        uint32_t u;
        uint32_t ulo, uhi;
        if (range(lo, hi, 0, &ulo, &uhi)) {
            const SearchResult r = half(false).first(ulo, uhi, lowTotal, highTotal, &u, budget);
            if (r == SearchResult::Exhausted) {
                return r;
            }
            if (r == SearchResult::Found) {
                best.offer(insert(u, 0));
            }
        }
        if (range(lo, hi, 1, &ulo, &uhi)) {
            const double lowSum = split->lowestSumFor(lowTotal, &undecided);
            const double highSum = split->highestSumFor(highTotal, &undecided);
            const SearchResult r = half(true).first(ulo, uhi, lowSum, highSum, &u, budget);
            if (r == SearchResult::Exhausted) {
                return r;
            }
            if (r == SearchResult::Found) {
                best.offer(insert(u, 1));
            }
        }
        offerAlone(lo, hi, lowTotal, highTotal, &best);
        *word = best.word;
        return best.have && !undecided ? SearchResult::Found : SearchResult::Absent;
    }

  private:
    struct Best {
        bool forward;
        bool have;
        uint32_t word;
        void offer(uint32_t w)
        {
            if (!have || (forward ? w < word : w > word)) {
                word = w;
                have = true;
            }
        }
    };
    uint32_t aloneWord() const { return 1u << split->position; }
    uint32_t insert(uint32_t u, uint32_t b) const
    {
        const int32_t p = split->position;
        const uint32_t lowMask = (1u << p) - 1u;
        return static_cast<uint32_t>(((uint64_t{u} >> p) << (p + 1))) | (b << p) | (u & lowMask);
    }
    // Largest u with insert(u, b) <= x (-1: none), and smallest u with
    // insert(u, b) >= x: x's own u when its bit p is b; else every u with
    // x's high part lies on one side of x.
    int64_t lastBelow(uint32_t x, uint32_t b) const
    {
        const int32_t p = split->position;
        const int64_t high = int64_t{x >> p >> 1};
        const int64_t lowMask = (int64_t{1} << p) - 1;
        const uint32_t xb = (x >> p) & 1u;
        if (xb == b) {
            return (high << p) | (int64_t{x} & lowMask);
        }
        if (xb > b) {
            return (high << p) | lowMask;
        }
        return high == 0 ? -1 : (((high - 1) << p) | lowMask);
    }
    int64_t firstAbove(uint32_t x, uint32_t b) const
    {
        const int32_t p = split->position;
        const int64_t high = int64_t{x >> p >> 1};
        const int64_t lowMask = (int64_t{1} << p) - 1;
        const uint32_t xb = (x >> p) & 1u;
        if (xb == b) {
            return (high << p) | (int64_t{x} & lowMask);
        }
        return xb > b ? ((high + 1) << p) : (high << p);
    }
    // The words u >= 1 of the other items with insert(u, b) in [lo, hi].
    bool range(uint32_t lo, uint32_t hi, uint32_t b, uint32_t *ulo, uint32_t *uhi) const
    {
        int64_t first = firstAbove(lo, b);
        first = first < 1 ? 1 : first;
        int64_t last = lastBelow(hi, b);
        last = last > int64_t{others->fullWord} ? int64_t{others->fullWord} : last;
        if (first > last) {
            return false;
        }
        *ulo = static_cast<uint32_t>(first);
        *uhi = static_cast<uint32_t>(last);
        return true;
    }

    void offerAlone(uint32_t lo, uint32_t hi, double lowTotal, double highTotal, Best *best) const
    {
        if (aloneCounts && lo <= aloneWord() && hi >= aloneWord() && split->item >= lowTotal &&
            split->item <= highTotal) {
            best->offer(aloneWord());
        }
    }
};

}  // namespace subsetpick_detail

#endif
