// A small item split off from items that add exactly without it: the lowest
// item, rounded binade by binade, or any item that no addition rounds.
//
// A small item m below integers (say 3e-6 among amounts of 10 to 100) makes
// the sums inexact: once a running total reaches a binade whose spacing is
// coarser than m's last bit, each addition rounds what is left of m.  But
// with every other item a multiple of 2^e, their partial sums I exact, and
// m below 2^(e-1): a running total is I + g with g below 2^e, the spacing u
// of I's binade is at most 2^(e-1) (I stays below 2^(51+e)), so I / u is even
// and each addition rounds only g: g becomes g rounded to u, ties to even.
// Running totals only grow, and a binade of width 2^q cannot be jumped by an
// item of at most 2^q; so when the largest other item is at most 2^p0 (p0
// the first binade that rounds m) every word passes through every binade
// that changes g, from p0 up to the binade of its exact sum S.  What is left
// of m then depends on that binade alone: the word's literal total is
// S + carried[binade of S], a strictly increasing function of S.
//
// Carried whole.  Among other items of both signs the running totals go
// down before they go up, and the rounding above no longer follows from S.
// But when the others are multiples of 2^e with exact partial sums, m a
// multiple of 2^f (f < e), and the magnitudes of all the items add up to
// less than 2^(53+f), every running total of a word holding m is a multiple
// of 2^f below 2^(53+f) in magnitude: no addition rounds, and the literal
// total is S + m exactly, wherever m sits among the others (it need not be
// the lowest item, nor positive).
//
// Carried in a band.  Otherwise, still with the others multiples of 2^e
// with exact partial sums (I) and |m| well below 2^(e-1), a running total of
// a word holding m is I + g, g what is left of m, and each addition rounds
// only g, to a multiple of the spacing s of the binade it lands in (I is a
// multiple of 2s).  Once g is a multiple of s, rounding to a spacing no
// coarser is exact, so g changes only when the spacing exceeds every earlier
// one: by at most half of each such spacing, a sum below the largest, which
// is at most ulp(2M) = 2 ulp(M), M the sum of all the magnitudes.  So the
// literal total lies within 2 ulp(M) of the real S + m, and s + m computed
// in double within half an ulp(M) more: [s + m - band, s + m + band] with
// band = 4 ulp(M) holds it, however the word's path goes.  While a query's
// bound lies outside every such band, it sorts the sums s as it sorts the
// words; a bound inside one (where the literal totals of one sum s fall on
// both sides of it) leaves the query undecided, and the caller searches
// the view without the split instead.  With m far from the others' grid
// (1e-10 among halves, say), the bands are about 1e-12 wide and the bounds,
// all derived from the target and from floats, lie at least m away.
//
// So the words holding m are the words of the other items, one count more,
// with a total range mapped back to a range of S; those without m are the
// words of the other items as they are; and the word of m alone stands by
// itself.  Both halves take the exact path.
#ifndef SUBSETPICK_SEARCH_SMALL_ITEM_SPLIT_H
#define SUBSETPICK_SEARCH_SMALL_ITEM_SPLIT_H

#include "search/finite_items.h"

#include <cstdint>

namespace subsetpick_detail {

enum class SplitKind {
    ByBinade,      // m lowest, rounded binade by binade: the total follows from s
    CarriedWhole,  // no addition rounds m: totalWith(s) = s + m exactly
    Banded,        // the literal total lies in [s + m - band, s + m + band]
};

struct SmallItemSplit {
    int32_t position;     // m's position in the view
    SplitKind kind;
    double item;          // m
    double unit;          // 2^e
    double largestSum;    // S of all the other items
    int32_t firstBinade;  // binade of the smallest other item
    int32_t lastBinade;   // binade of largestSum
    double carried[64];   // carried[q - firstBinade]: what is left of m at binade q
    double sumLimit;      // carried or banded: every sum s of other items is in [-sumLimit, sumLimit]
    double band;          // banded: half the width of the band of literal totals; else 0

    // The literal totals of m with other items of exact sum s (s > 0 when
    // rounded by binade) lie in [*low, *high]; the two are equal unless
    // banded.
    void totalsWith(double s, double *low, double *high) const;
    // Smallest sum s of other items whose literal totals with m are all at
    // least a (-inf: every s; +inf: none).  Banded: *undecided is set when
    // the totals of some sum s fall on both sides of a (the answer is then
    // meaningless); left alone otherwise.
    double lowestSumFor(double a, bool *undecided) const;
    // Largest sum s of other items whose literal totals with m are all at
    // most b (+inf: every s; -inf: none), likewise.
    double highestSumFor(double b, bool *undecided) const;
};

// The position of the item to split off: the one with the lowest last bit
// (the lowest item on a tie, which the rounding argument needs).
int32_t splitPosition(const FiniteItems &view);

// `view`: the finite view; `others`: the view without the item at
// `position` (exact).  False when none of the arguments above holds for
// them.  Carried whole and by binade are tried first: their totals are
// exact, so no query is ever undecided.
bool prepareSmallItemSplit(const FiniteItems &view, int32_t position, const FiniteItems &others,
                            SmallItemSplit *split);

}  // namespace subsetpick_detail

#endif
