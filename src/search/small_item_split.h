// Small items split off from items that add exactly without them: the
// lowest item, rounded binade by binade; any item that no addition rounds;
// or up to kMaxSplitItems items whose rounding a band bounds.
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
// with exact partial sums (I), and no running total in a binade whose
// spacing exceeds 2^e, a running total of a word holding a small item is
// I + g, g what the small items so far have become, and each addition
// rounds only g, to a multiple of the spacing s of the binade it lands in
// (I, a double, is a multiple of s).  Once g is a multiple of s, rounding
// to a spacing no coarser is exact, so between two
// additions of small items g changes only where the spacing exceeds every
// earlier one: by at most half of each such spacing, a sum below the
// largest, which is at most ulp(2M) = 2 ulp(M), M the sum of all the
// magnitudes.  With k small items the literal total lies within 2k ulp(M)
// of the real S + (their sum), and the centre computed in double within
// half an ulp(M) more: [centre - band, centre + band] with band = 4k ulp(M)
// holds it, however the word's path goes.  While a query's bound lies
// outside every such band, it sorts the sums s as it sorts the words; a
// bound inside one (where the literal totals of one sum s may fall on both
// sides of it) decides nothing about the words of that sum.  On a fine grid
// few such sums are ever reached (the bands cover all of its points near a
// bound, the others' sums few of them): the query searches them along with
// its range; a word it finds with one of them is decided by its literal
// total, and only after a few such words outside the range is it
// undecided, and the caller searches the view without the split instead.  The bounds, all derived from the target and
// from floats, lie on or near the others' grid; so with the small items far
// from it (1e-10 among halves, say) the bands, about 1e-12 wide, miss them.
// Small items of one sign also leave g on their side of zero (a rounded
// I + g lies on g's side of the double I), so their band ends at s itself,
// and bounds on the grid are decided however small the items are.  Tiny
// negative items, whose rounding to nothing depends on the path (-1e-13
// among amounts adding up to 1000) and whose band reaches below the grid,
// are left to the view as it is.
//
// Not every small item rounds.  One whose last bit is at least 4 ulp(M)
// (a price's cents beside integers, 8.5e-5 beside amounts adding up to
// 1000) is a multiple of every spacing met, like the others: take it into
// I, whose partial sums stay exact (multiples of 4 ulp(M) below 2^53
// ulp(M)), and it never starts a rounding of g; it only moves I.  So a
// combination's band counts only its items that may round, 4 ulp(M) each,
// and is 0 without them (then its literal total is exactly s + its sum);
// and what is left of its rounding items, when they share a sign, lies on
// their side of s plus its exact items.  A price among integers and a
// micro item beside it then split off together: the bounds that fall on
// the price's own sums lie outside every band.
//
// So the words holding a given set of the small items (a combination c) are
// the words u of the other items, with more items counted and a total range
// mapped back to a range of S; the words of no small item are the words of
// the other items as they are; and the words of small items alone stand by
// themselves.  Every part takes the exact path.
//
// Words.  A word of the view is u with the bits of c inserted at the small
// items' positions, the lowest first; inserting bits keeps the order of the
// words u, so a range of words of the view is a range of u for each c.
#ifndef SUBSETPICK_SEARCH_SMALL_ITEM_SPLIT_H
#define SUBSETPICK_SEARCH_SMALL_ITEM_SPLIT_H

#include "search/bits.h"
#include "search/finite_items.h"

#include <cstdint>

namespace subsetpick_detail {

enum class SplitKind {
    ByBinade,      // one item m, the lowest, rounded binade by binade: the total follows from s
    CarriedWhole,  // one item m that no addition rounds: the total is s + m exactly
    Banded,        // the literal total lies in [s + sum of c - band, s + sum of c + band]
};

// Sums of other items from low to high; empty when low > high.
struct SumRange {
    double low, high;

    bool empty() const { return !(low <= high); }
};

struct SmallItemSplit {
    int32_t count;                     // small items: 1..kMaxSplitItems
    int32_t position[kMaxSplitItems];  // their positions in the view, ascending
    double value[kMaxSplitItems];      // their values, ascending like the positions
    uint32_t rounding;  // banded: bit j set when some addition may round item j; else 0
    SplitKind kind;
    double unit;          // 2^e
    double largestSum;    // S of all the other items
    int32_t firstBinade;  // by binade: binade of the smallest other item
    int32_t lastBinade;   // by binade: binade of largestSum
    double carried[64];   // by binade: carried[q - firstBinade], what is left of m at binade q
    double sumLimit;      // carried or banded: every sum s of other items is in [-sumLimit, sumLimit]
    double bandPerItem;   // banded: half the band's width for each rounding item; else 0
    // Banded: the magnitudes of the view's negative items, and of the small
    // items, added up; the band of one sum s follows from them (bandAt).
    double negativeMagnitude;
    double smallMagnitude;

    // Combination c (bit j: item j) of the small items, worked out when
    // asked rather than kept in tables of 2^kMaxSplitItems entries (the
    // frame has little room to spare).
    int32_t comboCount(int32_t c) const { return bitCount(static_cast<uint32_t>(c)); }
    // The sum of its items that add exactly (itself exact).
    double exactSum(int32_t c) const;
    // The centre of its band: the exact items' sum, then its rounding items
    // in turn (each addition rounded by at most half an ulp(M)).
    double comboSum(int32_t c) const;
    double comboBand(int32_t c) const
    {
        return bandPerItem * bitCount(static_cast<uint32_t>(c) & rounding);
    }
    // Half the width of the band of the literal totals of sum s with the
    // small items of c: comboBand(c) at most, narrower where the running
    // totals of such words stay far below M.
    double bandAt(double s, int32_t c) const;
    // Whether the band of c is narrowed for each sum at all: it has a
    // width, and one that varies by at most the unit between two sums
    // keeps each end non-decreasing in the sum.
    bool bandNarrows(int32_t c) const
    {
        const double wide = comboBand(c);
        return wide != 0.0 && !(wide > unit);
    }
    // [*low, *high]: the band of half-width `band` about s plus the small
    // items of c, cut at the side of s plus its exact items that its
    // rounding items keep to.
    void bandedTotals(double s, int32_t c, double band, double *low, double *high) const;
    // ulp(D), D a bound on every running total of a word of sum s: the
    // coarsest spacing such a word meets.
    double coarsestSpacing(double s) const;
    // [*least, *greatest]: what the rounding items of c can become, g in
    // the literal total (s plus its exact items) + g, for words whose
    // spacings go up to 2^coarsest.
    void roundingsLeave(int32_t c, int coarsest, double *least, double *greatest) const;
    // [*low, *high] cut to the totals that the roundings of c's rounding
    // items can leave, where that is narrower.
    void cutToRoundings(double s, int32_t c, double *low, double *high) const;
    // 1: every rounding item of c positive; -1: every one negative; 0:
    // both, or none (then its band is 0).
    int32_t comboSign(int32_t c) const;
    // The literal total of its small items alone (increasing positions).
    double aloneTotal(int32_t c) const;
    // The literal total of the word of the view made of u, a word of
    // `others`, and the small items of c: what a band only bounds, for
    // the few words whose sum a bound falls inside.
    double viewTotal(const FiniteItems &others, uint32_t u, int32_t c) const;

    // The literal totals of the small items of combination c (not 0) with
    // other items of exact sum s (s > 0 when rounded by binade) lie in
    // [*low, *high]; the two are equal unless banded.
    void totalsWith(double s, int32_t c, double *low, double *high) const;
    // Smallest sum s of other items whose literal totals with the small
    // items of c are all at least a (-inf: every s; +inf: none).  Banded:
    // the sums just below it whose totals may fall on both sides of a are
    // left in *ambiguous (empty otherwise); an answer that leaves them out
    // holds only when no word of the query has such a sum.
    double lowestSumFor(double a, int32_t c, SumRange *ambiguous) const;
    // Largest sum s of other items whose literal totals with the small items
    // of c are all at most b (+inf: every s; -inf: none), likewise, the
    // ambiguous sums just above it.
    double highestSumFor(double b, int32_t c, SumRange *ambiguous) const;

    // The word of the view made of u, a word of the other items (0: none),
    // and the small items of c.
    uint32_t insert(uint32_t u, int32_t c) const;
    // Largest u with insert(u, c) <= x (-1: none), and smallest u with
    // insert(u, c) >= x (beyond every u: more than the others' last word).
    int64_t lastBelow(int64_t x, int32_t c) const;
    int64_t firstAbove(int64_t x, int32_t c) const;
};

// The positions of the view's items in the order they split off, the
// first min(kMaxSplitItems, view.count) of them: lowest last bit first (the
// lowest item on a tie, which the rounding by binade needs).
void splitOrder(const FiniteItems &view, int32_t *order);
// The first `count` of that order, ascending.  Returns the mask of their bits.
uint32_t splitPositions(const int32_t *order, int32_t count, int32_t *positions);

// `view`: the finite view; `others`: the view without the `count` items at
// `positions` (exact).  False when none of the arguments above holds for
// them.  With one item, carried whole and by binade are tried first: their
// totals are exact, so no query is ever undecided.  `targetInBand`: a
// banded split may have the target, or one of the others' points (with
// one item that may round, only in the band of a sum near the target),
// inside a band (its queries are then
// undecided wherever a word of the others has that sum); *boundInside is
// set when the split was refused for that alone.
bool prepareSmallItemSplit(const FiniteItems &view, const int32_t *positions, int32_t count,
                           const FiniteItems &others, bool targetInBand, SmallItemSplit *split,
                           bool *boundInside);

}  // namespace subsetpick_detail

#endif
