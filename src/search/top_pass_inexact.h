// The query of the pass that lists the largest fitting totals on inexact
// sums: the exact path's query (top_pass.h) with the nodes the list has
// taken in left out.  Its checks of a high part, and of a node above the
// high parts, from the stretches of the sorted low list are in
// top_pass_stretches.cpp; the other nodes it leaves out, and the order
// in which the words are walked, in top_pass_inexact.cpp; the chains of
// a part over a stretch, in top_pass_chains.h.
#ifndef SUBSETPICK_SEARCH_TOP_PASS_INEXACT_H
#define SUBSETPICK_SEARCH_TOP_PASS_INEXACT_H

#include "search/top_pass.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace subsetpick_detail {

// The same pass on inexact sums, which also leaves out the nodes that the
// list has taken in (a query of its own, so that the exact path's walk has
// no test for them).
struct InexactTopQuery : TopQuery {
    static constexpr Path kPath = Path::Inexact;
    static constexpr bool kCoversNodes = true;

    bool stopped() { return list->reachedCeiling || (probing && --probeLeft < 0); }

    // `from` stays -inf here, so no raise keeps a high part shut: the
    // exact path's count of them is left out.
    template <typename Totals>
    bool opens(const LowTables &, int32_t any, const Totals &totals) const
    {
        return any != 0 && !(list->count == list->capacity &&
                             totals.below(any - 1, list->total[list->capacity - 1]));
    }

    // A node whose literal bounds (literalBoundsBelow) put it above the
    // target or below the list's cut-off, or that has one total, listed
    // with its last words from larger words already: the node adds only
    // that there are more, and the smallest word so far.  Where items near
    // 1e20 leave few distinct totals, this spares the pass nearly every
    // high part.
    bool covers(int32_t k, uint32_t word, int32_t chosen, double sum)
    {
        if (topItemCovers(word) || gridCovers(k, word, sum)) {
            return true;
        }
        if (word == 0) {
            return false;
        }
        const int32_t aboveParts = fi->low != nullptr ? k + 1 - fi->low->bits : -1;
        if (aboveParts > 0 && list->count == list->capacity &&
            openEndTries.leavesOut(*fi, k, word, sum, list->total[list->capacity - 1],
                                   list->ceiling)) {
            return true;
        }
        const int32_t full = list->count == list->capacity ? 1 : 0;
        const int32_t hits = partHits[full];
        const int32_t misses = partMisses[full];
        if (aboveParts == 0 && misses <= 4 * hits + 64 &&
            coversHighPart(word, chosen, sum)) {
            return true;
        }
        // Nodes are tried once the parts are taken from their stretches,
        // and at each height as often as they have been right there: where
        // the open items do not vanish in the roundings every one fails.
        if (aboveParts > 0 && hits > 4 * misses + 16 &&
            nodeMisses[full][aboveParts] <= 4 * nodeHits[full][aboveParts] + 8 &&
            coversNodeByStretches(k, word, chosen, sum)) {
            return true;
        }
        // Where nearly every high part is taken from its ends, the nodes
        // one or two levels above them, which would spare at most four such
        // checks, are not worth their own.
        if (aboveParts > 0 && aboveParts <= 2 && hits > 4 * misses + 64) {
            return false;
        }
        return openPartIsSmall(*fi, k + 1) && coversNode(k, word, chosen, sum);
    }

    // A full list's range, [cut-off, ceiling], that the node's highest
    // chosen item leaves no total in (topItemsMissing).
    double topFrom = NAN;  // the cut-off topMissing was worked out for
    uint32_t topMissing = 0;
    bool topItemCovers(uint32_t word)
    {
        const TopTotals &q = *list;
        if (q.count < q.capacity) {
            return false;
        }
        const double cutOff = q.total[q.capacity - 1];
        if (!(cutOff == topFrom)) {
            topFrom = cutOff;
            topMissing = topItemsMissing(*fi, cutOff, q.ceiling);
        }
        return missesByTopItem(topMissing, word);
    }

    OpenEndsTries openEndTries{8};

    // How often coversHighPart got past its first tests and took the part,
    // and how often not: where its conditions nearly never hold (totals
    // near 1e9 on a step finer than the low items' gaps, two items of 1e16
    // beside low items a unit apart), after a few misses it is tried only
    // as often as it has been right.  Counted apart while the list fills
    // ([0]) and once it is full ([1]), where the parts' totals must reach
    // only from the cut-off up: the first says little of the second.
    int32_t partHits[2] = {};
    int32_t partMisses[2] = {};
    // The same for coversNodeByStretches, by the list's phase and the
    // node's height above the high parts: high up nearly every node
    // straddles a rounding, low down nearly none.
    int32_t nodeHits[2][kGridLevels] = {};
    int32_t nodeMisses[2][kGridLevels] = {};
    // The stretches of the sorted low list whose neighbouring running
    // totals lie less than half of a floor apart (findSegments): up to
    // kTopSegments of them, from rank segmentTop down, the k-th from rank
    // segmentStart[k] to the rank below the one before it, with its widest
    // gap (0: one running total); and the rank below the lowest of them
    // (-1: none).  Worked out for coversHighPart when the floor changes.
    // Beside items of 1e16 the low totals that hold one of them come in
    // runs of one value each, two apart: each run is a stretch of its own.
    // segmentTop is the list's top rank until a high part needs stretches
    // lower down than the kept ones reach (moveWindow): beside three
    // -1e17, a -2e17 and two -1.1e9 under tenths, while the list holds 0,
    // -16 and -1.1e9 (whose floor leaves each low total of tenths a
    // stretch of its own), the parts holding items of 1e17 reach the list
    // only from the low totals near -1e17 or -2e17, below some 200
    // stretches of tenths near 0, -1.1e9 and -2.2e9.
    static constexpr int32_t kTopSegments = 32;
    double floorOf = 0.0;  // the smallest and largest listed magnitudes
    double ceilingOf = 0.0;  // they were worked out for (prepareSegments)
    double nearFloor = 0.0;  // the floors of both then
    double farFloor = 0.0;
    int32_t segmentCount = 0;
    int32_t segmentBelow = -1;
    int32_t segmentTop = kLowWords - 1;  // (the tables have kLowBits bits)
    // The moves of segmentTop, and the parts taken from stretches not at
    // the top: where each part needs a window of its own (halves and
    // integers, whose parts' ranges move along the low list by units),
    // the moves cost more than the parts they take, and after a few the
    // stretches go back to the top for good.
    static constexpr int32_t kFreeMoves = 8;
    int32_t windowMoves = 0;
    int32_t movedHits = 0;
    int32_t segmentStart[kTopSegments] = {};
    double segmentGap[kTopSegments] = {};
    int32_t windowFrom = 0;  // the last high part's stretches (see coversHighPart)
    int32_t windowTo = 0;

    double segmentLow(const LowTables &t, int32_t k) const { return t.sorted[segmentStart[k]]; }
    double segmentHigh(const LowTables &t, int32_t k) const
    {
        return t.sorted[k == 0 ? segmentTop : segmentStart[k - 1] - 1];
    }
    // Whether the stretches kept start at the list's top rank: else a
    // part or node is taken only where the rank just above them puts its
    // lowest total over the ceiling (literal totals do not decrease along
    // the sorted list, so every rank above does too).
    bool stretchesFromTop(const LowTables &t) const { return segmentTop == (1 << t.bits) - 1; }

    // The stretches (top_pass_stretches.cpp): found for a floor of gaps,
    // and kept for the list as it is; a high part taken from their ends.
    void findSegments(const LowTables &t, double gapFloor);
    bool prepareSegments();
    SUBSETPICK_NOINLINE void refindSegments(double nearest, double farthest);
    void formSegments();
    bool stretchesReach(const LiteralTest<false> &reachesCut,
                        const LiteralTest<true> &passesCeiling, int32_t *from, int32_t *to);
    SUBSETPICK_NOINLINE bool moveWindow(const LiteralTest<true> &passesCeiling);
    bool stretchesApply(int32_t open, int32_t chosen);
    SUBSETPICK_NOINLINE bool coversHighPart(uint32_t word, int32_t chosen, double sum);

    // Entries from `top` down to `bottom`, consecutive doubles, each with
    // its last words above `above`: their bits set in *held; false when one
    // is missing or not so filled.
    bool takeListed(double top, double bottom, uint32_t above, int32_t *first, uint32_t *held) const
    {
        const TopTotals &q = *list;
        int32_t i = *first;
        while (i < q.count && q.total[i] > top) {
            ++i;
        }
        *first = i;
        if (i == q.count || q.total[i] != top) {
            return false;
        }
        for (;; ++i) {
            if (q.lastCount[i] < kSlotCount || !(q.lastWords[i][kSlotCount - 1] > above)) {
                return false;
            }
            *held |= 1u << i;
            if (q.total[i] == bottom) {
                return true;
            }
            if (i + 1 == q.count || !nextBelow(q.total[i], q.total[i + 1])) {
                return false;
            }
        }
    }

    // A node above the high parts taken from the stretches' ends, and the
    // running totals its open items can make (top_pass_stretches.cpp).
    SUBSETPICK_NOINLINE bool coversNodeByStretches(int32_t k, uint32_t word, int32_t chosen,
                                                   double sum);
    void openEnds(double low, double high, int32_t k, double *lowEnd, double *highEnd) const;

    bool missedNode(int32_t height)
    {
        ++nodeMisses[list->count == list->capacity ? 1 : 0][height];
        return false;
    }

    // The least average of the gaps on both sides of a double in a range
    // (top_pass_chains.h).
    static inline double gapsFloor(double bottom, double top);

    // The lowest total a part must reach to be of use: a full list's
    // cut-off, else none (every fitting total enters a list not yet full).
    double cutOffNow() const
    {
        const TopTotals &q = *list;
        return q.count == q.capacity ? q.total[q.capacity - 1] : -INFINITY;
    }

    // Whether the part meets every double of its range over stretch s, from
    // how far apart its chains of neighbouring ranks may lie before the top
    // item's addition (top_pass_chains.h, for top_pass_stretches.cpp).
    inline bool meetsEveryDouble(int32_t s, uint32_t word, int32_t chosen, double sum,
                                 double totalLow, double totalHigh, double bottom,
                                 double top) const;
    inline double chainsApart(int32_t s, uint32_t word) const;
    static inline double powerBelow(double m);
    inline bool chainsOnGrid(int32_t s, uint32_t word, double apart, double gapFloor,
                             double totalLow, double totalHigh) const;

    // literalMany over the lanes in use.
    static constexpr int32_t kEndLanes = 16;
    static void formLanes(const HighPart &hp, double (&lane)[kEndLanes], int32_t lanes)
    {
        if (lanes <= 2) {
            formFew<2>(hp, lane);
        } else if (lanes <= 4) {
            formFew<4>(hp, lane);
        } else if (lanes <= 8) {
            formFew<8>(hp, lane);
        } else {
            hp.literalMany(lane);
        }
    }
    template <int32_t N>
    static void formFew(const HighPart &hp, double (&lane)[kEndLanes])
    {
        double few[N];
        for (int32_t k = 0; k < N; ++k) {
            few[k] = lane[k];
        }
        hp.literalMany(few);
        for (int32_t k = 0; k < N; ++k) {
            lane[k] = few[k];
        }
    }

    // Whether b is the double next below a, both of one sign and nonzero
    // (as every total from the cut-off up is here): their encodings, read
    // as integers, are then one apart.
    static bool nextBelow(double a, double b)
    {
        uint64_t x, y;
        std::memcpy(&x, &a, sizeof x);
        std::memcpy(&y, &b, sizeof y);
        return a > 0.0 ? b > 0.0 && x - y == 1u : b < 0.0 && y - x == 1u;
    }

    // What opening the part or node would do to the entries it holds (bits
    // of `held`), all listed with their last words above it already: its
    // smallest word may be the entry's smallest, and there are more words.
    void markHeld(uint32_t held, uint32_t word)
    {
        TopTotals &q = *list;
        for (int32_t i = 0; i < q.count; ++i) {
            if ((held >> i) & 1u) {
                if (word < q.word[i]) {
                    q.word[i] = word;
                    q.wordInPart[i] = true;
                }
                q.moreWords[i] = true;
            }
        }
    }

    bool missedPart()
    {
        ++partMisses[list->count == list->capacity ? 1 : 0];
        return false;
    }

    // A node left out by the decimal grid, or by its literal bounds
    // (top_pass_inexact.cpp).
    bool gridCovers(int32_t k, uint32_t word, double sum);
    SUBSETPICK_NOINLINE bool coversNode(int32_t k, uint32_t word, int32_t chosen, double sum);
};

}  // namespace subsetpick_detail

#endif
