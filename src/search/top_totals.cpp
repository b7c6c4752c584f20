// The pass that lists the largest fitting totals; see top_totals.h.  The
// pass as a query of the table walk is in top_pass.h (both paths) and
// top_pass_inexact.h (inexact sums); the questions the list answers are
// in top_totals_answers.cpp.
#include "search/top_totals.h"

#include "search/top_pass.h"
#include "search/total_steps.h"

#include <cmath>

namespace subsetpick_detail {

// One pass; `raises`: whether it may leave the first words of its lowest
// totals to searches after it.
static bool fillTopTotals(const FiniteItems &fi, uint32_t end, TopTotals *q, bool raises,
                          double ceiling)
{
    q->fi = &fi;
    q->end = end;
    q->capacity = kTopTotals;
    q->count = 0;
    q->reachedCeiling = false;
    if (fi.count == 0) {
        return true;
    }
    double floorTotal = -INFINITY;
    q->ceiling = ceiling < fi.target ? ceiling : fi.target;
    if (!snapToSteps(fi, &floorTotal, &q->ceiling)) {
        return true;
    }
    const bool bounded = end < fi.fullWord;
    int64_t passNodes = 0;
    if (fi.exact) {
        TopQuery query{&fi, 0, end, q, -INFINITY, raises, 0, false, 0};
        walkView(query, false, bounded);
        // Each high part the raise kept shut, the pass made again opens and
        // walks down, at the cost of ten to fifteen search nodes (signed
        // tenths: 0.25 to 0.3 ms more for each thousand of them, where a
        // search node costs 25 to 28 ns).  Counted as twelve of the pass's
        // nodes, it gives the searches six more (at a share of half), well
        // under what the pass made again spends on it: searches that fail
        // lose less than that pass costs, and where the first words come
        // late (2.5 to 4.3 search nodes for each high part kept shut, on
        // the signed tenths found slow) they finish.
        // A high part below a node the errors' test shut counts as the two
        // nodes the pass would have spent on it and the twelve of one the
        // raise kept shut: without it the searches would run short of
        // their budget where that test shuts most of the pass (signed
        // tenths whose top totals hold nearly the largest errors).
        passNodes = query.nodes + 12 * query.spared + 14 * query.errorShut;
    } else {
        walkInexactPass(fi, end, q);
    }
    return findWordsInParts(fi, passNodes, q);
}

bool findTopTotals(const FiniteItems &fi, uint32_t end, TopTotals *q, double ceiling)
{
    // Where the first word of a total the pass stopped looking at comes
    // late in the word order (a total that needs the largest items), the
    // searches for those words would cost more than the pass saved: past
    // their budget, the pass is made again without leaving them out.
    if (q->raiseFailed || !fillTopTotals(fi, end, q, true, ceiling)) {
        q->raiseFailed = true;
        fillTopTotals(fi, end, q, false, ceiling);
    }
    return q->count > 0;
}

}  // namespace subsetpick_detail
