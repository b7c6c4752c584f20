// The first words of a few totals, from one walk forward; see
// word_queries.h.  (In a file of its own: beside the other word queries it
// would change how their walks are compiled.)
#include "search/word_queries.h"

#include "search/decimal_grid.h"
#include "search/literal_bounds.h"
#include "search/low_searches.h"
#include "search/low_tables.h"
#include "search/table_walk.h"
#include "search/total_steps.h"

#include <cmath>

namespace subsetpick_detail {

namespace {

// The walk in word order, as for findWord: words are met in increasing
// order, so the first word met with a total is its first word, and the
// walk leaves each total once it has met it.  The range it prunes by is
// that of the totals still unmet.  The searches one after another would
// walk the same words again for each total, most of them up to the first
// words of the totals that need the latest items.
struct FirstWordsQuery {
    const FiniteItems *fi;
    uint32_t lo, hi;             // word range, inclusive
    double lowTotal, highTotal;  // the range of the totals still unmet
    uint16_t lookHint;
    NodeBudget *budget;  // null: no limit
    int32_t count;
    double low[kTopTotals], high[kTopTotals];  // each total's range, snapped to the steps
    uint32_t first[kTopTotals];
    uint32_t open;             // bit j: total j not met yet
    uint64_t gridLevels;       // gridMayExclude for [gridLow, gridHigh]
    double gridLow, gridHigh;

    static constexpr bool kBoundsAtHighParts = true;
    static constexpr Path kPath = Path::Exact;
    static constexpr bool kFirstLimitStrict = false;
    static constexpr bool kCoversNodes = true;

    bool setFirst() const { return false; }
    bool stopped() { return budget != nullptr && !budget->spend(); }

    // The range of the totals still unmet; false when none is.
    bool narrow()
    {
        bool any = false;
        for (int32_t j = 0; j < count; ++j) {
            if ((open >> j) & 1u) {
                lowTotal = any && lowTotal < low[j] ? lowTotal : low[j];
                highTotal = any && highTotal > high[j] ? highTotal : high[j];
                any = true;
            }
        }
        return any;
    }
    // The unmet total whose range holds `total`, -1 when none does.
    int32_t unmet(double total) const
    {
        for (int32_t j = 0; j < count; ++j) {
            if (((open >> j) & 1u) && total >= low[j] && total <= high[j]) {
                return j;
            }
        }
        return -1;
    }
    // (A word is met alone only in a view without tables, where the pass
    // leaves no first words to its end: raiseFrom needs the grid.)
    bool atWord(uint32_t word, double total)
    {
        const int32_t j = total >= lowTotal && total <= highTotal ? unmet(total) : -1;
        if (j < 0) {
            return false;
        }
        first[j] = word;
        open &= ~(1u << j);
        return !narrow();
    }
    bool mayReach(double low, double high) const { return !(high < lowTotal || low > highTotal); }
    bool covers(int32_t k, uint32_t word, int32_t, double sum)
    {
        if (!(lowTotal == gridLow && highTotal == gridHigh)) {
            gridLow = lowTotal;
            gridHigh = highTotal;
            gridLevels = gridMayExclude(*fi, lowTotal, highTotal);
        }
        return gridExcludes(fi->low, gridLevels, k + 1, word, sum, lowTotal, highTotal);
    }
    double firstLimit() const { return lowTotal; }
    template <typename Totals>
    bool opens(const LowTables &t, int32_t any, const Totals &totals) const
    {
        return any != (1 << t.bits) && !totals.above(any, highTotal);
    }

    // The high part's smallest low word of an allowed count for each unmet
    // total: every word of it lies after those of the parts met before it.
    // The low words of the range, a handful of consecutive steps, are one
    // stretch of the whole sorted list, looked at one by one (count test
    // included): a search of each count's stretch would look at the same
    // words of the allowed counts, and more often than not at none else.
    bool atHighPart(const HighPartNode &n)
    {
        const LowTables &t = n.t;
        uint32_t best[kTopTotals];
        uint32_t have = 0;
        auto offer = [&](uint32_t w, double total) {
            const int32_t j = unmet(total);
            if (j >= 0 && (!((have >> j) & 1u) || w < best[j])) {
                best[j] = w;
                have |= 1u << j;
            }
        };
        const WholeList all{&t};
        const int32_t last = firstAbove(all, n.any, 1 << t.bits, n.hp, highTotal);
        for (int32_t i = n.any; i < last; ++i) {
            const uint32_t w = t.byTotal[i];
            if (n.allowed(w)) {
                offer(w, n.hp.total(t.sorted[i]));
            }
        }
        if (have == 0) {
            return false;
        }
        for (int32_t j = 0; j < count; ++j) {
            if ((have >> j) & 1u) {
                first[j] = n.word | best[j];
            }
        }
        open &= ~have;
        return !narrow();
    }
};

}  // namespace

bool findFirstWords(const FiniteItems &fi, uint32_t hi, const double *total, int32_t count,
                    uint32_t *word, bool *found, NodeBudget *budget)
{
    if (!fi.exact) {
        return false;  // (never: the pass leaves first words to its end on exact sums only)
    }
    if (count == 1) {
        // One total: findWord's own walk, which tests each word against one
        // range only.
        const SearchResult r = findWord(fi, 1, hi, total[0], total[0], true, word, budget);
        found[0] = r == SearchResult::Found;
        return r != SearchResult::Exhausted;
    }
    FirstWordsQuery q{&fi, 1, hi, 0.0, 0.0, 0, budget, count, {}, {}, {}, 0u, 0, NAN, NAN};
    for (int32_t j = 0; j < count; ++j) {
        found[j] = false;
        q.low[j] = total[j];
        q.high[j] = total[j];
        if (fi.count > 0 && hi >= 1 && snapToSteps(fi, &q.low[j], &q.high[j])) {
            q.open |= 1u << j;
        }
    }
    if (!q.narrow()) {
        return true;
    }
    const uint32_t wanted = q.open;
    walkView(q, true, true);
    if (budget != nullptr && budget->exhausted) {
        return false;
    }
    for (int32_t j = 0; j < count; ++j) {
        if (((wanted & ~q.open) >> j) & 1u) {
            word[j] = q.first[j];
            found[j] = true;
        }
    }
    return true;
}

}  // namespace subsetpick_detail
