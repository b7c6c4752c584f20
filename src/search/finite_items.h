// The finite items of one call as the search sees them, and the bounds
// its pruning rests on.
//
// The view.  Positions with -inf or +inf items are left out (the entry
// handles the words that hold them); so are the lowest items when no word
// holding them can be accepted, the largest items when no fitting word can
// hold them, and items that vanish in every total they
// share become zeros.  A word of the view is a word of the list
// shifted past its -inf items.
//
// Totals.  When every item is a multiple of 2^e and the sum of their
// magnitudes stays below 2^(51+e), every partial sum is exact in double, so
// a total does not depend on the order of the additions and the search can
// carry it as it goes (the exact path).  Otherwise the search bounds the
// literal total with a margin and forms it (increasing positions, each
// addition rounded) where the bound cannot decide.  The margin: a sequential
// sum of at most 32 terms errs from the exact sum by less than
// 31 * 2^-53 * M (M the sum of the magnitudes), and a bound made of prefix
// sums and their differences by a few times that; 2^-40 * M covers both
// with room to spare and costs nothing measurable in pruning.
#ifndef SUBSETPICK_SEARCH_FINITE_ITEMS_H
#define SUBSETPICK_SEARCH_FINITE_ITEMS_H

#include "search/bits.h"
#include "search/sizes.h"
#include "selection.h"

#include <algorithm>
#include <cstdint>

namespace subsetpick_detail {

struct LowTables;

struct FiniteItems {
    int32_t count;          // finite items, positions 0..count-1 of this view
    double value[kMaxItems];
    // prefix[b] - prefix[a] is the sum of the positions a..b-1.  On the
    // exact path prefix[j] is value[0] + ... + value[j-1] (exact, and
    // prefix[0] = 0).  Otherwise the sums go outward from the change of
    // sign: prefix[j] is value[n] + ... + value[j-1] for j >= n =
    // negativeCount, and -(value[j] + ... + value[n-1]) below it, so every
    // prefix[j] is at least 0 and adds terms of one sign: it errs by a share
    // of those items' magnitudes only, not of items of 1e16 far below them.
    double prefix[kMaxPrefix];
    int32_t negativeCount;  // values below zero: positions 0..negativeCount-1
    const LowTables *low;
    int32_t minCount;
    int32_t maxCount;
    bool exact;     // every subset sum is exact in double
    double step;    // exact path: every total is a multiple of this
    double span;    // exact path: every total lies in [-span, span]
    // Exact path, a few items off the coarser grid of the others (38.75
    // among integers): in units of residueUnit, every total is congruent
    // modulo residueModulus to one of the residueCount residues, the sums
    // of those few items' subsets (residueCount 0: the step alone).
    double residueUnit;
    int64_t residueModulus;
    int32_t residueCount;
    int64_t residue[kMaxResidues];
    double margin;  // bound on |literal total - computed bound| otherwise
    // Inexact path, a few items far below the others: every literal total
    // lies within gridBand of a multiple of gridStep (0: no such grid).
    double gridStep;
    double gridBand;
    uint32_t fullWord;
    double target;
};

// How many of the lowest of positions first..first+count-1 no accepted word
// holds, how many of them the view keeps (the items above never fit), and
// which of its items vanish.
int32_t hopelessCount(const ItemList &list, int32_t first, int32_t count);
int32_t fittingCount(const ItemList &list, int32_t first, int32_t count);
// The positions (bits) of the items that vanish in every total they share.
uint32_t vanishingItems(const ItemList &list, int32_t first, int32_t count);

// The view of positions first..first+count-1, the items of `vanishing`
// taken as zeros; no low tables yet.
void prepareFiniteItems(const ItemList &list, int32_t first, int32_t count, uint32_t vanishing,
                        FiniteItems *fi);
// The view without the items of `dropped` (a mask of positions), the same
// count window and target.
void prepareViewWithout(const FiniteItems &view, uint32_t dropped, FiniteItems *others);

// The walk's total of a word of the view: increasing positions, each
// addition rounded.
inline double literalTotal(const FiniteItems &fi, uint32_t word)
{
    double total = 0.0;
    for (int32_t k = 0; k < fi.count; ++k) {
        if ((word >> k) & 1u) {
            total += fi.value[k];
        }
    }
    return total;
}

// Smallest of prefix[i..j].  The values ascend, so the prefix sums fall
// while they take off negative values and do not fall after (each rounded
// addition is monotone, so this holds for the computed sums too): the
// smallest of a range is the one nearest the last negative value.
inline int32_t prefixMinimumAt(const FiniteItems &fi, int32_t i, int32_t j)
{
    return fi.negativeCount < i ? i : (fi.negativeCount > j ? j : fi.negativeCount);
}

// Item counts the open positions below a node may add: [jlo, jhi].
inline void openCounts(const FiniteItems &fi, int32_t open, int32_t chosen, int32_t *jlo, int32_t *jhi)
{
    *jlo = std::max(0, fi.minCount - chosen);
    *jhi = std::min(open, fi.maxCount - chosen);
}

// The exact sums of j of the open items, j in [jlo, jhi], lie in
// [*low, *high] (the j smallest, prefix[j] - prefix[0], and the j largest,
// prefix[open] - prefix[open - j]), up to the prefix sums' rounding; `sum`
// added, the chosen items' running sum.
inline void openRange(const FiniteItems &fi, int32_t open, int32_t jlo, int32_t jhi, double sum,
                      double *low, double *high)
{
    *low = sum + (fi.prefix[prefixMinimumAt(fi, jlo, jhi)] - fi.prefix[0]);
    *high = sum + (fi.prefix[open] - fi.prefix[prefixMinimumAt(fi, open - jhi, open - jlo)]);
}

// Inexact path: at least the sum of the magnitudes of the items chosen at
// positions `open` and above, whose sum from the top down is `sum`.  They
// add up to H - 2N, H their sum and N that of the negative ones among them,
// which lie between `open` and the last negative position, whose magnitudes
// prefix[open] adds up: at most |sum| + 2 prefix[open] as computed, to
// within far less than 2^-47 of it, which the margins that use it leave
// room for.  Most views have no negative item so high.
inline double chosenMagnitude(const FiniteItems &fi, int32_t open, double sum)
{
    const double magnitude = sum < 0.0 ? -sum : sum;
    return open < fi.negativeCount ? magnitude + 2.0 * fi.prefix[open] : magnitude;
}

// Exact path: the totals below a node (bits k..0 still open, `chosen` items
// of sum `sum` set above) lie in [*low, *high], exactly.  False when the
// count cannot be met.
inline bool exactNodeBounds(const FiniteItems &fi, int32_t k, int32_t chosen, double sum,
                            double *low, double *high)
{
    const int32_t open = k + 1;
    int32_t jlo, jhi;
    openCounts(fi, open, chosen, &jlo, &jhi);
    if (jlo > jhi) {
        return false;
    }
    // prefix[0] is 0 on the exact path: the sums from position 0.
    *low = sum + fi.prefix[prefixMinimumAt(fi, jlo, jhi)];
    *high = sum + (fi.prefix[open] - fi.prefix[prefixMinimumAt(fi, open - jhi, open - jlo)]);
    return true;
}

// Bounds of the literal totals below a node: bits k..0 still open, `chosen`
// items with sum `sum` set above.  False when the count cannot be
// met.
//
// Inexact path: a word's literal total, a sum of at most 32 terms in
// order, errs from its exact sum by at most g = 31 * 2^-53 (to first order)
// times the sum of their magnitudes, so it lies between the sums of
// v - g|v| and of v + g|v| over its items, both increasing in v.  The
// highest of the second over j open items, j in [jlo, jhi], is that of the
// j largest with j as near the count of non-negative open items as the
// counts allow, the positions openRange's high end takes, a..open-1 with
// a = prefixMinimumAt(open - jhi, open - jlo), whose magnitudes add up to
// at most prefix[a] + prefix[open]; the lowest of the first is that of the
// positions 0..b-1, b = prefixMinimumAt(jlo, jhi), of magnitudes at most
// prefix[0] + prefix[b].  With the chosen items' g|v| twice (once for the
// rounding of `sum` itself) and the roundings of the bounds' own sums and
// of the prefix sums (each a share of the same magnitudes), 2^-46 = 128 *
// 2^-53 of those magnitudes covers it twice over.  Beside items of 1e16
// that the open part has (or that no word below holds), the bounds of a
// node of tenths stay within a few 1e-13 of its totals.
inline bool nodeBounds(const FiniteItems &fi, int32_t k, int32_t chosen, double sum, double *low,
                       double *high)
{
    const int32_t open = k + 1;
    int32_t jlo, jhi;
    openCounts(fi, open, chosen, &jlo, &jhi);
    if (jlo > jhi) {
        return false;
    }
    const int32_t a = prefixMinimumAt(fi, open - jhi, open - jlo);
    const int32_t b = prefixMinimumAt(fi, jlo, jhi);
    *low = sum + (fi.prefix[b] - fi.prefix[0]);
    *high = sum + (fi.prefix[open] - fi.prefix[a]);
    if (!fi.exact) {
        const double chosenPart = chosenMagnitude(fi, open, sum);
        *low -= (chosenPart + fi.prefix[0] + fi.prefix[b]) * 0x1p-46;
        *high += (chosenPart + fi.prefix[a] + fi.prefix[open]) * 0x1p-46;
    }
    return true;
}

}  // namespace subsetpick_detail

#endif
