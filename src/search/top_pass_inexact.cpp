// The pass that lists the largest fitting totals on inexact sums: the
// exact path's query (top_pass.h) with the nodes the list has taken in left
// out, and the order in which the words are walked.
#include "search/top_pass.h"

#include <cmath>
#include <cstring>

namespace subsetpick_detail {

namespace {

// The same pass on inexact sums, which also leaves out the nodes that the
// list has taken in (a query of its own, so that the exact path's walk has
// no test for them).
struct InexactTopQuery : TopQuery {
    static constexpr Path kPath = Path::Inexact;
    static constexpr bool kCoversNodes = true;

    bool stopped() { return list->reachedCeiling || (probing && --probeLeft < 0); }

    // A node whose literal bounds (literalBoundsBelow) put it above the
    // target or below the list's cut-off, or that has one total, listed
    // with its last words from larger words already: the node adds only
    // that there are more, and the smallest word so far.  Where items near
    // 1e20 leave few distinct totals, this spares the pass nearly every
    // high part.
    bool covers(int32_t k, uint32_t word, int32_t chosen, double sum)
    {
        if (gridCovers(k, word, sum)) {
            return true;
        }
        if (word == 0) {
            return false;
        }
        const int32_t aboveParts = fi->low != nullptr ? k + 1 - fi->low->bits : -1;
        if (aboveParts == 0 && partMisses <= 4 * partHits + 64 &&
            coversHighPart(word, chosen, sum)) {
            return true;
        }
        // Nodes are tried once the parts are taken from their stretches,
        // and at each height as often as they have been right there: where
        // the open items do not vanish in the roundings every one fails.
        if (aboveParts > 0 && partHits > 4 * partMisses + 16 &&
            nodeMisses[aboveParts] <= 4 * nodeHits[aboveParts] + 8 &&
            coversNodeByStretches(k, word, chosen, sum)) {
            return true;
        }
        // Where nearly every high part is taken from its ends, the nodes
        // one or two levels above them, which would spare at most four such
        // checks, are not worth their own.
        if (aboveParts > 0 && aboveParts <= 2 && partHits > 4 * partMisses + 64) {
            return false;
        }
        return openPartIsSmall(*fi, k + 1) && coversNode(k, word, chosen, sum);
    }

    // How often coversHighPart got past its first tests and took the part,
    // and how often not: where its conditions nearly never hold (totals
    // near 1e9 on a step finer than the low items' gaps, two items of 1e16
    // beside low items a unit apart), after a few misses it is tried only
    // as often as it has been right.
    int32_t partHits = 0;
    int32_t partMisses = 0;
    // The same for coversNodeByStretches, by the node's height above the
    // high parts: high up nearly every node straddles a rounding, low down
    // nearly none.
    int32_t nodeHits[kGridLevels] = {};
    int32_t nodeMisses[kGridLevels] = {};
    // The top stretches of the sorted low list whose neighbouring running
    // totals lie less than half of `segmentFloor` apart: up to
    // kTopSegments of them, from the top down, the k-th from rank
    // segmentStart[k] to the rank below the one before it, with its widest
    // gap (0: one running total); and the rank below the lowest of them
    // (-1: none).  Worked out for coversHighPart when the floor changes.
    // Beside items of 1e16 the low totals that hold one of them come in
    // runs of one value each, two apart: each run is a stretch of its own.
    static constexpr int32_t kTopSegments = 32;
    double floorOf = 0.0;  // the smallest magnitude segmentFloor was worked out for
    double segmentFloor = 0.0;
    int32_t segmentCount = 0;
    int32_t segmentBelow = -1;
    int32_t segmentStart[kTopSegments] = {};
    double segmentGap[kTopSegments] = {};
    int32_t windowFrom = 0;  // the last high part's stretches (see coversHighPart)
    int32_t windowTo = 0;

    double segmentLow(const LowTables &t, int32_t k) const { return t.sorted[segmentStart[k]]; }
    double segmentHigh(const LowTables &t, int32_t k) const
    {
        return t.sorted[k == 0 ? (1 << t.bits) - 1 : segmentStart[k - 1] - 1];
    }

    void findSegments(const LowTables &t, double gapFloor)
    {
        const int32_t last = (1 << t.bits) - 1;
        segmentFloor = gapFloor;
        segmentCount = 0;
        windowFrom = 0;
        windowTo = 0;
        int32_t r = last;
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
    SUBSETPICK_NOINLINE bool coversHighPart(uint32_t word, int32_t chosen, double sum)
    {
        const LowTables &t = *fi->low;
        TopTotals &q = *list;
        if (q.count < q.capacity) {
            return false;
        }
        int32_t jlo, jhi;
        openCounts(*fi, t.bits, chosen, &jlo, &jhi);
        if (jlo != 0 || jhi != t.bits) {
            return false;  // not every low word allowed: the ends may not be
        }
        if (!prepareSegments()) {
            return false;
        }
        const double cutOff = q.total[q.capacity - 1];
        const HighPart hp(*fi, word, t.bits, sum);
        const LiteralTest<false> reachesCut(hp, cutOff);
        const LiteralTest<true> passesCeiling(hp, q.ceiling);
        // The stretches [from, to) whose literal totals may reach from the
        // cut-off to the ceiling: those above `from` lie above the ceiling
        // when the one just above it does, and those from `to` on under the
        // cut-off when `to` does.  Tried first where the last high part's
        // were, which the parts next to each other in the walk, apart by
        // tenths, nearly always share.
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
        // The rank below the lowest stretch must lie under the cut-off, as
        // all ranks below it then do.
        if (to == segmentCount && segmentBelow >= 0 && reachesCut(t.sorted[segmentBelow])) {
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
                if (two && !meetsEveryDouble(s, word, chosen, sum, lane[l], high)) {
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
        for (int32_t i = 0; i < q.count; ++i) {
            if ((held >> i) & 1u) {
                if (word < q.word[i]) {
                    q.word[i] = word;
                    q.wordInPart[i] = true;
                }
                q.moreWords[i] = true;
            }
        }
        ++partHits;
        return true;
    }

    // The stretches for the list as it is; false when its totals straddle
    // zero.  Every double v in [cutOff, top listed total] has gaps to its
    // neighbours of 2^(e - 52) each, or 2^(e - 53) below it at v = 2^e,
    // |v| >= 2^e the smallest magnitude there: they average at least
    // 3 * 2^(e - 54).
    bool prepareSegments()
    {
        const TopTotals &q = *list;
        const double cutOff = q.total[q.capacity - 1];
        const double nearest = cutOff > 0.0 ? cutOff : (q.total[0] < 0.0 ? -q.total[0] : 0.0);
        if (!(nearest >= 0x1p-1000)) {
            return false;
        }
        if (!(nearest == floorOf)) {
            floorOf = nearest;
            const double gapFloor = std::ldexp(3.0, std::ilogb(nearest) - 54);
            if (!(gapFloor == segmentFloor)) {
                findSegments(*fi->low, gapFloor);
            }
        }
        return true;
    }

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
    SUBSETPICK_NOINLINE bool coversNodeByStretches(int32_t k, uint32_t word, int32_t chosen,
                                                   double sum)
    {
        const LowTables &t = *fi->low;
        TopTotals &q = *list;
        if (q.count < q.capacity) {
            return false;
        }
        const int32_t open = k + 1;
        int32_t jlo, jhi;
        openCounts(*fi, open, chosen, &jlo, &jhi);
        if (jlo != 0 || jhi != open) {
            return false;
        }
        if (!prepareSegments()) {
            return false;
        }
        const double cutOff = q.total[q.capacity - 1];
        const HighPart hp(*fi, word, t.bits, sum);
        const LiteralTest<false> reachesCut(hp, cutOff);
        const LiteralTest<true> passesCeiling(hp, q.ceiling);
        const uint32_t above = word | ((1u << open) - 1u);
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
                     !meetsEveryDouble(seg, word, chosen, sum, lane[l + 1], lane[l + 2])) ||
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
        for (int32_t i = 0; i < q.count; ++i) {
            if ((held >> i) & 1u) {
                if (word < q.word[i]) {
                    q.word[i] = word;
                    q.wordInPart[i] = true;
                }
                q.moreWords[i] = true;
            }
        }
        ++nodeHits[open - t.bits];
        return true;
    }

    // The lowest and the highest running totals that the open items, the
    // positions from the table's up to k, can make of a low running total
    // from `low` to `high`, each exactly: `low` followed by the negative
    // ones, `high` by the positive ones, in the walk's order.  (Each rounded
    // addition is monotone, so adding a negative item never raises what
    // the later additions make, nor a positive one lowers it.)
    void openEnds(double low, double high, int32_t k, double *lowEnd, double *highEnd) const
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

    bool missedNode(int32_t height)
    {
        ++nodeMisses[height];
        return false;
    }

    // Whether the part's chains of neighbouring ranks of stretch s, before
    // the top item's addition, lie less than `segmentFloor` apart.  They
    // part by the stretch's gap plus the roundings of the additions below
    // the top item, each at most 2^-53 of its partial sum in each chain, a
    // partial sum being at most the low total's magnitude and those of the
    // items added so far (to first order; 2^-20 more covers the rest and
    // the roundings of this bound).  Beside two items of 1e16 the one added
    // first moves the chains apart by its rounding, 2 or so, still below
    // the 3 of the totals' gaps at 2e16.  The partial sums are first
    // bounded all at once, by the magnitudes of all the chosen items but
    // the top one (chosenMagnitude's, to within 2^-47 of them, less the
    // top item's): beside one item of 1e16 that decides, without a pass
    // over the chosen items.
    // totalLow and totalHigh are the part's literal totals at the stretch's
    // ends.
    bool meetsEveryDouble(int32_t s, uint32_t word, int32_t chosen, double sum, double totalLow,
                          double totalHigh) const
    {
        const LowTables &t = *fi->low;
        const int32_t last = (1 << t.bits) - 1;
        const double gap = segmentGap[s];
        const double gapFloor = segmentFloor;
        const double low = std::fabs(t.sorted[segmentStart[s]]);
        const double high = std::fabs(t.sorted[s == 0 ? last : segmentStart[s - 1] - 1]);
        const double reach = low > high ? low : high;
        const int32_t topItem = highestBit(word);
        const double topMagnitude = std::fabs(fi->value[topItem]);
        const double chosenOthers =
            chosenMagnitude(*fi, t.bits, sum) * (1.0 + 0x1p-44) - topMagnitude;
        const double steps = static_cast<double>(chosen - 1);
        if ((gap + steps * (reach + chosenOthers) * 0x1p-52) * (1.0 + 0x1p-20) + 0x1p-1000 <
            gapFloor) {
            return true;
        }
        double added = 0.0;
        double partials = 0.0;
        for (uint32_t h = word & ~(1u << topItem); h != 0; h &= h - 1u) {
            added += std::fabs(fi->value[lowestBit(h)]);
            partials += reach + added;
        }
        const double apart = (gap + partials * 0x1p-52) * (1.0 + 0x1p-20) + 0x1p-1000;
        if (apart < gapFloor) {
            return true;
        }
        return chainsOnGrid(s, word, apart, totalLow, totalHigh);
    }

    // Beside items of 1e16 over tenths the chains before the top item's
    // addition lie near 1e16 or 2e16, where the doubles are 2 or 4 apart,
    // and the bound `apart` on two neighbouring chains' difference (each
    // addition's rounding counted) exceeds the totals' gaps.  Every chain
    // along the stretch lies between those of its ends (each addition is
    // monotone), so where both ends' have a magnitude of at least 2^52 h
    // (one sign), every chain is a multiple of h, and so is the difference
    // of two: at most `apart`'s largest multiple of h, `steps`.  Where that
    // is below the gaps the argument above holds.  Beside three items of
    // 1e16 it is 4, the gap g of the totals near 3e16 itself; but there the
    // top item's addition is exact: with the listed totals in one binade
    // [2^E, 2^(E+1)), g = 2^(E-52), the top item and the chains (h >= g)
    // multiples of g, chain + top is a multiple of g and, of magnitude
    // below 2^53 g (the ends' literal totals are, and rounding keeps the
    // order), a double: the literal total itself.  Neighbouring ranks'
    // literal totals then differ by a multiple of g below 2g, 0 or g, and
    // meet every double of the binade between the ends.  (A speed path
    // only: a part wrongly taken here could only spoil the words kept for
    // a listed total, which reach an answer only where the early stop
    // answers instead, so no answer changes when this test is broken.)
    bool chainsOnGrid(int32_t s, uint32_t word, double apart, double totalLow,
                      double totalHigh) const
    {
        const TopTotals &q = *list;
        const double cutOff = q.total[q.capacity - 1];
        if (!(apart < INFINITY) || !(cutOff > 0.0)) {
            return false;
        }
        const LowTables &t = *fi->low;
        const int32_t topItem = highestBit(word);
        double chain[2] = {segmentLow(t, s), segmentHigh(t, s)};
        HighPart(*fi, word & ~(1u << topItem), t.bits, 0.0).literalMany(chain);
        const double least = chain[0] > 0.0 ? chain[0] : (chain[1] < 0.0 ? -chain[1] : 0.0);
        if (!(least >= 0x1p-1000)) {
            return false;
        }
        const int32_t hLog = std::ilogb(least) - 52;
        const double steps = std::ldexp(std::floor(std::ldexp(apart, -hLog)), hLog);  // exact
        if (steps < segmentFloor) {
            return true;
        }
        const int32_t gLog = std::ilogb(cutOff) - 52;
        if (std::ilogb(q.total[0]) != gLog + 52 || hLog < gLog ||
            !(steps < std::ldexp(2.0, gLog))) {
            return false;
        }
        const double top = fi->value[topItem];
        const double inSteps = std::ldexp(top, -gLog);  // exact, or infinite
        const double binade = std::ldexp(1.0, gLog + 53);
        return std::fabs(inSteps) < INFINITY && std::floor(inSteps) == inSteps &&
               totalLow > -binade && totalHigh < binade;
    }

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

    bool missedPart()
    {
        ++partMisses;
        return false;
    }

    // On dense sums of decimals with a few tiny items (the grid's bounds
    // hold the literal totals' roundings, low_tables.cpp), the totals from
    // a full list's cut-off to the ceiling lie near one multiple of the
    // step with errors few nodes reach: a node with none in that range adds
    // nothing (below the cut-off a total is not listed, above the ceiling
    // it does not fit).
    bool gridCovers(int32_t k, uint32_t word, double sum)
    {
        const TopTotals &q = *list;
        if (q.count < q.capacity) {
            return false;
        }
        const double cutOff = q.total[q.capacity - 1];
        if (!(cutOff == gridFrom)) {
            gridFrom = cutOff;
            gridLevels = gridMayExclude(*fi, cutOff, q.ceiling);
        }
        return gridExcludes(fi->low, gridLevels, k + 1, word, sum, cutOff, q.ceiling);
    }
    SUBSETPICK_NOINLINE bool coversNode(int32_t k, uint32_t word, int32_t chosen, double sum)
    {
        const FiniteItems &f = *fi;
        TopTotals &q = *list;
        const int32_t open = k + 1;
        int32_t jlo, jhi;
        openCounts(f, open, chosen, &jlo, &jhi);
        if (jlo > jhi) {
            return false;
        }
        double low, high;
        openRange(f, open, jlo, jhi, sum, &low, &high);
        const double cutOff = q.count == q.capacity ? q.total[q.capacity - 1] : -INFINITY;
        if (low - f.margin > f.target || high + f.margin < cutOff) {
            return true;  // the node bounds decide (mayReach)
        }
        if (!literalBoundsMayDecide(f, low, high, cutOff)) {
            return false;
        }
        double lowest, highest;
        uint32_t smallest;
        literalBoundsBelow(f, k, word, jlo, jhi, &lowest, &highest, &smallest);
        if (lowest > fi->target || belowTopTotals(q, highest)) {
            return true;
        }
        if (!(lowest == highest)) {
            return false;
        }
        for (int32_t i = 0; i < q.count; ++i) {
            if (q.total[i] == lowest) {
                // (Last words above every word of the node: the pass may
                // walk the words with the top item after the others.)
                if (q.lastCount[i] < kSlotCount ||
                    !(q.lastWords[i][kSlotCount - 1] > (word | ((1u << open) - 1u)))) {
                    return false;
                }
                q.moreWords[i] = true;
                addTopTotal(q, lowest, smallest, false);
                return true;
            }
        }
        return false;
    }
};

// The list's largest total over the words lo..hi after a walk of a few
// nodes from the largest of them (-inf: none found); the list is left
// with what the walk found.
double probeTotals(InexactTopQuery &query, uint32_t lo, uint32_t hi)
{
    TopTotals &q = *query.list;
    q.count = 0;
    q.reachedCeiling = false;
    query.lo = lo;
    query.hi = hi;
    query.probing = true;
    query.probeLeft = kTopProbeNodes;
    walkView(query, lo > 0, hi < query.fi->fullWord);
    query.probing = false;
    return q.count > 0 ? q.total[0] : -INFINITY;
}

// The pass over the words 1..end.  The list does not depend on the order
// the words are met in (each entry keeps its smallest word and its largest
// few, and a high part's bits compare with any word as its words do), but
// its cut-off does: a pass that meets the largest totals late opens nearly
// every high part on the way, each walking down its totals to a cut-off
// still low.  Beside a top item of 1e16 and two of -1e16 the words with
// the top item have totals of a few even integers, all below those of the
// tenths without it: when a short walk of each half finds the larger
// total among the words without the top item, those are walked first.
void walkInOrder(InexactTopQuery &query, uint32_t end)
{
    const FiniteItems &fi = *query.fi;
    TopTotals &q = *query.list;
    const uint32_t top = fi.count >= 2 ? 1u << (fi.count - 1) : 0u;
    if (top != 0 && end >= top && fi.low != nullptr &&
        probeTotals(query, 0, top - 1) > probeTotals(query, top, end)) {
        q.count = 0;
        q.reachedCeiling = false;
        query.lo = 0;
        query.hi = top - 1;
        walkView(query, false, true);
        query.lo = top;
        query.hi = end;
        walkView(query, true, end < fi.fullWord);
        return;
    }
    q.count = 0;
    q.reachedCeiling = false;
    query.lo = 0;
    query.hi = end;
    walkView(query, false, end < fi.fullWord);
}

}  // namespace

void walkInexactPass(const FiniteItems &fi, uint32_t end, TopTotals *q)
{
    InexactTopQuery query{{&fi, 0, end, q, -INFINITY, false, 0, false, 0}};
    walkInOrder(query, end);
}

}  // namespace subsetpick_detail
