// The depth-first walk every table query runs: over the bits of the finite
// view, highest position first, pruned by the bounds of the totals below
// each node, and answered at the high parts (nodes whose open bits are
// exactly the low-table positions) from the sorted low tables.
//
// Word order.  Visiting "clear" before "set" meets words in increasing
// order, "set" before "clear" in decreasing order.  A word range [lo, hi]
// is kept by following the bits of lo and hi while the path is tight
// against them (visitBounded); a high part is answered from the tables only
// when neither bound is tight any more, so that every one of its low words
// is in range.  Below the node where the path leaves both bounds, the bulk
// of any walk, there is nothing to follow (visitFree).
//
// What the walk asks of a query (a struct; see word_queries.cpp and
// top_totals.cpp):
//   fi, lo, hi                  the view and the inclusive word range
//   setFirst()                  visit "set" before "clear"
//   kPath                       the sums the query runs on: Path::Exact,
//                               Path::Inexact or Path::Both (fi.exact decides)
//   kBoundsAtHighParts          test the node bounds at high parts too (a
//                               query whose table level tests every total
//                               exactly need not)
//   stopped()                   at every node: true unwinds the walk
//   atWord(word, total)         a leaf of an allowed count; true: stop
//   mayReach(low, high)         may a word below a node with totals in
//                               [low, high] still matter?
//   kCoversNodes,
//   covers(k, word, chosen, sum)  after mayReach, at a node with bits k..0
//                               open (a high part included): true when the
//                               query has taken in everything the node's
//                               words could tell it, so the walk skips them
//   kFirstLimitStrict,
//   firstLimit()                the first look of a high part: the first rank
//                               of the whole sorted list whose word's total
//                               is at or above (strict: above) the limit
//   lookHint                    inexact path: the last first look's rank
//                               (uint16_t, the last rank at most), where the
//                               next one starts
//   opens(t, any, totals)       after that look, is the high part worth
//                               opening (totals.below(rank, limit) and
//                               totals.above(rank, limit) compare that
//                               word's total with a limit)
//   atHighPart(node)            the high part opened; true: stop
#ifndef SUBSETPICK_SEARCH_TABLE_WALK_H
#define SUBSETPICK_SEARCH_TABLE_WALK_H

#include "search/finite_items.h"
#include "search/low_searches.h"
#include "search/low_tables.h"
#include "search/noinline.h"

#include <cstdint>

namespace subsetpick_detail {

enum class Path { Exact, Inexact, Both };

// Whether the walk of q is on the exact path: known when it is compiled for
// a query that runs on one path only.
template <typename Query>
inline bool onExactPath(const Query &q)
{
    return Query::kPath == Path::Exact || (Query::kPath == Path::Both && q.fi->exact);
}

// A high part opened: its fixed high items, the item counts its low words
// may have, and the first look's rank in the whole sorted list.
struct HighPartNode {
    const LowTables &t;
    const HighPart &hp;
    uint32_t word;  // the high part's bits
    int32_t jlo, jhi;
    int32_t any;

    bool allowed(uint32_t lowWord) const
    {
        const int32_t c = bitCount(lowWord);
        return c >= jlo && c <= jhi;
    }
};

// RankTotals on the exact path before a high part opens: its total is the
// low running total plus `sum`, exactly.
struct ExactRankTotals {
    const double *sorted;
    double sum;

    bool below(int32_t r, double limit) const { return sorted[r] + sum < limit; }
    bool above(int32_t r, double limit) const { return sorted[r] + sum > limit; }
};

// The high part's frame, out of line so that the recursion's frames stay
// small.  `known`: the first look's rank, already found by the caller (-1:
// not yet); on the inexact path the node bounds are tested here.
template <typename Query>
SUBSETPICK_NOINLINE bool openHighPart(Query &q, const LowTables &t, uint32_t word, int32_t chosen,
                                      double sum, int32_t known)
{
    const FiniteItems &fi = *q.fi;
    if (Query::kBoundsAtHighParts && !onExactPath(q)) {
        double low, high;
        if (!nodeBounds(fi, t.bits - 1, chosen, sum, &low, &high) || !q.mayReach(low, high)) {
            return false;
        }
    }
    int32_t jlo, jhi;
    openCounts(fi, t.bits, chosen, &jlo, &jhi);
    if (jlo > jhi) {
        return false;
    }
    const HighPart hp(fi, word, t.bits, sum);
    int32_t any = known;
    if (any < 0) {
        if (onExactPath(q)) {
            any = firstReaching<Query::kFirstLimitStrict>(WholeList{&t}, 0, 1 << t.bits, hp,
                                                          q.firstLimit());
        } else {
            any = firstPassingNear(t, q.lookHint,
                                   LiteralTest<Query::kFirstLimitStrict>(hp, q.firstLimit()));
            q.lookHint = static_cast<uint16_t>(any < (1 << t.bits) ? any : (1 << t.bits) - 1);
        }
        if (!q.opens(t, any, RankTotals{&t, &hp})) {
            return false;
        }
    }
    return q.atHighPart(HighPartNode{t, hp, word, jlo, jhi, any});
}

// A high part.  Most of them, on dense sums, end at the first look; on the
// exact path with buckets (a word's total is its low running total plus
// `sum`, exactly) that look is made here, without the table level's frame.
template <typename Query>
inline bool visitHighPart(Query &q, const LowTables &t, uint32_t word, int32_t chosen, double sum)
{
    if (q.stopped()) {
        return true;
    }
    const FiniteItems &fi = *q.fi;
    // On the inexact path the bounds' margins are formed in the high part's
    // own frame: inlined here, twice in each table level, they would take
    // more of the recursion's frames.
    if (Query::kBoundsAtHighParts && onExactPath(q)) {
        double low, high;
        if (!exactNodeBounds(fi, t.bits - 1, chosen, sum, &low, &high) || !q.mayReach(low, high)) {
            return false;
        }
    }
    if constexpr (Query::kCoversNodes) {
        if (q.covers(t.bits - 1, word, chosen, sum)) {
            return false;
        }
    }
    if (onExactPath(q) && t.bucketWidth > 0.0) {
        const KeyTest<Query::kFirstLimitStrict> test{q.firstLimit() - sum};
        const int32_t any = bucketedRank(t, test);
        if (!q.opens(t, any, ExactRankTotals{t.sorted, sum})) {
            return false;
        }
        return openHighPart(q, t, word, chosen, sum, any);
    }
    return openHighPart(q, t, word, chosen, sum, -1);
}

// Inexact path: the node bounds and the query's test of them, out of line
// for the same reason as at a high part.
template <typename Query>
SUBSETPICK_NOINLINE bool inexactMayReach(const Query &q, int32_t k, int32_t chosen, double sum)
{
    double low, high;
    return nodeBounds(*q.fi, k, chosen, sum, &low, &high) && q.mayReach(low, high);
}

// A node's own tests: true when the walk stops; else *open says whether
// to go below it.
template <typename Query>
inline bool testNode(Query &q, int32_t k, uint32_t word, int32_t chosen, double sum, bool *open)
{
    *open = false;
    if (q.stopped()) {
        return true;
    }
    const FiniteItems &fi = *q.fi;
    if (k < 0) {
        if (chosen < fi.minCount || chosen > fi.maxCount) {
            return false;
        }
        return q.atWord(word, onExactPath(q) ? sum : literalTotal(fi, word));
    }
    if (onExactPath(q)) {
        double low, high;
        *open = exactNodeBounds(fi, k, chosen, sum, &low, &high) && q.mayReach(low, high);
    } else {
        *open = inexactMayReach(q, k, chosen, sum);
    }
    if constexpr (Query::kCoversNodes) {
        *open = *open && !q.covers(k, word, chosen, sum);
    }
    return false;
}

// kZeroTwins: the query looks for the first or the last word with a
// total in a range and a count in the window, which it tells by the word's
// total (literal or exact) and count alone; its `zeros` marks the view's
// positions that hold 0.
template <typename Query, typename = void>
struct SeeksByTotal {
    static constexpr bool value = false;
};
template <typename Query>
struct SeeksByTotal<Query, decltype(void(Query::kZeroTwins))> {
    static constexpr bool value = Query::kZeroTwins;
};

// Whether, at a free node whose item k is zero, the child met second can
// hold no word the first lacks: adding 0 leaves every running total as it
// was, so the words of the two children pair off, total for total, with
// counts one apart.  Forward (clear first) a word of the set child pairs
// with one a count lower and inside the range as well (the node is free),
// in the window when `chosen` (the items above, all in that one) already
// reaches its lowest count.  (Backward, where the
// words of the clear child would need room for one more, it gained
// nothing on the inputs with zeros that were tried.)
template <typename Query>
inline bool secondTwinIdle(const Query &q, int32_t k, int32_t chosen)
{
    if constexpr (SeeksByTotal<Query>::value) {
        return ((q.zeros >> k) & 1u) != 0 && !q.setFirst() && chosen >= q.fi->minCount;
    } else {
        return false;
    }
}

// A node with bits k..0 open, `chosen` items of sum `sum` set above it, and
// every word below it inside the word range: the bulk of any walk, so it
// carries no bounds to follow.  Not a high part: those are taken by the
// caller.  True: stop.
template <typename Query>
bool visitFree(Query &q, int32_t k, uint32_t word, int32_t chosen, double sum)
{
    const FiniteItems &fi = *q.fi;
    const LowTables *t = fi.low;
    bool open;
    if (testNode(q, k, word, chosen, sum, &open)) {
        return true;
    }
    if (!open) {
        return false;
    }
    const uint32_t setWord = word | (1u << k);
    const double setSum = sum + fi.value[k];
    if (t != nullptr && k == t->bits) {
        // Both children are high parts: taken here, a call level fewer for
        // each of the many high parts.
        if (q.setFirst()) {
            return visitHighPart(q, *t, setWord, chosen + 1, setSum) ||
                   (!secondTwinIdle(q, k, chosen) && visitHighPart(q, *t, word, chosen, sum));
        }
        return visitHighPart(q, *t, word, chosen, sum) ||
               (!secondTwinIdle(q, k, chosen) &&
                visitHighPart(q, *t, setWord, chosen + 1, setSum));
    }
    if (q.setFirst()) {
        return visitFree(q, k - 1, setWord, chosen + 1, setSum) ||
               (!secondTwinIdle(q, k, chosen) && visitFree(q, k - 1, word, chosen, sum));
    }
    return visitFree(q, k - 1, word, chosen, sum) ||
           (!secondTwinIdle(q, k, chosen) && visitFree(q, k - 1, setWord, chosen + 1, setSum));
}

template <typename Query>
bool visitBoundedChild(Query &q, int32_t k, uint32_t word, int32_t chosen, double sum,
                       bool tightLo, bool tightHi, uint32_t bit);

// A node on the path of lo (tightLo) or of hi (tightHi): only the children
// inside the word range are visited, and one that leaves both paths is free.
template <typename Query>
bool visitBounded(Query &q, int32_t k, uint32_t word, int32_t chosen, double sum, bool tightLo,
                  bool tightHi)
{
    if (!tightLo && !tightHi) {
        const LowTables *t = q.fi->low;
        return t != nullptr && k == t->bits - 1 ? visitHighPart(q, *t, word, chosen, sum)
                                                : visitFree(q, k, word, chosen, sum);
    }
    bool open;
    if (testNode(q, k, word, chosen, sum, &open)) {
        return true;
    }
    if (!open) {
        return false;
    }
    // Both children in the walk's order, each only when inside the range:
    // two calls of one helper rather than a loop, whose state took more of
    // each frame of this recursion.
    const uint32_t firstBit = q.setFirst() ? 1u : 0u;
    return visitBoundedChild(q, k, word, chosen, sum, tightLo, tightHi, firstBit) ||
           visitBoundedChild(q, k, word, chosen, sum, tightLo, tightHi, firstBit ^ 1u);
}

// The child of a bounded node with bit k set to `bit`, when it holds words
// of the range: the bounds' paths go on below it where it is on them.
template <typename Query>
inline bool visitBoundedChild(Query &q, int32_t k, uint32_t word, int32_t chosen, double sum,
                              bool tightLo, bool tightHi, uint32_t bit)
{
    const uint32_t loBit = (q.lo >> k) & 1u;
    const uint32_t hiBit = (q.hi >> k) & 1u;
    if ((tightLo && bit < loBit) || (tightHi && bit > hiBit)) {
        return false;
    }
    return bit != 0 ? visitBounded(q, k - 1, word | (1u << k), chosen + 1, sum + q.fi->value[k],
                                   tightLo && bit == loBit, tightHi && bit == hiBit)
                    : visitBounded(q, k - 1, word, chosen, sum, tightLo && bit == loBit,
                                   tightHi && bit == hiBit);
}

// The whole walk from the highest position; boundedBelow / boundedAbove:
// whether q.lo / q.hi limit the words at all.
template <typename Query>
bool walkView(Query &q, bool boundedBelow, bool boundedAbove)
{
    return visitBounded(q, q.fi->count - 1, 0, 0, 0.0, boundedBelow, boundedAbove);
}

}  // namespace subsetpick_detail

#endif
