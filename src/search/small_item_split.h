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
// So the words holding m are the words of the other items, one count more,
// with a total range mapped back to a range of S; those without m are the
// words of the other items as they are; and the word of m alone stands by
// itself.  Both halves take the exact path.
#ifndef SUBSETPICK_SEARCH_SMALL_ITEM_SPLIT_H
#define SUBSETPICK_SEARCH_SMALL_ITEM_SPLIT_H

#include "search/finite_items.h"

#include <cstdint>

namespace subsetpick_detail {

struct SmallItemSplit {
    int32_t position;     // m's position in the view
    bool carriedWhole;    // no addition rounds m: totalWith(s) = s + m
    double item;          // m
    double unit;          // 2^e
    double largestSum;    // S of all the other items
    int32_t firstBinade;  // binade of the smallest other item
    int32_t lastBinade;   // binade of largestSum
    double carried[64];   // carried[q - firstBinade]: what is left of m at binade q
    double sumLimit;      // carried whole: every sum s of other items is in [-sumLimit, sumLimit]

    // The literal total of m with other items of exact sum s (s > 0 unless
    // carried whole).
    double totalWith(double s) const;
    // Smallest sum s of other items with totalWith(s) >= a (-inf: every s).
    double lowestSumFor(double a) const;
    // Largest sum s of other items with totalWith(s) <= b (+inf: every s).
    double highestSumFor(double b) const;
};

// The position of the item to split off: the one with the lowest last bit
// (the lowest item on a tie, which the rounding argument needs).
int32_t splitPosition(const FiniteItems &view);

// `view`: the finite view; `others`: the view without the item at
// `position` (exact).  False when neither argument above holds for them.
bool prepareSmallItemSplit(const FiniteItems &view, int32_t position, const FiniteItems &others,
                            SmallItemSplit *split);

}  // namespace subsetpick_detail

#endif
