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
// values, for inputs that have few of them.
#ifndef SUBSETPICK_SEARCH_QUERIES_H
#define SUBSETPICK_SEARCH_QUERIES_H

#include "search/count_vectors.h"
#include "search/finite_items.h"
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

}  // namespace subsetpick_detail

#endif
