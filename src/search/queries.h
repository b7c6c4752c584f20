// The questions the searches for the final list ask, behind one interface
// with two engines:
//
//   largestTotal(&t)          the largest fitting total of all words
//   largestTotalUpTo(hi, &t)  the largest fitting total among words 1..hi
//   find(lo, hi, a, b, fwd, &w)  the first (fwd) or last word in [lo, hi]
//                             with a count in range and a total in [a, b]
//   first(lo, hi, a, b, &w, budget)  find forward, within a node budget
//
// TableQueries searches the bits with the low tables and the list of top
// totals; VectorQueries looks at every count vector of the runs of equal
// values, for inputs that have few of them; SplitQueries asks two
// TableQueries, for the words without and with a split-off lowest item.
#ifndef SUBSETPICK_SEARCH_QUERIES_H
#define SUBSETPICK_SEARCH_QUERIES_H

#include "search/count_vectors.h"
#include "search/finite_items.h"
#include "search/lowest_item_split.h"
#include "search/top_totals.h"
#include "search/word_queries.h"

#include <cstdint>

namespace subsetpick_detail {

struct TableQueries {
    const FiniteItems *fi;
    TopTotals top;  // filled by largestTotal, which the search from the end asks first

    bool largestTotal(double *total)
    {
        if (!findTopTotals(*fi, &top)) {
            return false;
        }
        *total = top.total[0];
        return true;
    }
    bool largestTotalUpTo(uint32_t hi, double *total)
    {
        return largestTotalFromTop(*fi, top, hi, total);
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

    bool largestTotal(double *total) { return runsLargestTotalUpTo(*view, fullWord, total); }
    bool largestTotalUpTo(uint32_t hi, double *total)
    {
        return hi != 0 && runsLargestTotalUpTo(*view, hi, total);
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

// Word w of the view is (u << 1) | b: u a word of the other items, b the
// lowest item.  Word 1 is the lowest item alone.
// Both halves search the one view of the other items, `others`; each query
// first sets the count window and the ceiling of its half in it (a second
// view would cost its 2 KiB of stack beside the tables).
struct SplitQueries {
    const LowestItemSplit *split;
    FiniteItems *others;
    TableQueries without;  // totals as they are
    TableQueries with;     // totals are sums s of the other items, mapped by totalWith
    bool aloneCounts;      // one item is an allowed count
    int32_t minCount, maxCount;
    double target;

    TableQueries &half(bool withItem)
    {
        others->minCount = withItem ? minCount - 1 : minCount;
        others->maxCount = withItem ? maxCount - 1 : maxCount;
        others->target = withItem ? split->highestSumFor(target) : target;
        return withItem ? with : without;
    }

    bool largestTotal(double *total)
    {
        double t0 = 0.0, s1 = 0.0;
        const bool have0 = half(false).largestTotal(&t0);
        const bool have1 = half(true).largestTotal(&s1);
        return combineLargest(have0, t0, have1, s1, true, total);
    }
    bool largestTotalUpTo(uint32_t hi, double *total)
    {
        double t0 = 0.0, s1 = 0.0;
        const bool have0 = hi >= 2 && half(false).largestTotalUpTo(hi >> 1, &t0);
        const bool have1 = hi >= 3 && half(true).largestTotalUpTo((hi - 1) >> 1, &s1);
        return combineLargest(have0, t0, have1, s1, hi >= 1, total);
    }
    bool find(uint32_t lo, uint32_t hi, double lowTotal, double highTotal, bool forward,
              uint32_t *word)
    {
        Best best{forward, false, 0};
        if (lo > hi || !(lowTotal <= highTotal)) {
            return false;
        }
        uint32_t u;
        if (withoutRange(lo, hi) &&
            half(false).find(lo0(lo), hi >> 1, lowTotal, highTotal, forward, &u)) {
            best.offer(u << 1);
        }
        if (withRange(lo, hi) &&
            half(true).find(lo1(lo), (hi - 1) >> 1, split->lowestSumFor(lowTotal),
                            split->highestSumFor(highTotal), forward, &u)) {
            best.offer((u << 1) | 1u);
        }
        offerAlone(lo, hi, lowTotal, highTotal, &best);
        *word = best.word;
        return best.have;
    }
    SearchResult first(uint32_t lo, uint32_t hi, double lowTotal, double highTotal,
                       uint32_t *word, NodeBudget *budget)
    {
        Best best{true, false, 0};
        if (lo > hi || !(lowTotal <= highTotal)) {
            return SearchResult::Absent;
        }
        uint32_t u;
        if (withoutRange(lo, hi)) {
            const SearchResult r =
                half(false).first(lo0(lo), hi >> 1, lowTotal, highTotal, &u, budget);
            if (r == SearchResult::Exhausted) {
                return r;
            }
            if (r == SearchResult::Found) {
                best.offer(u << 1);
            }
        }
        if (withRange(lo, hi)) {
            const SearchResult r =
                half(true).first(lo1(lo), (hi - 1) >> 1, split->lowestSumFor(lowTotal),
                                 split->highestSumFor(highTotal), &u, budget);
            if (r == SearchResult::Exhausted) {
                return r;
            }
            if (r == SearchResult::Found) {
                best.offer((u << 1) | 1u);
            }
        }
        offerAlone(lo, hi, lowTotal, highTotal, &best);
        *word = best.word;
        return best.have ? SearchResult::Found : SearchResult::Absent;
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
    // u with (u << 1) in [lo, hi], u >= 1; u with (u << 1) | 1 in [lo, hi], u >= 1.
    static uint32_t lo0(uint32_t lo) { return lo <= 2 ? 1u : (lo >> 1) + (lo & 1u); }
    static uint32_t lo1(uint32_t lo) { return lo <= 3 ? 1u : lo >> 1; }
    static bool withoutRange(uint32_t lo, uint32_t hi) { return hi >= 2 && lo0(lo) <= (hi >> 1); }
    static bool withRange(uint32_t lo, uint32_t hi) { return hi >= 3 && lo1(lo) <= ((hi - 1) >> 1); }

    void offerAlone(uint32_t lo, uint32_t hi, double lowTotal, double highTotal, Best *best) const
    {
        if (aloneCounts && lo <= 1 && hi >= 1 && split->item >= lowTotal && split->item <= highTotal) {
            best->offer(1u);
        }
    }
    bool combineLargest(bool have0, double t0, bool have1, double s1, bool aloneInRange,
                        double *total) const
    {
        bool have = have0;
        double best = t0;
        if (have1) {
            const double t1 = split->totalWith(s1);
            best = have && best >= t1 ? best : t1;
            have = true;
        }
        if (aloneInRange && aloneCounts && split->item <= target) {
            best = have && best >= split->item ? best : split->item;
            have = true;
        }
        *total = best;
        return have;
    }
};

}  // namespace subsetpick_detail

#endif
