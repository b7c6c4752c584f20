// The fast search's build-time sizes, and how they depend on each other.
//
// Test and fuzz builds lower them (SUBSETPICK_FAST_SMALL_TABLE_SETTINGS in
// cmake/SubsetpickCore.cmake) so that inputs small enough for the plain walk
// to check reach every table, list and fallback below.
#ifndef SUBSETPICK_SEARCH_SIZES_H
#define SUBSETPICK_SEARCH_SIZES_H

#include "selection.h"

#include <cstdint>

namespace subsetpick_detail {

// Up to this many items the plain walk (at most 2^n words of n bit tests) is
// cheaper than setting up the queries.
#ifndef SUBSETPICK_FAST_WALK_ITEMS
#define SUBSETPICK_FAST_WALK_ITEMS 8
#endif
constexpr int32_t kPlainWalkItems = SUBSETPICK_FAST_WALK_ITEMS;

// The lowest positions are enumerated once and kept sorted by their running
// total, so that a node whose open bits are exactly those positions is
// answered by binary search instead of 2^kLowBits leaves.
#ifndef SUBSETPICK_FAST_LOW_BITS
#define SUBSETPICK_FAST_LOW_BITS 12
#endif
constexpr int32_t kLowBits = SUBSETPICK_FAST_LOW_BITS;
constexpr int32_t kLowWords = 1 << kLowBits;

// Below this many finite items the pruned search alone is quick, and
// sorting the tables would cost more than it saves.
#ifndef SUBSETPICK_FAST_TABLE_ITEMS
#define SUBSETPICK_FAST_TABLE_ITEMS 20
#endif
constexpr int32_t kLowTableItems = SUBSETPICK_FAST_TABLE_ITEMS;

// Buckets over the range of the low running totals: most searches of the
// whole sorted list then take a few steps instead of kLowBits.
#ifndef SUBSETPICK_FAST_BUCKETS
#define SUBSETPICK_FAST_BUCKETS 1024
#endif
constexpr int32_t kBuckets = SUBSETPICK_FAST_BUCKETS;

// Nodes the forward search for an early stop may visit before the search
// from the end is tried instead (a few milliseconds).
#ifndef SUBSETPICK_FAST_EARLY_BUDGET
#define SUBSETPICK_FAST_EARLY_BUDGET 20000
#endif
constexpr int64_t kEarlyStopBudget = SUBSETPICK_FAST_EARLY_BUDGET;

// Nodes the search for the largest total to within a slack may visit, on
// inexact sums near a grid, before the list of top totals is filled
// instead (about half a pass over every high part: beside items of 1e30 the
// search needs more than 2^18 nodes to decide what the list takes 200 ms
// for).
#ifndef SUBSETPICK_FAST_NEAR_GRID_BUDGET
#define SUBSETPICK_FAST_NEAR_GRID_BUDGET 1048576
#endif
constexpr int64_t kNearGridBudget = SUBSETPICK_FAST_NEAR_GRID_BUDGET;

// Nodes the searches for the first words of the totals that the pass for
// the top totals stopped looking at may visit, all together, before the
// pass is made again without leaving them out.
#ifndef SUBSETPICK_FAST_RAISED_WORDS_BUDGET
#define SUBSETPICK_FAST_RAISED_WORDS_BUDGET 262144
#endif
constexpr int64_t kRaisedWordsBudget = SUBSETPICK_FAST_RAISED_WORDS_BUDGET;
// ... or, when more, the nodes the pass itself visited over this, up to
// twice the fixed budget (signed tenths beside subnormals: finds of about a
// third of a pass spare a pass made again at several times its cost; a
// share larger than half lets the searches of other inputs run on where the
// pass made again is cheap).
#ifndef SUBSETPICK_FAST_RAISED_WORDS_SHARE
#define SUBSETPICK_FAST_RAISED_WORDS_SHARE 2
#endif
constexpr int64_t kRaisedWordsShare = SUBSETPICK_FAST_RAISED_WORDS_SHARE;

// Distinct largest fitting totals listed by the pass over every word.
#ifndef SUBSETPICK_FAST_TOP_TOTALS
#define SUBSETPICK_FAST_TOP_TOTALS 8
#endif
constexpr int32_t kTopTotals = SUBSETPICK_FAST_TOP_TOTALS;

// Up to this many count vectors (runs of equal values) a query looks at
// each vector instead of searching the words: a pass over 2^18 vectors
// costs about a millisecond, and a search from the end makes a few dozen.
#ifndef SUBSETPICK_FAST_VECTOR_LIMIT
#define SUBSETPICK_FAST_VECTOR_LIMIT 262144
#endif
constexpr int64_t kVectorLimit = SUBSETPICK_FAST_VECTOR_LIMIT;
// The items left beside split-off ones take their count vectors only where
// repeats cut their words at least this many times (2^6): on distinct values
// a vector is a word, and a pass over all of them per question costs more
// than the tables' search (17 distinct others: 1.2 G instructions against
// 0.96 G), while repeated tenths beside a tiny item have 2^31 words and
// a quarter of a million vectors.
constexpr int32_t kSplitVectorShareBits = 6;

// At a table node, up to this many neighbouring entries of the list sorted
// by total are tested one by one before the searches per count are used.
#ifndef SUBSETPICK_FAST_DIRECT_SCAN
#define SUBSETPICK_FAST_DIRECT_SCAN 16
#endif
constexpr int32_t kDirectScan = SUBSETPICK_FAST_DIRECT_SCAN;

// Nodes the pass for the top totals visits on exact sums before a full list
// spread over two multiples of the decimal step keeps only the top one's.
#ifndef SUBSETPICK_FAST_NARROW_LIST_NODES
#define SUBSETPICK_FAST_NARROW_LIST_NODES 65536
#endif
constexpr int64_t kNarrowListNodes = SUBSETPICK_FAST_NARROW_LIST_NODES;

// Entries of the sorted list the pass for the top totals may walk down at a
// table node before it leaves the node to the searches per count.
#ifndef SUBSETPICK_FAST_TOP_SCAN
#define SUBSETPICK_FAST_TOP_SCAN 64
#endif
constexpr int32_t kTopScan = SUBSETPICK_FAST_TOP_SCAN;

// Nodes each of the two short walks may visit that choose which half of
// the words (without or with the top item) the pass for the top totals
// walks first.
#ifndef SUBSETPICK_FAST_TOP_PROBE
#define SUBSETPICK_FAST_TOP_PROBE 1024
#endif
constexpr int32_t kTopProbeNodes = SUBSETPICK_FAST_TOP_PROBE;

// Most items tried together as ones that vanish in every total they share
// (each try forms the 2^k sums of k of them, a few thousand additions at
// most per call).  Signed tenths beside five subnormals of both signs keep
// exact totals only when all five are zeros; with one left in, every sum
// rounds and the pass for the top totals opens nearly every high part.
constexpr int32_t kMaxAbsorbed = 6;

// A small item with exactly added sums splits off only when the other
// items' sums span fewer than this many of their steps: then most steps
// near the target are reached, and the largest total is known when met.
constexpr double kDenseSteps = 16777216.0;  // 2^24

// Most small items split off together from the others: each more doubles
// the parts a query asks (2^k combinations of them).  Five take a price and
// four micro items off halves, whose sums are then dense on their step.
constexpr int32_t kMaxSplitItems = 5;
constexpr int32_t kSplitCombos = 1 << kMaxSplitItems;
// The most small items split off only to leave the others on a decimal
// grid (each more doubles the parts: four for a fifth spent a third more).
constexpr int32_t kMaxSplitOntoGrid = 3;
// Lists of top totals a split keeps, one for each count offset (the
// number of small items of a part) whose window of the counts that may fit
// differs from those before it, 0 first; each costs 336 bytes of stack.
// Most splits need one or two (the windows differ in their lowest count,
// which a list shares, or above the counts that fit); three measured as
// fast as six on the slow blocks.  The parts of further offsets ask one
// search per question.
#ifndef SUBSETPICK_FAST_SPLIT_LISTS
#define SUBSETPICK_FAST_SPLIT_LISTS 3
#endif
constexpr int32_t kSplitLists = SUBSETPICK_FAST_SPLIT_LISTS;
// Words of a split whose sum a bound falls inside that a query decides by
// their literal totals before it gives up on the split: a few are cheap
// beside the search of the view as it is, but one sum may have millions.
constexpr int32_t kLiteralChecks = 32;
// Nodes of the walk that then tests the literal totals of the rest: a
// query still open after it is undecided, as without it.
#ifndef SUBSETPICK_FAST_LITERAL_WALK_BUDGET
#define SUBSETPICK_FAST_LITERAL_WALK_BUDGET 2000000
#endif
constexpr int64_t kLiteralWalkBudget = SUBSETPICK_FAST_LITERAL_WALK_BUDGET;
// Queries of the binary search for a split's smallest remainder among the
// floats its bands leave open (2^(n-1) of them at least).
constexpr int32_t kRemainderQueries = 16;

// Most items off the others' coarser grid whose subset sums the exact
// totals are snapped to (2^3 residues), and the residues kept.
constexpr int32_t kMaxOffGridItems = 3;
constexpr int32_t kMaxResidues = 1 << kMaxOffGridItems;

constexpr int32_t kMaxPrefix = kMaxItems + 1;

// Decimal places tried for the grid of the amounts (decimal_grid.h), and its
// levels: one for each count of open positions from kLowBits to kMaxItems.
constexpr int32_t kMaxDecimals = 6;
constexpr int32_t kGridLevels = kMaxItems - kLowBits + 1;

static_assert(kPlainWalkItems >= 1 && kPlainWalkItems <= kMaxItems, "walk cut-over");
static_assert(kLowBits >= 1 && kLowBits <= 16, "low words are held in uint16_t");
static_assert(kLowTableItems > kLowBits, "a table node needs at least one high item above it");
static_assert(kBuckets >= 1 && kBuckets < kLowWords * 16, "buckets");
static_assert(kTopTotals >= 1, "the list of top totals holds the largest one at least");
static_assert(kNearGridBudget >= 1 && kRaisedWordsBudget >= 1, "budgets visit the root at least");
static_assert(kTopProbeNodes >= 1, "a probe of the pass's order visits the root at least");
static_assert(kVectorLimit >= 2, "a single run has two vectors");
static_assert(kSplitVectorShareBits >= 0 && kSplitVectorShareBits < kMaxItems, "a share of the words");
static_assert(kMaxAbsorbed >= 1 && kMaxAbsorbed < kMaxItems, "absorbed items");
static_assert(kMaxSplitItems >= 1 && kMaxSplitItems <= 5, "each split item doubles the parts");
static_assert(kMaxSplitOntoGrid >= 1 && kMaxSplitOntoGrid <= kMaxSplitItems,
              "a split onto a grid is a split");
static_assert(kMaxSplitItems < kLowTableItems, "a view that splits has more items than the split");
static_assert(kSplitLists >= 1 && kSplitLists <= kMaxSplitItems + 1, "a list per count offset");
static_assert(kLiteralChecks >= 1 && kRemainderQueries >= 2, "a split decides by literal totals");
static_assert(kDirectScan >= 1 && kTopScan >= 1, "a table node looks at one entry at least");

// The stack the search may use: the low tables are the only large object
// (LowTables checks its size against kLowTablesBytes); the rest, the
// recursion over at most 32 bits with frames of a few hundred bytes, the
// item views and the lists, measures about 7 KiB natively and 10 KiB in the
// 64-bit DLL (tests/test_small_stack.cpp, the Windows small-stack test).
constexpr int64_t kStackPromise = 64 * 1024;
constexpr int64_t kLowTablesBytes =
    int64_t{kLowWords} * (8 + 2 + 2) + (int64_t{kBuckets} + 1) * 2 + kGridLevels * 19 + 80;
constexpr int64_t kRestOfSearchBytes = 12 * 1024;
static_assert(kLowTablesBytes + kRestOfSearchBytes <= kStackPromise,
              "the low tables and the search must fit the 64 KiB stack promise");

}  // namespace subsetpick_detail

#endif
