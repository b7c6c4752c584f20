// A high part, or a node above the high parts, taken by the inexact pass
// from the literal totals at the ends of the sorted low list's stretches
// (top_pass_inexact.h), without opening it.
#include "search/top_pass_chains.h"
#include "search/top_pass_inexact.h"

#include <cmath>

namespace subsetpick_detail {

inline void InexactTopQuery::findSegments(const LowTables &t, double gapFloor)
{
    segmentCount = 0;
    windowFrom = 0;
    windowTo = 0;
    int32_t r = segmentTop;
    while (r >= 0 && segmentCount < kTopSegments) {
        double gap = 0.0;
        while (r > 0 && t.sorted[r] - t.sorted[r - 1] < 0.5 * gapFloor) {
            gap = std::fmax(gap, t.sorted[r] - t.sorted[r - 1]);
            --r;
        }
        segmentStart[segmentCount] = r;
        segmentGap[segmentCount] = gap;
        ++segmentCount;
        --r;
    }
    segmentBelow = r;
}

// The stretches [from, to) whose literal totals may reach from the
// cut-off to the ceiling; false when the ranks outside the stretches kept
// may reach there too.
inline bool InexactTopQuery::stretchesReach(const LiteralTest<false> &reachesCut,
                                            const LiteralTest<true> &passesCeiling,
                                            int32_t *fromOut, int32_t *toOut)
{
    // Those above `from` lie above the ceiling when the one just above it
    // does, and those from `to` on under the cut-off when `to` does.
    // Tried first where the last high part's were, which the parts next
    // to each other in the walk, apart by tenths, nearly always share.
    const LowTables &t = *fi->low;
    int32_t from = windowFrom;
    if (from > 0 && !(passesCeiling.side(segmentLow(t, from - 1)) > 0)) {
        from = 0;
    }
    while (from < segmentCount && passesCeiling.side(segmentLow(t, from)) > 0) {
        ++from;
    }
    int32_t to = windowTo;
    if (to >= from && to < segmentCount && reachesCut.side(segmentHigh(t, to)) < 0) {
        if (to > from && reachesCut.side(segmentHigh(t, to - 1)) < 0) {
            --to;
        }
    } else {
        to = from;
        while (to < segmentCount && !(reachesCut.side(segmentHigh(t, to)) < 0)) {
            ++to;
        }
    }
    windowFrom = from;
    windowTo = to;
    *fromOut = from;
    *toOut = to;
    // The rank below the lowest stretch must lie under the cut-off, as
    // all ranks below it then do, and the rank above the highest over the
    // ceiling, as all ranks above it then do.
    return !(to == segmentCount && segmentBelow >= 0 && reachesCut(t.sorted[segmentBelow])) &&
           (from > 0 || stretchesFromTop(t) || passesCeiling(t.sorted[segmentTop + 1]));
}

// The stretches moved down (or up) to start at the high part's highest
// rank whose literal total may lie under the ceiling, when they start
// elsewhere: false when they start there already.  (Where the list's
// extremes hold, the high parts next to each other in the walk share
// their top items, and so the window.)  Once the moves have taken too
// few parts for their cost, back to the top rank instead.
bool InexactTopQuery::moveWindow(const LiteralTest<true> &passesCeiling)
{
    const LowTables &t = *fi->low;
    int32_t top = (1 << t.bits) - 1;
    if (windowMoves <= kFreeMoves + movedHits / 16) {
        top = firstPassing(WholeList{&t}, 0, 1 << t.bits,
                           [&passesCeiling](double x) { return passesCeiling.side(x) > 0; }) -
              1;
    }
    if (top < 0 || top == segmentTop) {
        return false;
    }
    ++windowMoves;
    segmentTop = top;
    formSegments();
    return true;
}

// A high part whose literal totals move by less than one step of the
// listed totals from one rank of the sorted low list to the next, within
// a stretch of the list: its literal total, non-decreasing in the low
// running total, then meets every double between its values at the
// stretch's two ends (to pass a double v without meeting it, two
// neighbouring running totals would have to fall on both sides of the
// roundings to v, the sums before the top item's addition at least
// half of each of v's gaps apart).  A stretch of one running total has
// one literal total, whatever the roundings.  Where every such double
// the part could offer (from the list's cut-off to the ceiling) is
// listed with its last words from larger words already, opening the
// part would only mark it as holding the smallest word of each, which
// is done here.  Beside one item of 1e16 over tenths the steps are 2 or
// 4 and the neighbouring running totals a few hundredths apart; a -2e9
// among the low items makes a second stretch, far below, and a -1e16
// among them runs of one value each.  Only the stretches whose literal
// totals may reach from the cut-off to the ceiling are formed: the
// others are placed by their running totals alone (LiteralTest's
// margins), and from the first stretch wholly under the cut-off all the
// rest lie under it.  Nearly every high part is then taken from the
// literal totals at a few stretches' ends.
bool InexactTopQuery::coversHighPart(uint32_t word, int32_t chosen, double sum)
{
    const LowTables &t = *fi->low;
    TopTotals &q = *list;
    if (!stretchesApply(t.bits, chosen)) {
        return false;
    }
    const double cutOff = cutOffNow();
    const HighPart hp(*fi, word, t.bits, sum);
    const LiteralTest<false> reachesCut(hp, cutOff);
    const LiteralTest<true> passesCeiling(hp, q.ceiling);
    int32_t from, to;
    if (!stretchesReach(reachesCut, passesCeiling, &from, &to) &&
        !(moveWindow(passesCeiling) && stretchesReach(reachesCut, passesCeiling, &from, &to))) {
        return missedPart();
    }
    uint32_t held = 0;  // bit i: the part holds entry i's total
    for (int32_t k = from; k < to;) {
        // The stretches' end totals side by side: one lane for a
        // stretch of one running total, two for the others.
        double lane[kEndLanes] = {};
        int8_t laneSegment[kEndLanes];
        int32_t lanes = 0;
        for (; k < to && lanes + 2 <= kEndLanes; ++k) {
            const double low = segmentLow(t, k);
            const double high = segmentHigh(t, k);
            laneSegment[lanes] = static_cast<int8_t>(k);
            lane[lanes++] = low;
            if (high != low) {
                laneSegment[lanes] = static_cast<int8_t>(k);
                lane[lanes++] = high;
            }
        }
        formLanes(hp, lane, lanes);
        // Totals descend along the lanes, and so do the entries.
        int32_t first = 0;
        for (int32_t l = 0; l < lanes;) {
            const int32_t s = laneSegment[l];
            const bool two = l + 1 < lanes && laneSegment[l + 1] == s;
            const double high = lane[two ? l + 1 : l];
            const double top = high < q.ceiling ? high : q.ceiling;
            const double bottom = lane[l] > cutOff ? lane[l] : cutOff;
            l += two ? 2 : 1;
            if (!(bottom <= top)) {
                continue;  // nothing from the cut-off to the ceiling
            }
            // Equal totals at both ends are the stretch's only one: the
            // literal total does not decrease along it.
            if (two && lane[l - 2] != high &&
                !meetsEveryDouble(s, word, chosen, sum, lane[l - 2], high, bottom, top)) {
                return missedPart();
            }
            while (first < q.count && q.total[first] > top) {
                ++first;
            }
            if (first == q.count || q.total[first] != top) {
                return missedPart();
            }
            for (int32_t end = first;; ++end) {
                if (q.lastCount[end] < kSlotCount ||
                    !((q.lastWords[end][kSlotCount - 1] >> t.bits) > (word >> t.bits))) {
                    return missedPart();
                }
                held |= 1u << end;
                if (q.total[end] == bottom) {
                    break;
                }
                if (end + 1 == q.count || !nextBelow(q.total[end], q.total[end + 1])) {
                    return missedPart();
                }
            }
        }
    }
    markHeld(held, word);
    movedHits += stretchesFromTop(t) ? 0 : 1;
    ++partHits[q.count == q.capacity ? 1 : 0];
    return true;
}

// The stretches for the list as it is; false when every listed total is
// zero or subnormal.  Every double v in [lowest listed total, top listed
// total] (for a full list, the cut-off is the lowest), a range of one
// sign, has gaps to its neighbours of 2^(e - 52) each, or 2^(e - 53)
// below it at v = 2^e, |v| >= 2^e the smallest magnitude there: they
// average at least 3 * 2^(e - 54) (gapsFloor).  A part is only taken
// where every double it passes is listed, so no other double matters,
// and meetsEveryDouble holds each stretch to the floor of the doubles it
// passes, so the stretches may be found for any floor.  That of the
// smallest listed magnitude fits a list in one binade; where it leaves
// more stretches than are kept, the list spans magnitudes far apart
// (totals near 1e17 above a cut-off of 2.2e9, or of 23, with tenths
// between the low totals), and the floor of the largest one joins the
// tenths into one stretch whose totals near 1e17 are 16 apart.  A list
// holding zero (0, -16, -32 from items near 1e17 that cancel, before any
// total of the tenths alone is met) has a floor of 0 there: its
// stretches are those of its largest magnitude, and a part is taken
// where each stretch it reaches stays on one side of zero (gapsFloor) or
// has one literal total.
inline bool InexactTopQuery::prepareSegments()
{
    const TopTotals &q = *list;
    const double lowest = q.total[q.count - 1];
    const double nearest = lowest > 0.0 ? lowest : (q.total[0] < 0.0 ? -q.total[0] : 0.0);
    const double farthest = std::fmax(std::fabs(lowest), std::fabs(q.total[0]));
    if (!(farthest >= 0x1p-1000)) {
        return false;
    }
    if (!(nearest == floorOf && farthest == ceilingOf)) {
        refindSegments(nearest, farthest);
    }
    return true;
}

// (Out of line: asked only when the list's extremes change, and the check
// above runs for every part.)
void InexactTopQuery::refindSegments(double nearest, double farthest)
{
    floorOf = nearest;
    ceilingOf = farthest;
    const double nearGaps = gapsFloor(nearest, nearest);
    const double farGaps = gapsFloor(farthest, farthest);
    if (!(nearGaps == nearFloor && farGaps == farFloor)) {
        nearFloor = nearGaps;
        farFloor = farGaps;
        formSegments();
    }
}

inline void InexactTopQuery::formSegments()
{
    findSegments(*fi->low, nearFloor);
    if (segmentBelow >= 0 && farFloor > nearFloor) {
        findSegments(*fi->low, farFloor);
    }
}

// Whether the stretches' ends decide a node of `open` open items: a
// total listed, every count of them allowed (so that the ends are words
// of the node), and the stretches ready for the list as it is.  A list
// not yet full takes every fitting total, so a part is taken only where
// all its totals are listed (cutOffNow): beside two items of 1e17 whose
// sum does not fit, the few totals near 1e17 are listed long before the
// list is full, by the tenths without them, at the pass's end.
inline bool InexactTopQuery::stretchesApply(int32_t open, int32_t chosen)
{
    if (list->count == 0) {
        return false;
    }
    int32_t jlo, jhi;
    openCounts(*fi, open, chosen, &jlo, &jhi);
    return jlo == 0 && jhi == open && prepareSegments();
}

// A node above the high parts, every count allowed below it, whose
// totals from each stretch of the low list are the high part's of no
// open item.  A word below the node adds to its low running total some
// of the open items (the positions from the table's up to k, added
// first) and then the chosen ones; every addition is monotone, so over
// a stretch its totals lie between those of the stretch's low end
// followed by all the negative open items and of its high end followed
// by all the positive ones (openEnds), both formed exactly.  Where,
// clipped to the cut-off and the ceiling, they are the literal totals
// of the stretch's own ends in the part of no open item (the node's
// smallest), that part holds every double between (one value, or
// coversHighPart's argument), and the node no other: where all of them
// are listed with their last words above the node's, the node only
// marks that part as holding their smallest words.  The highest totals
// grow with the low running total, so the stretches below one whose
// highest lies under the cut-off do too.  Beside 9.96e19 and 1.98e20
// the open tenths vanish in the roundings, and beside 1e16 a tenth or
// two: whole subtrees of parts are taken at once.
bool InexactTopQuery::coversNodeByStretches(int32_t k, uint32_t word, int32_t chosen,
                                            double sum)
{
    const LowTables &t = *fi->low;
    TopTotals &q = *list;
    const int32_t open = k + 1;
    if (!stretchesApply(open, chosen)) {
        return false;
    }
    const double cutOff = cutOffNow();
    const HighPart hp(*fi, word, t.bits, sum);
    const LiteralTest<false> reachesCut(hp, cutOff);
    const LiteralTest<true> passesCeiling(hp, q.ceiling);
    const uint32_t above = word | ((1u << open) - 1u);
    if (!stretchesFromTop(t)) {
        double lowEnd, highEnd;
        openEnds(t.sorted[segmentTop + 1], t.sorted[segmentTop + 1], k, &lowEnd, &highEnd);
        if (!passesCeiling(lowEnd)) {
            return missedNode(open - t.bits);
        }
    }
    uint32_t held = 0;
    int32_t first = 0;
    int32_t s = 0;
    while (s < segmentCount) {
        double lane[kEndLanes];
        int8_t laneSegment[kEndLanes / 4];
        int32_t lanes = 0;
        bool under = false;
        for (; s < segmentCount && lanes + 4 <= kEndLanes; ++s) {
            const double low = segmentLow(t, s);
            const double high = segmentHigh(t, s);
            double lowEnd, highEnd;
            openEnds(low, high, k, &lowEnd, &highEnd);
            if (reachesCut.side(highEnd) < 0) {
                under = true;
                break;
            }
            if (passesCeiling.side(lowEnd) > 0) {
                continue;
            }
            laneSegment[lanes / 4] = static_cast<int8_t>(s);
            lane[lanes++] = lowEnd;
            lane[lanes++] = low;
            lane[lanes++] = high;
            lane[lanes++] = highEnd;
        }
        if (lanes > 0) {
            formLanes(hp, lane, lanes);
        }
        for (int32_t l = 0; l < lanes; l += 4) {
            const double top = lane[l + 3] < q.ceiling ? lane[l + 3] : q.ceiling;
            const double bottom = lane[l] > cutOff ? lane[l] : cutOff;
            if (!(bottom <= top)) {
                continue;
            }
            // What the node may reach there, the high part of no open
            // item must reach itself, from end to end.
            const double partTop = lane[l + 2] < q.ceiling ? lane[l + 2] : q.ceiling;
            const double partBottom = lane[l + 1] > cutOff ? lane[l + 1] : cutOff;
            const int32_t seg = laneSegment[l / 4];
            if (!(partTop == top && partBottom == bottom) ||
                (lane[l + 1] != lane[l + 2] &&
                 !meetsEveryDouble(seg, word, chosen, sum, lane[l + 1], lane[l + 2], partBottom,
                                   partTop)) ||
                !takeListed(top, bottom, above, &first, &held)) {
                return missedNode(open - t.bits);
            }
        }
        if (under) {
            break;
        }
        if (s == segmentCount && segmentBelow >= 0) {
            const double x = t.sorted[segmentBelow];
            double lowEnd, highEnd;
            openEnds(x, x, k, &lowEnd, &highEnd);
            if (reachesCut(highEnd)) {
                return missedNode(open - t.bits);
            }
        }
    }
    markHeld(held, word);
    ++nodeHits[q.count == q.capacity ? 1 : 0][open - t.bits];
    return true;
}

// The lowest and the highest running totals that the open items, the
// positions from the table's up to k, can make of a low running total
// from `low` to `high`, each exactly: `low` followed by the negative
// ones, `high` by the positive ones, in the walk's order.  (Each rounded
// addition is monotone, so adding a negative item never raises what
// the later additions make, nor a positive one lowers it.)
inline void InexactTopQuery::openEnds(double low, double high, int32_t k, double *lowEnd,
                                      double *highEnd) const
{
    double a = low;
    double b = high;
    for (int32_t p = fi->low->bits; p <= k; ++p) {
        const double v = fi->value[p];
        if (v < 0.0) {
            a += v;
        } else if (v > 0.0) {
            b += v;
        }
    }
    *lowEnd = a;
    *highEnd = b;
}

}  // namespace subsetpick_detail
