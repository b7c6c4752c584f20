// Bounds of the literal totals below a node of the walk on inexact sums,
// from the order of the additions instead of a share of all the magnitudes.
//
// A word's total below a node (bits k..0 open, `chosen` items set in `word`
// above them) is the running total of its open part followed by the
// additions of the chosen items, each rounded, and so a non-decreasing
// function of that running total: the node's totals lie between that
// function's values at the ends of the open part's range.  Where the chosen
// items are large beside the open ones (tenths beside 1e20) this is far
// tighter than the node bounds' margin, and the whole range may round to
// one total.
#ifndef SUBSETPICK_SEARCH_LITERAL_BOUNDS_H
#define SUBSETPICK_SEARCH_LITERAL_BOUNDS_H

#include "search/finite_items.h"

#include <cmath>
#include <cstdint>

namespace subsetpick_detail {

// The margin of the open part's running totals: a running total of at
// most 32 terms errs from the exact sum by less than 31 * 2^-53 times the
// sum of their magnitudes, and so do the prefix sums; 2^-40 of the open
// part's magnitudes covers both (fi.margin is the same share of all).
inline double openMargin(const FiniteItems &fi, int32_t open)
{
    // prefix[0] is the negative items' magnitudes, prefix[open] those of
    // the positive ones below open or of the negative ones from open on.
    const double magnitudes =
        open >= fi.negativeCount ? fi.prefix[0] + fi.prefix[open] : fi.prefix[0] - fi.prefix[open];
    return magnitudes * 0x1p-40;
}

// Only where the open items are a small share of the magnitudes (the
// chosen ones large) can the literal bounds be much tighter than the node
// bounds: a test cheap enough for every node.
inline bool openPartIsSmall(const FiniteItems &fi, int32_t open)
{
    return openMargin(fi, open) * 16.0 <= fi.margin;
}

// The literal bounds cost an addition per chosen item, so they are formed
// only where they may decide more than the node bounds (which have left the
// node in): where the node's margin reaches across the target or the
// cut-off, or where the open part's range is so narrow beside the totals
// that it may round to one.  [low, high]: openRange with the chosen sum.
inline bool literalBoundsMayDecide(const FiniteItems &fi, double low, double high, double cutOff)
{
    return low + 2.0 * fi.margin > fi.target || high - 2.0 * fi.margin < cutOff ||
           high - low <= (std::fabs(low) + std::fabs(high)) * 0x1p-45;
}

// Every word below the node with an open count in [jlo, jhi] (not empty)
// has a literal total in [*lowest, *highest]; *smallest is the smallest
// such word.  `word` must hold a chosen item.
inline void literalBoundsBelow(const FiniteItems &fi, int32_t k, uint32_t word, int32_t jlo,
                               int32_t jhi, double *lowest, double *highest, uint32_t *smallest)
{
    const int32_t open = k + 1;
    const double margin = openMargin(fi, open);
    double low, high;
    openRange(fi, open, jlo, jhi, 0.0, &low, &high);
    low -= margin;
    high += margin;
    for (uint32_t chosen = word >> open; chosen != 0; chosen &= chosen - 1) {
        const int32_t p = open + lowestBit(chosen);
        low += fi.value[p];
        high += fi.value[p];
    }
    *lowest = low;
    *highest = high;
    *smallest = word | ((1u << jlo) - 1u);  // jlo <= open < 32: a bit above is set
}

// The positions p (bit p) whose item, as the highest of a word, leaves the
// word no literal total in [low, high].  The walk adds a word's highest
// item v last, to the running total r of the others: its total is
// t = fl(r + v).  With B = max(|low|, |high|) and 4B <= |v|, a t in the
// range has |r + v| <= 2B (a rounding errs by a relative 2^-53, and a sum
// of two doubles below the normal range is exact), so
// |r| >= |v| - 2B >= |v| / 2 >= 2^(e-1), e = ilogb(v): r and v are
// multiples of g = 2^(e-53), and so is r + v, which, below 2^e in
// magnitude, is a double: t = r + v, a multiple of g.  Where |v| - 2^e
// >= 4B, |r| >= 2^e and g = 2^(e-52) likewise.  So where the range holds no
// multiple of g, no word whose highest item is v reaches it.  Beside an
// item of 1e16 over tenths and two of -1e16 the words that hold it have
// even totals, and a range about 7.71 leaves out every one of them, which
// neither the node bounds (-1e16 open) nor the decimal grid (a huge item
// chosen) can.  Only items of 1 and above are asked: g is then far inside
// the normal range, where the argument holds.
inline uint32_t topItemsMissing(const FiniteItems &fi, double low, double high)
{
    const double reach = std::fmax(std::fabs(low), std::fabs(high));
    if (!(reach < INFINITY)) {
        return 0;  // (also NaN)
    }
    uint32_t missing = 0;
    for (int32_t p = 0; p < fi.count; ++p) {
        const double v = std::fabs(fi.value[p]);
        if (!(v >= 1.0 && 4.0 * reach <= v)) {
            continue;
        }
        const int32_t e = std::ilogb(v);
        const double g = std::ldexp(1.0, v - std::ldexp(1.0, e) >= 4.0 * reach ? e - 52 : e - 53);
        // (Exact: g is a power of two and |low|, |high| <= |v| / 4.)
        if (std::ceil(low / g) > std::floor(high / g)) {
            missing |= 1u << p;
        }
    }
    return missing;
}

// Whether a node's chosen items (`word`, above the open ones) hold a
// highest item of `missing`: every word below has that highest item.
inline bool missesByTopItem(uint32_t missing, uint32_t word)
{
    return missing != 0 && word != 0 && ((missing >> highestBit(word)) & 1u) != 0;
}

}  // namespace subsetpick_detail

#endif
