// Queries over count vectors; see count_vectors.h.
#include "search/count_vectors.h"

#include "search/bits.h"
#include "search/vector_words.h"

#include <cmath>

namespace subsetpick_detail {

namespace {

// Calls visit(total, count, takes) for every count vector with a count in
// [minCount, maxCount]; takes[r] items from run r.  The vectors whose totals
// lie outside [*low, *high] may be left out (the visitor may narrow the
// range as it goes) as soon as the runs still open cannot bring them in.
//
// Inexact sums (Down false): runs are added in ascending order, each item
// of a run in turn, so `total` is the literal one.  t is the literal sum of
// the runs so far, and the runs after it add between restLow and restHigh
// exactly; each of the at most 32 additions still to come, and the sum of
// the bounds, round by at most 2^-53 of the sum of all the magnitudes, so
// the literal total lies within the view's margin (2^-40 of it) of t plus
// the exact rest.
//
// Exact sums (Down true), where the order of the additions does not
// matter: from the last run down, so that the runs of the largest values
// are fixed first.  t and the bounds of the runs below are sums of disjoint
// items, so each sum is exact and the margin is zero.
//
// Most searches over count vectors spend their time in this recursion: it
// starts on a cache line of its own, so that where its loop falls does not
// move with every change elsewhere in the library (a fifth of the time of
// a search over tenths).
#if defined(__GNUC__) || defined(__clang__)
#define SUBSETPICK_LINE_ALIGNED __attribute__((aligned(64)))
#else
#define SUBSETPICK_LINE_ALIGNED
#endif
//
// Floors (exact sums only, from the last run down): the visitor wants the
// smallest word from visit.lo up, and `floor` bounds the words of the
// vectors below this node that lie from visit.lo up; a node is left out
// when visit.mayImprove(floor) says no word from there can win.  While
// `tight`, each run fixed so far takes as many items as visit.lo has in its
// positions, and the floor is visit.lo itself.  The first run that takes
// another count c: a word from lo up keeps lo's positions above the run
// and then holds, in the run, a pattern of c ones above lo's (the count
// differs), or it is above lo's positions above the run altogether; the
// smaller of the two is the floor, with zeros below.  Each run after that
// holds at least its c lowest positions.
template <bool Down, bool Floors, typename Visit>
SUBSETPICK_LINE_ALIGNED void forEachVectorFrom(const RunView &view, int32_t run, double total,
                                               int32_t count, int32_t open, int32_t *takes,
                                               const double *low, const double *high,
                                               Visit &visit, uint64_t floor, bool tight)
{
    if (Down ? run < 0 : run == view.runCount) {
        if (count > 0) {
            visit(total, count, takes);
        }
        return;
    }
    const int32_t rest = open - view.length[run];
    // Exact bounds of what the runs still open add: those below `run` going
    // down, those after it going up.
    const double *restLow = Down ? &view.belowLow[run] : &view.restLow[run + 1];
    const double *restHigh = Down ? &view.belowHigh[run] : &view.restHigh[run + 1];
    double t = total;
    for (int32_t c = 0; c <= view.length[run] && count + c <= view.maxCount; ++c) {
        if (c > 0) {
            t += view.value[run];
        }
        // Written out for each order: adding a zero margin is not a no-op
        // to the compiler (-0.0 + 0.0 is +0.0), and this test is the loop.
        if (count + c + rest < view.minCount) {
            continue;
        }
        if (Down ? t + *restLow > *high || t + *restHigh < *low
                 : (t + *restLow) - view.margin > *high || (t + *restHigh) + view.margin < *low) {
            continue;
        }
        uint64_t nextFloor = floor;
        bool nextTight = tight;
        if constexpr (Floors) {
            const int32_t start = view.start[run];
            const int32_t end = start + view.length[run];
            if (!tight) {
                nextFloor |= c > 0 ? onesBelow(start + c, c) : 0u;
            } else {
                const uint32_t part =
                    static_cast<uint32_t>((visit.lo >> start) & ((uint64_t{1} << view.length[run]) - 1u));
                if (bitCount(part) != c) {
                    nextTight = false;
                    const uint64_t above = (uint64_t{visit.lo} >> end) << end;
                    uint32_t pattern;
                    nextFloor = smallestPatternAbove(part, view.length[run], c, &pattern)
                                    ? above | (uint64_t{pattern} << start)
                                    : above + (uint64_t{1} << end);
                }
            }
            if (!visit.mayImprove(nextFloor)) {
                continue;
            }
        }
        takes[run] = c;
        forEachVectorFrom<Down, Floors>(view, Down ? run - 1 : run + 1, t, count + c, rest, takes,
                                        low, high, visit, nextFloor, nextTight);
    }
}

template <typename Visit>
void forEachVector(const RunView &view, const double *low, const double *high, Visit visit)
{
    int32_t takes[32];
    if (view.exact) {
        forEachVectorFrom<true, false>(view, view.runCount - 1, 0.0, 0, view.itemCount, takes,
                                       low, high, visit, 0, false);
    } else {
        forEachVectorFrom<false, false>(view, 0, 0.0, 0, view.itemCount, takes, low, high, visit,
                                        0, false);
    }
}

// Every literal total of the view lies in [lowTotal, highTotal]: the
// vectors' totals are the widest bounds the queries prune by (all the
// negative runs, all the positive ones), with the margin on inexact sums.
bool holdsEveryTotal(const RunView &view, double lowTotal, double highTotal)
{
    return view.restLow[0] - view.margin >= lowTotal && view.restHigh[0] + view.margin <= highTotal;
}

// The words tried one by one at the near end of a range before a pass
// over the vectors.
constexpr uint32_t kEdgeWords = 32;

// The first (forward) or last word within kEdgeWords of the near end of
// [lo, hi] with a count in [low, high] and a literal total in [lowTotal,
// highTotal], its total formed as the pass forms it: the runs' items in
// ascending position, which on inexact sums is the vectors' own order of
// additions and on exact sums gives the same exact sum.  False when none
// of those words is one (the rest of the range is not looked at).
bool edgeWord(const RunView &view, uint32_t lo, uint32_t hi, int32_t low, int32_t high,
              double lowTotal, double highTotal, bool forward, uint32_t *word)
{
    const uint32_t span = hi - lo;
    const uint32_t tries = span < kEdgeWords ? span + 1 : kEdgeWords;
    for (uint32_t k = 0; k < tries; ++k) {
        const uint32_t w = forward ? lo + k : hi - k;
        const int32_t n = bitCount(w);
        if (n < low || n > high) {
            continue;
        }
        double total = 0.0;
        for (uint32_t bits = w; bits != 0; bits &= bits - 1u) {
            total += view.value[view.runOf[lowestBit(bits)]];
        }
        if (total >= lowTotal && total <= highTotal) {
            *word = w;
            return true;
        }
    }
    return false;
}

}  // namespace

bool prepareRunView(const double *values, int32_t itemCount, int32_t minCount, int32_t maxCount,
                    double target, bool exact, double margin, int64_t vectorLimit,
                    RunView *view)
{
    view->itemCount = itemCount;
    view->minCount = minCount;
    view->maxCount = maxCount;
    view->target = target;
    view->exact = exact;
    view->margin = exact ? 0.0 : margin;
    view->runCount = 0;
    int64_t vectors = 1;
    for (int32_t k = 0; k < itemCount; ++k) {
        const int32_t r = view->runCount;
        if (r > 0 && values[k] == view->value[r - 1]) {
            vectors = vectors / (view->length[r - 1] + 1) * (view->length[r - 1] + 2);
            ++view->length[r - 1];
        } else {
            view->start[r] = k;
            view->length[r] = 1;
            view->value[r] = values[k];
            ++view->runCount;
            vectors *= 2;
        }
        view->runOf[k] = view->runCount - 1;
        if (vectors > vectorLimit) {
            return false;
        }
    }
    // A float times a count up to 32 is exact in double; on exact sums so
    // is every sum here, otherwise each rounds by 2^-53 of the magnitudes.
    view->belowLow[0] = 0.0;
    view->belowHigh[0] = 0.0;
    for (int32_t r = 0; r < view->runCount; ++r) {
        const double whole = view->value[r] * view->length[r];
        view->belowLow[r + 1] = view->belowLow[r] + (whole < 0.0 ? whole : 0.0);
        view->belowHigh[r + 1] = view->belowHigh[r] + (whole > 0.0 ? whole : 0.0);
    }
    view->restLow[view->runCount] = 0.0;
    view->restHigh[view->runCount] = 0.0;
    for (int32_t r = view->runCount - 1; r >= 0; --r) {
        const double whole = view->value[r] * view->length[r];
        view->restLow[r] = view->restLow[r + 1] + (whole < 0.0 ? whole : 0.0);
        view->restHigh[r] = view->restHigh[r + 1] + (whole > 0.0 ? whole : 0.0);
    }
    return true;
}

bool runsFindWord(const RunView &view, uint32_t lo, uint32_t hi, double lowTotal,
                  double highTotal, bool forward, uint32_t *word)
{
    if (lo > hi || !(lowTotal <= highTotal)) {
        return false;
    }
    // A range that holds every total asks only for a count in range (and
    // one item at least, as every vector visited has): the answer follows
    // from lo or hi by the bits alone, where a look at every vector (target
    // far above every total, each remainder the same float) costs a pass.
    if (holdsEveryTotal(view, lowTotal, highTotal)) {
        const int32_t n = view.itemCount;
        const int32_t low = view.minCount > 1 ? view.minCount : 1;
        const int32_t high = view.maxCount < n ? view.maxCount : n;
        uint32_t w;
        if (low > high) {
            return false;
        }
        if (forward) {
            // The smallest word not below lo: the complement of the largest
            // not above its complement, with the complementary counts.
            const uint32_t all = static_cast<uint32_t>((uint64_t{1} << n) - 1u);
            if (!largestWithCountUpTo(n, ~lo & all, n - high, n - low, &w)) {
                return false;
            }
            w = ~w & all;
            *word = w;
            return w <= hi;
        }
        if (!largestWithCountUpTo(n, hi, low, high, &w)) {
            return false;
        }
        *word = w;
        return w >= lo;
    }
    // A range that holds every total on one side (a target far above
    // every total: only the few most negative totals fall short) leaves
    // the pass no bound to prune by on that side, and most words near the
    // range's end are in it: those are tried first, one by one.
    if ((lowTotal <= view.restLow[0] - view.margin || highTotal >= view.restHigh[0] + view.margin) &&
        edgeWord(view, lo, hi, view.minCount > 1 ? view.minCount : 1, view.maxCount, lowTotal,
                 highTotal, forward, word)) {
        return true;
    }
    if (forward && view.exact) {
        // From the last run down the runs of the highest positions are
        // fixed first, so the floors leave out every vector whose words from
        // lo up lie above hi or above the best word so far (near a huge
        // item most vectors hold a total in range, and all but the first
        // few words are beaten already).
        struct FirstWord {
            const RunView *view;
            uint32_t lo;
            uint32_t hi;
            double lowTotal;
            double highTotal;
            bool have;
            uint32_t best;
            bool mayImprove(uint64_t floor) const
            {
                return floor <= hi && (!have || floor < best);
            }
            void operator()(double total, int32_t, const int32_t *takes)
            {
                uint32_t w;
                if (total >= lowTotal && total <= highTotal &&
                    smallestInVectorFrom(*view, takes, lo, &w) && w <= hi && (!have || w < best)) {
                    best = w;
                    have = true;
                }
            }
        };
        FirstWord first{&view, lo, hi, lowTotal, highTotal, false, 0};
        int32_t takes[32];
        forEachVectorFrom<true, true>(view, view.runCount - 1, 0.0, 0, view.itemCount, takes,
                                      &first.lowTotal, &first.highTotal, first, lo, true);
        *word = first.best;
        return first.have;
    }
    bool have = false;
    uint32_t best = 0;
    forEachVector(view, &lowTotal, &highTotal, [&](double total, int32_t, const int32_t *takes) {
        if (!(total >= lowTotal && total <= highTotal)) {
            return;
        }
        uint32_t w;
        if (forward) {
            if (smallestInVectorFrom(view, takes, lo, &w) && w <= hi && (!have || w < best)) {
                best = w;
                have = true;
            }
        } else if (largestInVectorUpTo(view, takes, hi, &w) && w >= lo && (!have || w > best)) {
            best = w;
            have = true;
        }
    });
    *word = best;
    return have;
}

bool runsLargestTotalUpTo(const RunView &view, uint32_t hi, double *total)
{
    bool have = false;
    double best = 0.0;
    // The range: up to the target, and from the best total so far once
    // there is one (a total equal to it changes nothing either).
    double from = -INFINITY;
    forEachVector(view, &from, &view.target, [&](double t, int32_t, const int32_t *takes) {
        if (!(t <= view.target) || (have && !(t > best))) {
            return;
        }
        // The vector's first word takes the lowest positions of each run.
        uint32_t first = 0;
        for (int32_t r = 0; r < view.runCount; ++r) {
            first |= onesBelow(view.start[r] + takes[r], takes[r]);
        }
        if (first <= hi) {
            best = t;
            from = t;
            have = true;
        }
    });
    *total = best;
    return have;
}

}  // namespace subsetpick_detail
