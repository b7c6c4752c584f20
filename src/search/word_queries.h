// The table search's word queries: depth-first over the bits of the
// finite view, highest position first, pruned by the bounds of the totals
// below each node, and answered at the low-table level by binary search.
#ifndef SUBSETPICK_SEARCH_WORD_QUERIES_H
#define SUBSETPICK_SEARCH_WORD_QUERIES_H

#include "search/finite_items.h"

#include <cstdint>

namespace subsetpick_detail {

// Nodes a query may still visit.  A query that runs out stops at once and
// says so: its answer is then neither a word nor the absence of one.
struct NodeBudget {
    int64_t left;
    bool exhausted;

    bool spend()
    {
        exhausted = exhausted || --left < 0;
        return !exhausted;
    }
};

enum class SearchResult { Found, Absent, Exhausted };

// First (forward) or last word in [lo, hi] whose count is in range and whose
// literal total lies in [lowTotal, highTotal].  Exhausted only with a budget.
SearchResult findWord(const FiniteItems &fi, uint32_t lo, uint32_t hi, double lowTotal,
                      double highTotal, bool forward, uint32_t *word, NodeBudget *budget);

// findWord(fi, 1, hi, total[j], total[j], true, &word[j], budget) for each
// of `count` distinct totals (kTopTotals at most), by one walk forward:
// found[j] tells which were found.  False, with the finds unsettled, when
// the budget ran out first, and on inexact sums (first_words.cpp).
bool findFirstWords(const FiniteItems &fi, uint32_t hi, const double *total, int32_t count,
                    uint32_t *word, bool *found, NodeBudget *budget);

// A test of a word beyond its count and total (the literal total of a
// view's word made of it and a split's small items, say); `lowBits`: the
// low-table positions, where the walk's words of one high part differ.
// `misses` (may be null) rules out a whole node: given the bits above it
// (`word`, of exact sum `sum`), its open bits k..0 and the range of the
// exact totals asked for, true when keep takes no word below it.
struct WordFilter {
    bool (*keep)(void *context, uint32_t word, int32_t lowBits);
    void *context;
    bool (*misses)(void *context, uint32_t word, int32_t k, double sum, double lowTotal,
                   double highTotal);
};

// findWord over the words that filter.keep also accepts, on exact sums
// (Exhausted otherwise): the first or last of them in [lo, hi].
SearchResult findKeptWord(const FiniteItems &fi, uint32_t lo, uint32_t hi, double lowTotal,
                          double highTotal, bool forward, WordFilter keep, uint32_t *word,
                          NodeBudget *budget);

// Largest literal total not above the target among words in [1, hi] with
// count in range: that word's remainder is the smallest.
bool largestTotalUpTo(const FiniteItems &fi, uint32_t hi, double *total);

// The same to within `slack`, at the cost of the nodes that cannot beat
// the best so far by more: *low is the literal total of such a word, and
// none has a total above *high (about *low + slack).  Where many words lie
// within a rounding of each other (a tiny item among integers) only the
// first of them is visited.  False when no word fits, or when the budget
// (null: none) ran out first (then budget->exhausted).
bool largestTotalNear(const FiniteItems &fi, uint32_t hi, double slack, NodeBudget *budget,
                      double *low, double *high);

}  // namespace subsetpick_detail

#endif
