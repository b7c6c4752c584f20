// The pass that lists the largest fitting totals on inexact sums: the
// nodes its query leaves out by their bounds and the decimal grid, and
// the order in which the words are walked (top_pass_inexact.h).
#include "search/top_pass_inexact.h"

#include <cmath>

namespace subsetpick_detail {

// On dense sums of decimals with a few tiny items (the grid's bounds
// hold the literal totals' roundings, decimal_grid.cpp), the totals from
// a full list's cut-off to the ceiling lie near one multiple of the
// step with errors few nodes reach: a node with none in that range adds
// nothing (below the cut-off a total is not listed, above the ceiling
// it does not fit).
inline bool InexactTopQuery::gridCovers(int32_t k, uint32_t word, double sum)
{
    const TopTotals &q = *list;
    if (q.count < q.capacity) {
        return false;
    }
    const double cutOff = q.total[q.capacity - 1];
    if (!(cutOff == gridFrom)) {
        gridFrom = cutOff;
        gridLevels = gridMayExclude(*fi, cutOff, q.ceiling);
    }
    return gridExcludes(fi->low, gridLevels, k + 1, word, sum, cutOff, q.ceiling);
}

bool InexactTopQuery::coversNode(int32_t k, uint32_t word, int32_t chosen, double sum)
{
    const FiniteItems &f = *fi;
    TopTotals &q = *list;
    const int32_t open = k + 1;
    int32_t jlo, jhi;
    openCounts(f, open, chosen, &jlo, &jhi);
    if (jlo > jhi) {
        return false;
    }
    double low, high;
    openRange(f, open, jlo, jhi, sum, &low, &high);
    const double cutOff = q.count == q.capacity ? q.total[q.capacity - 1] : -INFINITY;
    if (low - f.margin > f.target || high + f.margin < cutOff) {
        return true;  // the node bounds decide (mayReach)
    }
    if (!literalBoundsMayDecide(f, low, high, cutOff)) {
        return false;
    }
    double lowest, highest;
    uint32_t smallest;
    literalBoundsBelow(f, k, word, jlo, jhi, &lowest, &highest, &smallest);
    if (lowest > fi->target || belowTopTotals(q, highest)) {
        return true;
    }
    if (!(lowest == highest)) {
        return false;
    }
    for (int32_t i = 0; i < q.count; ++i) {
        if (q.total[i] == lowest) {
            // (Last words above every word of the node: the pass may
            // walk the words with the top item after the others.)
            if (q.lastCount[i] < kSlotCount ||
                !(q.lastWords[i][kSlotCount - 1] > (word | ((1u << open) - 1u)))) {
                return false;
            }
            q.moreWords[i] = true;
            addTopTotal(q, lowest, smallest, false);
            return true;
        }
    }
    return false;
}

namespace {

// The list's largest total over the words lo..hi after a walk of a few
// nodes from the largest of them (-inf: none found); the list is left
// with what the walk found.
double probeTotals(InexactTopQuery &query, uint32_t lo, uint32_t hi)
{
    TopTotals &q = *query.list;
    q.count = 0;
    q.reachedCeiling = false;
    query.lo = lo;
    query.hi = hi;
    query.probing = true;
    query.probeLeft = kTopProbeNodes;
    walkView(query, lo > 0, hi < query.fi->fullWord);
    query.probing = false;
    return q.count > 0 ? q.total[0] : -INFINITY;
}

// The pass over the words 1..end.  The list does not depend on the order
// the words are met in (each entry keeps its smallest word and its largest
// few, and a high part's bits compare with any word as its words do), but
// its cut-off does: a pass that meets the largest totals late opens nearly
// every high part on the way, each walking down its totals to a cut-off
// still low.  Beside a top item of 1e16 and two of -1e16 the words with
// the top item have totals of a few even integers, all below those of the
// tenths without it: when a short walk of each half finds the larger
// total among the words without the top item, those are walked first.
void walkInOrder(InexactTopQuery &query, uint32_t end)
{
    const FiniteItems &fi = *query.fi;
    TopTotals &q = *query.list;
    const uint32_t top = fi.count >= 2 ? 1u << (fi.count - 1) : 0u;
    if (top != 0 && end >= top && fi.low != nullptr &&
        probeTotals(query, 0, top - 1) > probeTotals(query, top, end)) {
        q.count = 0;
        q.reachedCeiling = false;
        query.lo = 0;
        query.hi = top - 1;
        walkView(query, false, true);
        query.lo = top;
        query.hi = end;
        walkView(query, true, end < fi.fullWord);
        return;
    }
    q.count = 0;
    q.reachedCeiling = false;
    query.lo = 0;
    query.hi = end;
    walkView(query, false, end < fi.fullWord);
}

}  // namespace

void walkInexactPass(const FiniteItems &fi, uint32_t end, TopTotals *q)
{
    InexactTopQuery query{{&fi, 0, end, q, -INFINITY, false, 0, false, 0}};
    walkInOrder(query, end);
}

}  // namespace subsetpick_detail
