// The table search's word queries, as queries of the table walk; see
// word_queries.h.
#include "search/word_queries.h"

#include "search/decimal_grid.h"
#include "search/literal_bounds.h"
#include "search/low_searches.h"
#include "search/low_tables.h"
#include "search/noinline.h"
#include "search/table_walk.h"
#include "search/total_steps.h"

#include <cmath>

namespace subsetpick_detail {

namespace {

uint32_t zeroPositions(const FiniteItems &fi)
{
    uint32_t zeros = 0;
    for (int32_t i = 0; i < fi.count; ++i) {
        zeros |= fi.value[i] == 0.0 ? uint32_t{1} << i : 0u;
    }
    return zeros;
}

// First or last word in [lo, hi] with an allowed count whose literal total
// lies in [lowTotal, highTotal]: the walk in word order, stopped at the first
// word found.
struct RangeQuery {
    const FiniteItems *fi;
    uint32_t lo, hi;             // word range, inclusive
    double lowTotal, highTotal;  // wanted literal total range, inclusive
    bool forward;
    uint16_t lookHint;  // (in the padding after `forward`)
    uint32_t found;
    NodeBudget *budget;  // null: no limit
    uint64_t gridLevels;  // gridMayExclude for the range
    uint32_t topMissing;  // inexact path: topItemsMissing for the range
    OpenEndsTries openEnds{1};
    uint32_t zeros = 0;  // the view's positions that hold 0 (see secondTwinIdle)

    static constexpr bool kBoundsAtHighParts = true;
    static constexpr Path kPath = Path::Both;
    static constexpr bool kFirstLimitStrict = false;
    static constexpr bool kCoversNodes = true;
    static constexpr bool kZeroTwins = true;  // (a KeptRangeQuery filter, too, decides by literal totals)

    bool setFirst() const { return !forward; }
    // Running out unwinds at once; findWord reports the budget exhausted.
    bool stopped() { return budget != nullptr && !budget->spend(); }
    bool atWord(uint32_t word, double total)
    {
        if (total >= lowTotal && total <= highTotal) {
            found = word;
            return true;
        }
        return false;
    }
    bool mayReach(double low, double high) const { return !(high < lowTotal || low > highTotal); }
    // On dense sums of decimals a narrow range is out of reach of most
    // nodes whose bounds straddle it.
    bool covers(int32_t k, uint32_t word, int32_t, double sum)
    {
        return gridExcludes(fi->low, gridLevels, k + 1, word, sum, lowTotal, highTotal) ||
               (!fi->exact && inexactCovers(k, word, sum));
    }
    // (Out of line: the walks on exact sums, the most frequent, keep the
    // frames and the inlining they have without it.)
    SUBSETPICK_NOINLINE bool inexactCovers(int32_t k, uint32_t word, double sum)
    {
        return missesByTopItem(topMissing, word) ||
               (fi->low != nullptr && k >= fi->low->bits && !onBounds(k, word) &&
                openEnds.leavesOut(*fi, k, word, sum, lowTotal, highTotal));
    }
    // Whether the node lies on the path of lo or of hi: one or two nodes at
    // each height, met first, which the walk opens for their children's
    // sake (the open ends are asked of the nodes inside the range).
    bool onBounds(int32_t k, uint32_t word) const
    {
        const int32_t above = k + 1;  // at most 32
        const uint64_t mine = static_cast<uint64_t>(word) >> above;
        return mine == (static_cast<uint64_t>(lo) >> above) ||
               mine == (static_cast<uint64_t>(hi) >> above);
    }
    // One search of the whole sorted list first: for a narrow total range
    // most high parts have no low word in it at all, whatever the count.
    double firstLimit() const { return lowTotal; }
    template <typename Totals>
    bool opens(const LowTables &t, int32_t any, const Totals &totals) const
    {
        return any != (1 << t.bits) && !totals.above(any, highTotal);
    }

    bool better(uint32_t w, uint32_t best) const { return forward ? w < best : w > best; }

    // The best low word of n's allowed counts with a total in range that
    // keep(low word) also takes, by one search of each count's stretch.
    template <typename Keep>
    bool bestInStretches(const HighPartNode &n, Keep keep, uint32_t *bestLow) const
    {
        bool have = false;
        forEachStretch(n.t, n.jlo, n.jhi, [&](const auto &order, int32_t from, int32_t to) {
            const int32_t i0 = firstNotBelow(order, from, to, n.hp, lowTotal);
            const int32_t i1 = firstAbove(order, i0, to, n.hp, highTotal);
            for (int32_t i = i0; i < i1; ++i) {
                const uint32_t w = order.word(i);
                if ((!have || better(w, *bestLow)) && keep(w)) {
                    *bestLow = w;
                    have = true;
                }
            }
        });
        return have;
    }

    bool atHighPart(const HighPartNode &n)
    {
        const LowTables &t = n.t;
        const WholeList all{&t};
        bool have = false;
        uint32_t bestLow = 0;
        // On dense sums the wanted range holds a few low words of the whole
        // sorted list: looking at them one by one (count test included)
        // gives the same answer as one search per allowed count, for much
        // less.
        const int32_t last = firstAbove(all, n.any, 1 << t.bits, n.hp, highTotal);
        if (last - n.any <= kDirectScan) {
            for (int32_t i = n.any; i < last; ++i) {
                const uint32_t w = t.byTotal[i];
                if (n.allowed(w) && (!have || better(w, bestLow))) {
                    bestLow = w;
                    have = true;
                }
            }
        } else {
            have = bestInStretches(n, [](uint32_t) { return true; }, &bestLow);
        }
        if (have) {
            found = n.word | bestLow;
        }
        return have;
    }
};

}  // namespace

SearchResult findWord(const FiniteItems &fi, uint32_t lo, uint32_t hi, double lowTotal,
                      double highTotal, bool forward, uint32_t *word, NodeBudget *budget)
{
    if (fi.count == 0 || lo > hi || !(lowTotal <= highTotal) ||
        !snapToSteps(fi, &lowTotal, &highTotal)) {
        return SearchResult::Absent;
    }
    RangeQuery q{&fi, lo, hi, lowTotal, highTotal, forward, 0, 0, budget,
                 gridMayExclude(fi, lowTotal, highTotal),
                 fi.exact ? 0u : topItemsMissing(fi, lowTotal, highTotal)};
    q.zeros = zeroPositions(fi);
    if (!walkView(q, true, true)) {
        return SearchResult::Absent;
    }
    if (budget != nullptr && budget->exhausted) {
        return SearchResult::Exhausted;
    }
    *word = q.found;
    return SearchResult::Found;
}

namespace {

// RangeQuery over words that `keep` also accepts.  Every word it leaves out
// is one the range query would have offered, so the first or last word kept
// is still met in word order; the bounds and the grid test the totals only,
// and a narrower set of words leaves them valid.
struct KeptRangeQuery : RangeQuery {
    WordFilter keep;

    static constexpr Path kPath = Path::Exact;

    bool atWord(uint32_t word, double total)
    {
        if (total >= lowTotal && total <= highTotal &&
            keep.keep(keep.context, word, fi->low != nullptr ? fi->low->bits : 0)) {
            found = word;
            return true;
        }
        return false;
    }
    bool covers(int32_t k, uint32_t word, int32_t chosen, double sum)
    {
        return RangeQuery::covers(k, word, chosen, sum) ||
               (keep.misses != nullptr &&
                keep.misses(keep.context, word, k, sum, lowTotal, highTotal));
    }
    bool atHighPart(const HighPartNode &n)
    {
        uint32_t bestLow = 0;
        const bool have = bestInStretches(
            n, [&](uint32_t w) { return keep.keep(keep.context, n.word | w, n.t.bits); }, &bestLow);
        if (have) {
            found = n.word | bestLow;
        }
        return have;
    }
};

}  // namespace

SearchResult findKeptWord(const FiniteItems &fi, uint32_t lo, uint32_t hi, double lowTotal,
                          double highTotal, bool forward, WordFilter keep, uint32_t *word,
                          NodeBudget *budget)
{
    if (!fi.exact) {
        return SearchResult::Exhausted;  // (never: the split's others add exactly)
    }
    if (fi.count == 0 || lo > hi || !(lowTotal <= highTotal) ||
        !snapToSteps(fi, &lowTotal, &highTotal)) {
        return SearchResult::Absent;
    }
    KeptRangeQuery q{{&fi, lo, hi, lowTotal, highTotal, forward, 0, 0, budget,
                      gridMayExclude(fi, lowTotal, highTotal), 0u},
                     keep};
    q.zeros = zeroPositions(fi);
    if (!walkView(q, true, true)) {
        return (budget != nullptr && budget->exhausted) ? SearchResult::Exhausted
                                                        : SearchResult::Absent;
    }
    if (budget != nullptr && budget->exhausted) {
        return SearchResult::Exhausted;
    }
    *word = q.found;
    return SearchResult::Found;
}

namespace {

// Largest literal total not above the target among words in [1, hi] with
// an allowed count: that word's remainder is the smallest.  Larger totals
// are visited first, for good bounds early.
struct MaxQuery {
    const FiniteItems *fi;
    uint32_t lo, hi;
    bool haveBest;
    uint16_t lookHint;  // (in the padding after `haveBest`)
    double best;
    double ceiling;  // no total can exceed this and still fit: reaching it ends the search
    double slack;    // a node that cannot pass best + slack is left out (0: the exact largest)
    NodeBudget *budget;  // null: no limit

    static constexpr bool kBoundsAtHighParts = true;
    static constexpr Path kPath = Path::Both;
    static constexpr bool kFirstLimitStrict = true;
    static constexpr bool kCoversNodes = false;  // see GridMaxQuery

    bool setFirst() const { return true; }
    bool stopped()
    {
        return (haveBest && best + slack >= ceiling) || (budget != nullptr && !budget->spend());
    }
    bool atWord(uint32_t, double total)
    {
        if (total <= fi->target && (!haveBest || total > best)) {
            best = total;
            haveBest = true;
        }
        return false;
    }
    bool mayReach(double low, double high) const
    {
        return !(low > fi->target ||
                 (haveBest && (high <= best + slack || best + slack >= ceiling)));
    }
    // The largest fitting total of any count bounds those of the allowed
    // counts.
    double firstLimit() const { return ceiling; }
    template <typename Totals>
    bool opens(const LowTables &, int32_t any, const Totals &totals) const
    {
        return any != 0 && !(haveBest && !totals.above(any - 1, best + slack));
    }

    bool atHighPart(const HighPartNode &n)
    {
        const LowTables &t = n.t;
        // Going down the sorted list from the largest fitting total, the
        // first low word of an allowed count has the largest fitting total
        // of those counts; a total not above the best so far ends the look.
        for (int32_t i = n.any - 1; i >= 0 && i >= n.any - kDirectScan; --i) {
            const double total = n.hp.total(t.sorted[i]);
            if (haveBest && total <= best + slack) {
                return false;
            }
            if (n.allowed(t.byTotal[i])) {
                best = total;
                haveBest = true;
                return false;
            }
            if (i == 0) {
                return false;
            }
        }
        forEachStretch(t, n.jlo, n.jhi, [&](const auto &order, int32_t from, int32_t to) {
            const int32_t i1 = firstAbove(order, from, to, n.hp, ceiling);
            if (i1 > from) {
                const double total = n.hp.total(order.total(i1 - 1));
                if (!haveBest || total > best) {
                    best = total;
                    haveBest = true;
                }
            }
        });
        return false;
    }
};

// The same, also leaving out the nodes the grid of the decimals puts below
// the best: every total above it lies at or above best + step on the exact
// path, and a node left out on the inexact one needs one above best + slack
// (the grid's bounds hold the literal totals there).  A query of its own,
// used only where there is a grid, so that the walk on inexact sums without
// one, the deepest, keeps its frames.
struct GridMaxQuery : MaxQuery {
    static constexpr bool kCoversNodes = true;
    double gridBest = NAN;  // the best for which gridLevels was worked out
    uint64_t gridLevels = 0;

    double above() const { return fi->exact ? best + fi->step : best + slack; }
    bool covers(int32_t k, uint32_t word, int32_t, double sum)
    {
        if (!haveBest) {
            return false;
        }
        if (!(best == gridBest)) {
            gridBest = best;
            gridLevels = gridMayExclude(*fi, above(), ceiling);
        }
        return gridExcludes(fi->low, gridLevels, k + 1, word, sum, above(), ceiling);
    }
};

}  // namespace

// The largest fitting total up to hi, to within `slack` (0: exactly);
// false also when the budget ran out.
static bool largestWithin(const FiniteItems &fi, uint32_t hi, double slack, NodeBudget *budget,
                          double *best)
{
    if (fi.count == 0 || hi == 0) {
        return false;
    }
    double floorTotal = -INFINITY;
    double ceiling = fi.target;
    if (!snapToSteps(fi, &floorTotal, &ceiling)) {
        return false;
    }
    const bool grid = fi.low != nullptr && fi.low->gridScale > 0.0;
    if ((fi.exact && slack == 0.0 && budget == nullptr) || (!fi.exact && grid)) {
        GridMaxQuery q{{&fi, 0, hi, false, 0, 0.0, ceiling, slack, budget}};
        walkView(q, false, true);
        *best = q.best;
        return q.haveBest && !(budget != nullptr && budget->exhausted);
    }
    MaxQuery q{&fi, 0, hi, false, 0, 0.0, ceiling, slack, budget};
    walkView(q, false, true);
    *best = q.best;
    return q.haveBest && !(budget != nullptr && budget->exhausted);
}

bool largestTotalUpTo(const FiniteItems &fi, uint32_t hi, double *total)
{
    return largestWithin(fi, hi, 0.0, nullptr, total);
}

bool largestTotalNear(const FiniteItems &fi, uint32_t hi, double slack, NodeBudget *budget,
                      double *low, double *high)
{
    if (!largestWithin(fi, hi, slack, budget, low)) {
        return false;
    }
    // Every node left out had no total above best + slack when it was, and
    // best only grows; one step up covers the rounding of the sum.
    *high = std::nextafter(*low + slack, INFINITY);
    return true;
}

}  // namespace subsetpick_detail
