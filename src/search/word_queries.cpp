// The table search's word queries; see word_queries.h.
#include "search/word_queries.h"

#include "search/low_tables.h"
#include "search/noinline.h"

#include <cmath>


namespace subsetpick_detail {

namespace {

// Depth-first search over the bits of the finite view, highest position
// first.  Visiting "clear" before "set" meets words in increasing order;
// "set" before "clear" in decreasing order.
struct RangeQuery {
    const FiniteItems *fi;
    uint32_t lo, hi;          // word range, inclusive
    double lowTotal, highTotal;  // wanted literal total range, inclusive
    bool forward;
    uint32_t found;
    NodeBudget *budget;  // null: no limit
};

// The table level of rangeSearch, out of line so that the recursion's frames
// stay small (HighPart alone is 300 bytes).
SUBSETPICK_NOINLINE bool rangeAtTable(RangeQuery &q, const LowTables &table, uint32_t word, int32_t chosen,
                           double sum)
{
    const FiniteItems &fi = *q.fi;
    const LowTables *t = &table;
    const int32_t k = t->bits - 1;
    int32_t jlo, jhi;
    openCounts(fi, k + 1, chosen, &jlo, &jhi);
    const HighPart hp(fi, word, t->bits, sum);
    // One search of the whole sorted list first: for a narrow total
    // range most nodes have no low word in it at all, whatever the count.
    const int32_t words = 1 << t->bits;
    const Ordering all{t, nullptr};
    const int32_t any = firstReaching(all, 0, words, hp, q.lowTotal, false);
    if (any == words || hp.total(t->sorted[any]) > q.highTotal) {
        return false;
    }
    bool have = false;
    uint32_t bestLow = 0;
    // On dense sums the wanted range holds a few low words of the whole
    // sorted list: looking at them one by one (count test included) gives
    // the same answer as one search per allowed count, for much less.
    const int32_t last = firstReaching(all, any, words, hp, q.highTotal, true);
    if (last - any <= kDirectScan) {
        for (int32_t i = any; i < last; ++i) {
            const uint32_t w = t->byTotal[i];
            const int32_t c = bitCount(w);
            if (c >= jlo && c <= jhi && (!have || (q.forward ? w < bestLow : w > bestLow))) {
                bestLow = w;
                have = true;
            }
        }
        if (have) {
            q.found = word | bestLow;
        }
        return have;
    }
    forEachStretch(*t, jlo, jhi, [&](const Ordering &order, int32_t from, int32_t to) {
        const int32_t i0 = firstReaching(order, from, to, hp, q.lowTotal, false);
        const int32_t i1 = firstReaching(order, i0, to, hp, q.highTotal, true);
        for (int32_t i = i0; i < i1; ++i) {
            const uint32_t w = order.word(i);
            if (!have || (q.forward ? w < bestLow : w > bestLow)) {
                bestLow = w;
                have = true;
            }
        }
    });
    if (have) {
        q.found = word | bestLow;
    }
    return have;
}

bool rangeSearch(RangeQuery &q, int32_t k, uint32_t word, int32_t chosen, double sum, bool tightLo,
                 bool tightHi)
{
    const FiniteItems &fi = *q.fi;
    if (q.budget != nullptr && !q.budget->spend()) {
        return true;  // unwinds at once; findWord reports the budget exhausted
    }
    if (k < 0) {
        if (chosen < fi.minCount || chosen > fi.maxCount) {
            return false;
        }
        const double total = fi.exact ? sum : literalTotal(fi, word);
        if (total >= q.lowTotal && total <= q.highTotal) {
            q.found = word;
            return true;
        }
        return false;
    }
    double low, high;
    if (!nodeBounds(fi, k, chosen, sum, &low, &high) || high < q.lowTotal || low > q.highTotal) {
        return false;
    }
    const LowTables *t = fi.low;
    if (t != nullptr && k == t->bits - 1 && !tightLo && !tightHi) {
        return rangeAtTable(q, *t, word, chosen, sum);
    }
    const uint32_t loBit = (q.lo >> k) & 1u;
    const uint32_t hiBit = (q.hi >> k) & 1u;
    for (int pass = 0; pass < 2; ++pass) {
        const uint32_t bit = q.forward ? static_cast<uint32_t>(pass) : static_cast<uint32_t>(1 - pass);
        if ((tightLo && bit < loBit) || (tightHi && bit > hiBit)) {
            continue;
        }
        const bool found =
            bit != 0 ? rangeSearch(q, k - 1, word | (1u << k), chosen + 1, sum + fi.value[k],
                                   tightLo && bit == loBit, tightHi && bit == hiBit)
                     : rangeSearch(q, k - 1, word, chosen, sum, tightLo && bit == loBit,
                                   tightHi && bit == hiBit);
        if (found) {
            return true;
        }
    }
    return false;
}

}  // namespace

SearchResult findWord(const FiniteItems &fi, uint32_t lo, uint32_t hi, double lowTotal,
                      double highTotal, bool forward, uint32_t *word, NodeBudget *budget)
{
    if (fi.count == 0 || lo > hi || !(lowTotal <= highTotal) ||
        !snapToSteps(fi, &lowTotal, &highTotal)) {
        return SearchResult::Absent;
    }
    RangeQuery q{&fi, lo, hi, lowTotal, highTotal, forward, 0, budget};
    if (!rangeSearch(q, fi.count - 1, 0, 0, 0.0, true, true)) {
        return SearchResult::Absent;
    }
    if (budget != nullptr && budget->exhausted) {
        return SearchResult::Exhausted;
    }
    *word = q.found;
    return SearchResult::Found;
}

namespace {

// Largest literal total not above the target among words in [1, hi] with
// count in range: that word's remainder is the smallest.
struct MaxQuery {
    const FiniteItems *fi;
    uint32_t hi;
    bool haveBest;
    double best;
    double ceiling;  // no total can exceed this and still fit: reaching it ends the search
    double slack;    // a node that cannot pass best + slack is left out (0: the exact largest)
};

// The table level of maxSearch, out of line like rangeAtTable.
SUBSETPICK_NOINLINE void maxAtTable(MaxQuery &q, const LowTables &table, uint32_t word, int32_t chosen,
                         double sum)
{
    const FiniteItems &fi = *q.fi;
    const LowTables *t = &table;
    const int32_t k = t->bits - 1;
    int32_t jlo, jhi;
    openCounts(fi, k + 1, chosen, &jlo, &jhi);
    const HighPart hp(fi, word, t->bits, sum);
    // The largest fitting total of any count bounds those of the
    // allowed counts.
    const int32_t words = 1 << t->bits;
    const Ordering all{t, nullptr};
    const int32_t any = firstReaching(all, 0, words, hp, q.ceiling, true);
    if (any == 0 || (q.haveBest && hp.total(t->sorted[any - 1]) <= q.best + q.slack)) {
        return;
    }
    // Going down the sorted list from the largest fitting total, the first
    // low word of an allowed count has the largest fitting total of those
    // counts; a total not above the best so far ends the look.
    for (int32_t i = any - 1; i >= 0 && i >= any - kDirectScan; --i) {
        const uint32_t w = t->byTotal[i];
        const int32_t c = bitCount(w);
        const double total = hp.total(t->sorted[i]);
        if (q.haveBest && total <= q.best + q.slack) {
            return;
        }
        if (c >= jlo && c <= jhi) {
            q.best = total;
            q.haveBest = true;
            return;
        }
        if (i == 0) {
            return;
        }
    }
    forEachStretch(*t, jlo, jhi, [&](const Ordering &order, int32_t from, int32_t to) {
        const int32_t i1 = firstReaching(order, from, to, hp, q.ceiling, true);
        if (i1 > from) {
            const double total = hp.total(order.total(i1 - 1));
            if (!q.haveBest || total > q.best) {
                q.best = total;
                q.haveBest = true;
            }
        }
    });
}

void maxSearch(MaxQuery &q, int32_t k, uint32_t word, int32_t chosen, double sum, bool tightHi)
{
    const FiniteItems &fi = *q.fi;
    if (k < 0) {
        if (chosen < fi.minCount || chosen > fi.maxCount) {
            return;
        }
        const double total = fi.exact ? sum : literalTotal(fi, word);
        if (total <= fi.target && (!q.haveBest || total > q.best)) {
            q.best = total;
            q.haveBest = true;
        }
        return;
    }
    double low, high;
    if (!nodeBounds(fi, k, chosen, sum, &low, &high) || low > fi.target ||
        (q.haveBest && (high <= q.best + q.slack || q.best + q.slack >= q.ceiling))) {
        return;
    }
    const LowTables *t = fi.low;
    if (t != nullptr && k == t->bits - 1 && !tightHi) {
        maxAtTable(q, *t, word, chosen, sum);
        return;
    }
    const uint32_t hiBit = (q.hi >> k) & 1u;
    // Larger totals first: good bounds early.
    if (!tightHi || hiBit != 0) {
        maxSearch(q, k - 1, word | (1u << k), chosen + 1, sum + fi.value[k], tightHi);
    }
    maxSearch(q, k - 1, word, chosen, sum, tightHi && hiBit == 0);
}

}  // namespace

bool largestTotalUpTo(const FiniteItems &fi, uint32_t hi, double *total)
{
    if (fi.count == 0 || hi == 0) {
        return false;
    }
    double floorTotal = -INFINITY;
    double ceiling = fi.target;
    if (!snapToSteps(fi, &floorTotal, &ceiling)) {
        return false;
    }
    MaxQuery q{&fi, hi, false, 0.0, ceiling, 0.0};
    maxSearch(q, fi.count - 1, 0, 0, 0.0, true);
    *total = q.best;
    return q.haveBest;
}

bool largestTotalNear(const FiniteItems &fi, uint32_t hi, double slack, double *low, double *high)
{
    if (fi.count == 0 || hi == 0) {
        return false;
    }
    double floorTotal = -INFINITY;
    double ceiling = fi.target;
    if (!snapToSteps(fi, &floorTotal, &ceiling)) {
        return false;
    }
    MaxQuery q{&fi, hi, false, 0.0, ceiling, slack};
    maxSearch(q, fi.count - 1, 0, 0, 0.0, true);
    // Every node left out had no total above best + slack when it was, and
    // best only grows; one step up covers the rounding of the sum.
    *low = q.best;
    *high = std::nextafter(q.best + slack, INFINITY);
    return q.haveBest;
}

}  // namespace subsetpick_detail
