// The decimal grid of the totals: its bounds, found when the tables are
// built (decimal_grid.cpp), and the test that leaves a node out by them.
#ifndef SUBSETPICK_SEARCH_DECIMAL_GRID_H
#define SUBSETPICK_SEARCH_DECIMAL_GRID_H

#include "search/finite_items.h"
#include "search/low_tables.h"

#include <cmath>
#include <cstdint>

namespace subsetpick_detail {

// The smallest number of decimal places d that every item but those of
// `skip` is on, or -1: where the decimal grid of the totals holds.
int32_t decimalPlaces(const FiniteItems &fi, uint32_t skip);

// The grid's bounds of the view, in the tables (none when its items are
// not on a grid of decimals).
void gridBounds(const FiniteItems &fi, LowTables *t);

// The decimal grid.  Amounts are mostly decimals of a few places (prices,
// tenths), each stored as the float nearest to n / 10^d: v = n / 10^d + e,
// e at most half an ulp of v.  A word's exact total is then N / 10^d plus
// the sum of its items' errors, N an integer; below a node the chosen
// items' sum is fixed and the open items' errors lie between the sums of
// their negative and of their positive errors, so every total the node can
// reach is within those bounds of sum plus a multiple of 10^-d.  On dense
// sums of decimals the totals a query wants (the largest few below a target
// off the grid, one total exactly) are all near one multiple, with errors
// that few words reach: where no multiple of 10^-d lies within the bounds
// of [low, high] - sum, the node has no total in [low, high], though its
// totals span far more than that range.  The bounds hold the errors'
// roundings (gridBounds); x and y below err by far less than 2^-40 of their
// size plus one, given that the bounds of the whole view span less than
// 10^-d.  Infinite or NaN ranges give no integer test that passes.
// Beside items far above all the others (three of 1e16 among tenths) the
// bounds of the whole view would be as wide as the huge items' margin; they
// are formed from the others alone instead, and hold for the words without
// a huge item.  A node is then tested only when its chosen items (`word`)
// hold no huge item and its open huge items have one sign with the range on
// the near side of half their smallest magnitude: every word below it that
// holds one lies beyond that half (decimal_grid.cpp), outside the range.
// The multiple must also be one that the open items can add up to: its
// last decimal digit is that of a sum of their own multiples n (each
// item's, v = n / 10^d + e), and where a few items have more places than
// the rest (two cents among tenths) those sums end in few digits, so a
// range about 42.42 leaves out every node whose open items hold tenths
// only, and the chosen ones no cents.  The digit is asked as the residue
// modulo 50, which also tells it: quarters among prices in cents end in 0
// or 5, so beside a price or two every digit is reached, but modulo 50 they
// reach only 0 and 25, and the open sums only the prices' subset sums
// beside them.
// (The arithmetic is out of line, so that the frames of the walk that
// inline the test stay as small as without it.)
bool gridExcludesRange(const LowTables &t, uint64_t levels, int32_t open, uint32_t word,
                       double sum, double low, double high);

// The levels (bit open - bits) at which the grid may leave out a node of a
// query for [low, high], and (the same bit 32 higher) those where the last
// digits may; 0: none.  Where the range holds a whole band of errors about
// one multiple of 10^-d, which every node reaching that multiple reaches (a
// query for totals near 16.85 among cents), only the digits may: at the
// levels where some sum of the items above them ends in a digit that, taken
// from the multiple's, leaves one the open items' sums never end in.
// Elsewhere the test only costs, at every node.
uint64_t gridMayExclude(const FiniteItems &fi, double low, double high);

// v - n / 10^d for the n = nearbyint(v 10^d) nearest v, `scale` = 10^d:
// within 2^-52 |v| of it (the argument is in decimal_grid.cpp).
inline double itemError(double v, double scale)
{
    return (v * scale - std::nearbyint(v * scale)) / scale;
}

// Exact path, on decimals, a node with positions 0..open-1 open and its
// chosen items' sum `sum`: whether none of its words has a total in
// [low, high] because the open items cannot give the total's error and
// its value at once (decimal_errors.cpp).  Where the range asks for nearly
// the largest error the open items can add (the top totals about one
// multiple of 10^-d), only words that leave out few of the items whose
// floats lie above their decimals, and take in few of those below, reach
// it, and those few bound the total.
bool errorsExclude(const FiniteItems &fi, int32_t open, double sum, double low, double high);

// Asked only two levels above the high parts and higher: a node left out
// there spares four high parts or more, while the test asked of every node
// cost a third of some walks (cents with micro items beside them).
inline bool gridExcludes(const LowTables *t, uint64_t levels, int32_t open, uint32_t word,
                         double sum, double low, double high)
{
    return levels != 0 && t != nullptr && t->gridScale > 0.0 && open >= t->bits + 2 &&
           gridExcludesRange(*t, levels, open, word, sum, low, high);
}

}  // namespace subsetpick_detail

#endif
