// The fast search: the same best list as the plain walk, found by a handful
// of queries instead of a visit to every word.
//
// Why this is possible.  While no remainder is a NaN, slot 0's stored
// remainder when a word w comes up is float(M(w)), where M(w) is the smallest
// of the target and the remainders of all earlier words that pass the size
// and total tests.  (An acceptance with r <= M stores float(r) = float(M'); an
// acceptance with M < r <= float(M) and a rejection with float(M) < r < M both
// leave float(M') = float(M), by monotonicity of rounding.)  So whether w is
// accepted depends only on that running minimum, not on the history of the
// list, and the acceptances can be located by queries of the form "first /
// last word with a count in range and a total in a range" (queries.h).
//
// Word order.  Words are met in increasing order, so the highest position
// decides first: a search over the bits from the top meets them in order.
// The -inf items sit at the lowest positions and the +inf items at the
// highest; the words without a +inf bit come first, and among them only the
// words of the finite items matter (infinities.h).
//
// The phases, in order:
//   1. few items: the plain walk itself;
//   2. a target that is not finite: the first acceptance ends the walk;
//   3. the finite view (finite_items.h: items that never fit left out,
//      items that vanish in every total taken as zeros; total_steps.h: the
//      steps its totals lie on) and its engine:
//      the count vectors (count_vectors.h) when the runs of equal values
//      have few, else the sorted low tables (low_tables.h, word_queries.h,
//      top_totals.h), over the other items for each combination of the
//      small items split off (their count vectors when their runs have
//      few, else their tables; small_item_split.h: the lowest one, one that
//      no addition rounds, or up to five whose rounding a band bounds,
//      among items of both signs, the band counting only those that may
//      round; a band that cannot decide a query sends the search back to
//      the view as it is; a target inside a band, or one of the others'
//      points inside the band of several rounding items, only where
//      nothing else splits, and after the view's forward search for the
//      early stop, within its budget, has missed); first the view below a
//      few top items, where the words holding them can be bounded so that
//      none of them is accepted after the others (1e20 beside -1e20 and
//      cents), and the view as it is when they are not;
//   4. a target not above the tolerance: the first acceptance ends the walk;
//      else the early stop from the start, within a budget, and the last five
//      acceptances from the end (acceptances.h);
//   5. without an early stop, the words holding both infinities.
#include "search/acceptances.h"
#include "search/count_vectors.h"
#include "search/decimal_grid.h"
#include "search/finite_items.h"
#include "search/infinities.h"
#include "search/low_tables.h"
#include "search/noinline.h"
#include "search/small_item_split.h"
#include "search/queries.h"
#include "search/split_queries.h"
#include "search/top_items_left_out.h"
#include "search/sizes.h"
#include "selection.h"

#include <cmath>
#include <cstdint>

namespace subsetpick_detail {

namespace {

// The walk over the finite region, from the queries; *list starts empty.
// True when the walk ends there (an early stop).
template <typename Queries>
bool searchFiniteRegion(Queries &queries, const FiniteItems &fi, int32_t shift, float tolerance,
                        BestList *list)
{
    const double target = fi.target;
    if (!(target > static_cast<double>(tolerance))) {
        // Slot 4 still holds the target, within the tolerance: the first
        // acceptance stops the walk.
        uint32_t word;
        if (queries.first(1, fi.fullWord, lowestTotalFor(target, target), target, &word,
                          nullptr) == SearchResult::Found) {
            pushAcceptance(list, word << shift, storedRemainder(fi, word));
            return true;
        }
        return false;
    }
    // The forward search for the early stop is quick when there is one to
    // find; when it is not found soon, the search from the end comes first,
    // and it tells whether there is an early stop: the last five acceptances
    // of a walk without it are all within the tolerance exactly when the walk
    // with it stops.
    NodeBudget budget{kEarlyStopBudget, false};
    const EarlyStop early = earlyStop(queries, fi, shift, tolerance, list, &budget);
    if (early == EarlyStop::Stops) {
        return true;
    }
    BestList fromEnd = *list;
    lastAcceptances(queries, fi, shift, &fromEnd);
    bool allWithin = true;
    for (const BestSlot &slot : fromEnd.slot) {
        allWithin = allWithin && !(slot.remainder > tolerance);
    }
    if (early == EarlyStop::Undecided && allWithin) {
        return earlyStop(queries, fi, shift, tolerance, list, nullptr) == EarlyStop::Stops;
    }
    *list = fromEnd;
    return false;
}

// The finite region over the count vectors; false, with nothing done, when
// the runs of equal values have too many.  (Each engine runs in a frame of
// its own, so that only one of them is on the stack at a time.)
SUBSETPICK_NOINLINE bool searchWithVectors(const FiniteItems &fi, int32_t first,
                                           float tolerance, BestList *best, bool *stopped)
{
    RunView runs;
    if (!prepareRunView(fi.value, fi.count, fi.minCount, fi.maxCount, fi.target, fi.exact,
                        fi.margin, kVectorLimit, &runs)) {
        return false;
    }
    VectorQueries queries{&runs, fi.fullWord, fi.target};
    *stopped = searchFiniteRegion(queries, fi, first, tolerance, best);
    return true;
}

// The parts of a split, asked of `runs` (the others' count vectors) or,
// when null, of the others' tables; false when a query was undecided.
bool searchSplitParts(const FiniteItems &fi, const SmallItemSplit &split, FiniteItems *others,
                      RunView *runs, int32_t first, float tolerance, BestList *best,
                      bool *stopped)
{
    SplitQueries queries(&split, others, runs, fi.minCount, fi.maxCount, fi.target);
    BestList list = *best;
    const bool stops = searchFiniteRegion(queries, fi, first, tolerance, &list);
    if (queries.undecided) {
        return false;
    }
    *best = list;
    *stopped = stops;
    return true;
}

// The parts over the others' count vectors, when their runs of equal values
// have few: 1 done, 0 undecided; -1, with nothing done, when they have too
// many.  (Each engine in a frame of its own, as for the view.)
SUBSETPICK_NOINLINE int32_t splitWithVectors(const FiniteItems &fi, const SmallItemSplit &split,
                                             FiniteItems *others, int32_t first, float tolerance,
                                             BestList *best, bool *stopped)
{
    RunView runs;
    const int64_t fewEnough = (int64_t{1} << others->count) >> kSplitVectorShareBits;
    if (!prepareRunView(others->value, others->count, others->minCount, others->maxCount,
                        others->target, true, 0.0,
                        fewEnough < kVectorLimit ? fewEnough : kVectorLimit, &runs)) {
        return -1;
    }
    others->low = nullptr;
    return searchSplitParts(fi, split, others, &runs, first, tolerance, best, stopped) ? 1 : 0;
}

SUBSETPICK_NOINLINE bool splitWithTables(const FiniteItems &fi, const SmallItemSplit &split,
                                         FiniteItems *others, int32_t first, float tolerance,
                                         BestList *best, bool *stopped)
{
    LowTables low;
    buildLowTables(*others, &low);
    others->low = low.bits > 0 ? &low : nullptr;
    return searchSplitParts(fi, split, others, nullptr, first, tolerance, best, stopped);
}

// The finite region over the other items, once for each combination of
// the small items split off, when up to three split off; false, with nothing
// done, when none does, or when a query fell inside a band of totals that
// the split could not decide.
SUBSETPICK_NOINLINE bool searchWithSplit(const FiniteItems &fi, int32_t first, float tolerance,
                                         bool allowInBand, BestList *best, bool *stopped,
                                         bool *inBandAvailable)
{
    if (fi.count <= kLowTableItems) {
        return false;
    }
    // The fewest small items whose split leaves the others' sums dense on
    // their step (integers, say, rather than integers and a 5e-5 beside
    // them): there the largest total below a bound is recognised as soon
    // as it is met.  Failing that, the fewest whose split leaves the
    // others on a decimal grid (signed tenths beside 3.4e-7 and 3.5e-6:
    // the tiny one split off alone leaves the 3.5e-6 keeping the others'
    // totals off the tenths, their tables without the grid, and the pass
    // over them opens nearly every high part), up to three items (each
    // more doubles the parts: four split off for a fifth that puts the
    // others on the grid spent a third more); failing that, the fewest
    // that split at all.
    // An exact view already dense on its step gains nothing from more than
    // the one item that may set that step.
    // Only where none splits so is a bound inside a band let be (the
    // fewest items refused for that alone), and only when the caller
    // allows it (*inBandAvailable tells it that there is one).
    FiniteItems others;
    SmallItemSplit split;
    int32_t order[kMaxSplitItems];
    splitOrder(fi, order);
    const int32_t most = fi.exact && fi.span < fi.step * kDenseSteps ? 1 : kMaxSplitItems;
    int32_t chosen = 0;
    int32_t inBand = 0;         // the fewest refused only for a bound inside a band
    bool prepared = false;      // others and split hold the chosen split
    bool chosenOnGrid = false;  // the chosen split's others are on a decimal grid
    for (int32_t count = 1; count <= most; ++count) {
        int32_t positions[kMaxSplitItems];
        prepareViewWithout(fi, splitPositions(order, count, positions), &others);
        bool boundInside = false;
        prepared = prepareSmallItemSplit(fi, positions, count, others, false, &split,
                                         &boundInside);
        inBand = inBand == 0 && boundInside ? count : inBand;
        const bool dense = prepared && others.span < others.step * kDenseSteps;
        const bool onGrid = prepared && !dense && !chosenOnGrid && count <= kMaxSplitOntoGrid &&
                            decimalPlaces(others, 0) >= 0;
        if (prepared && (chosen == 0 || dense || onGrid)) {
            chosen = count;
            chosenOnGrid = chosenOnGrid || onGrid;
        } else {
            prepared = false;
        }
        if (dense) {
            break;
        }
    }
    const bool targetInBand = chosen == 0;
    *inBandAvailable = targetInBand && inBand != 0;
    chosen = chosen == 0 && allowInBand ? inBand : chosen;
    if (chosen == 0) {
        return false;
    }
    if (!prepared) {
        int32_t positions[kMaxSplitItems];
        bool boundInside = false;
        prepareViewWithout(fi, splitPositions(order, chosen, positions), &others);
        prepareSmallItemSplit(fi, positions, chosen, others, targetInBand, &split, &boundInside);
    }
    const int32_t byVectors = splitWithVectors(fi, split, &others, first, tolerance, best, stopped);
    return byVectors >= 0 ? byVectors > 0
                          : splitWithTables(fi, split, &others, first, tolerance, best, stopped);
}

// The view over its tables; `probeOnly`: only the forward search for the
// early stop within its budget: true (with *best the final list) when it
// finds one, else false with *best as it was; fi->low is left null.
SUBSETPICK_NOINLINE bool searchWithLowTables(FiniteItems *fi, int32_t first, float tolerance,
                                             bool probeOnly, BestList *best)
{
    LowTables low;
    buildLowTables(*fi, &low);
    fi->low = low.bits > 0 ? &low : nullptr;
    TableQueries queries{fi, {}, 0};
    if (probeOnly) {
        NodeBudget budget{kEarlyStopBudget, false};
        const bool stops = fi->target > static_cast<double>(tolerance) &&
                           earlyStop(queries, *fi, first, tolerance, best, &budget) ==
                               EarlyStop::Stops;
        fi->low = nullptr;
        return stops;
    }
    return searchFiniteRegion(queries, *fi, first, tolerance, best);
}

// The finite region of a view over its engine; true when the walk ends
// there.
bool searchView(FiniteItems *fi, int32_t first, float tolerance, BestList *best)
{
    // A split with a bound inside a band (signed cents beside three tiny
    // items, or beside a tiny negative one and others that round, where
    // the view as it is may walk nearly every word) comes only after the
    // view's forward search for the early stop, within its budget, has
    // missed: where that finds one quickly, the split's own tables and
    // parts would cost more.
    bool stopped = false;
    bool inBand = false;
    if (!searchWithVectors(*fi, first, tolerance, best, &stopped) &&
        !searchWithSplit(*fi, first, tolerance, false, best, &stopped, &inBand)) {
        if (inBand && searchWithLowTables(fi, first, tolerance, true, best)) {
            stopped = true;
        } else if (!inBand ||
                   !searchWithSplit(*fi, first, tolerance, true, best, &stopped, &inBand)) {
            stopped = searchWithLowTables(fi, first, tolerance, false, best);
        }
    }
    return stopped;
}

// The search proper, in a function of its own: its frame holds the tables
// (over 50 KB), and a call with few items, which only walks, should not
// have to set up and run below a frame that size.
SUBSETPICK_NOINLINE void searchWithTables(const ItemList &list, BestList *best)
{
    clearBestList(list, best);
    const double target = static_cast<double>(list.target);
    const float tolerance = toleranceFor(list.target);

    int32_t minusCount = 0;
    while (minusCount < list.itemCount && list.values[minusCount] == -INFINITY) {
        ++minusCount;
    }
    int32_t plusCount = 0;
    while (plusCount < list.itemCount - minusCount &&
           list.values[list.itemCount - 1 - plusCount] == INFINITY) {
        ++plusCount;
    }

    if (!std::isfinite(target)) {
        uint32_t word;
        if (firstAcceptedWord(list, &word)) {
            pushAcceptance(best, word, static_cast<float>(target - 0.0));
        }
        return;
    }
    // The view starts after the -inf items and after the lowest items that
    // no word can be accepted with; its words are the list's shifted past them.
    // Items that never fit are left out of the bound for those lowest items
    // (a 1e30 beside a -2e20 would otherwise keep the -2e20), and once those
    // are gone, more of the largest items may never fit.
    const int32_t finiteCount = list.itemCount - minusCount - plusCount;
    const int32_t first =
        minusCount + hopelessCount(list, minusCount, fittingCount(list, minusCount, finiteCount));
    FiniteItems fi;
    const int32_t viewCount = fittingCount(list, first, list.itemCount - first - plusCount);
    // The words holding the view's top item come after all the others,
    // and among those the words holding the item below it but not the top
    // one, and so on.  Where boundWordsWithTop leaves each word holding one
    // of a few top items a remainder above the smallest one the others
    // leave (slot 0's, which none of them then changes), none of them is
    // accepted, and the walk is that over the view below those items:
    // beside 1e20 and -1e20 the cents alone, without the huge items'
    // margins (the -1e20 is there one of the lowest items no word is
    // accepted with).  Else the view is searched as it is.
    int32_t kept = viewCount;
    double withTops = -INFINITY;
    double largest;
    while (kept >= 2 && viewCount - kept < kMaxTopsLeftOut &&
           boundWordsWithTop(list, first, first + kept - 1, &largest)) {
        withTops = largest > withTops ? largest : withTops;
        --kept;
    }
    bool stopped = false;
    bool done = false;
    if (kept < viewCount) {
        const int32_t end = first + kept;  // the lowest top item left out
        const int32_t fitting = fittingCount(list, minusCount, end - minusCount);
        const int32_t below = minusCount + hopelessCount(list, minusCount, fitting);
        const int32_t belowCount = fittingCount(list, below, end - below);
        if (worthSearchingBelow(list, first, end, withTops, below, belowCount)) {
            prepareFiniteItems(list, below, belowCount, vanishingItems(list, below, belowCount),
                               &fi);
            stopped = searchView(&fi, below, tolerance, best);
            done = stopped || target - withTops > static_cast<double>(best->slot[0].remainder);
            if (!done) {
                clearBestList(list, best);
            }
        }
    }
    if (!done) {
        prepareFiniteItems(list, first, viewCount, vanishingItems(list, first, viewCount), &fi);
        stopped = searchView(&fi, first, tolerance, best);
    }
    if (!stopped) {
        finishWithBothInfinities(list, minusCount, plusCount, tolerance, best);
    }
}

}  // namespace

void searchFast(const ItemList &list, BestList *best)
{
    if (list.itemCount <= kPlainWalkItems) {
        searchPlainWalk(list, best);
        return;
    }
    searchWithTables(list, best);
}

}  // namespace subsetpick_detail
