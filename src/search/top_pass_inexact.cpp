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
    // The top stretches of the sorted low list whose neighbouring running
    // totals lie less than half of `segmentFloor` apart: up to
    // kTopSegments of them, from the top down, the k-th from rank
    // segmentStart[k] to the rank below the one before it; their widest gap
    // and their largest magnitude; and the rank below the lowest of them
    // (-1: none).  Worked out for coversHighPart when the floor changes.
    static constexpr int32_t kTopSegments = 4;
    double floorOf = 0.0;  // the smallest magnitude segmentFloor was worked out for
    double segmentFloor = 0.0;
    int32_t segmentCount = 0;
    int32_t segmentStart[kTopSegments] = {};
    int32_t segmentBelow = -1;
    double segmentGap = 0.0;
    double segmentReach = 0.0;

    void findSegments(const LowTables &t, double gapFloor)
    {
        const int32_t last = (1 << t.bits) - 1;
        segmentFloor = gapFloor;
        segmentCount = 0;
        segmentGap = 0.0;
        int32_t r = last;
        while (r >= 0 && segmentCount < kTopSegments) {
            while (r > 0 && t.sorted[r] - t.sorted[r - 1] < 0.5 * gapFloor) {
                segmentGap = std::fmax(segmentGap, t.sorted[r] - t.sorted[r - 1]);
                --r;
            }
            segmentStart[segmentCount++] = r;
            --r;
        }
        segmentBelow = r;
        segmentReach =
            std::fmax(std::fabs(t.sorted[segmentStart[segmentCount - 1]]), std::fabs(t.sorted[last]));
    }

    // A high part whose literal totals move by less than one step of the
    // listed totals from one rank of the sorted low list to the next, within
    // a stretch of the list: its literal total, non-decreasing in the low
    // running total, then meets every double between its values at the
    // stretch's two ends (to pass a double v without meeting it, two
    // neighbouring running totals would have to fall on both sides of the
    // roundings to v, the sums before the top item's addition at least
    // half of each of v's gaps apart).  Where every such double the part
    // could offer (from the list's cut-off to the ceiling) is listed with
    // its last words from larger words already, opening the part would only
    // mark it as holding the smallest word of each, which is done here.
    // Beside one item of 1e16 over tenths the steps are 2 or 4 and the
    // neighbouring running totals a few hundredths apart; a -2e9 among the
    // low items makes a second stretch, far below.  Nearly every high part
    // is then taken from the literal totals at the stretches' ends.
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
        // Every double v in [cutOff, top listed total] has gaps to its
        // neighbours of 2^(e - 52) each, or 2^(e - 53) below it at v = 2^e,
        // |v| >= 2^e the smallest magnitude there: they average at least
        // 3 * 2^(e - 54).
        const double cutOff = q.total[q.capacity - 1];
        const double nearest = cutOff > 0.0 ? cutOff : (q.total[0] < 0.0 ? -q.total[0] : 0.0);
        if (!(nearest >= 0x1p-1000)) {
            return false;
        }
        if (!(nearest == floorOf)) {
            floorOf = nearest;
            const double gapFloor = std::ldexp(3.0, std::ilogb(nearest) - 54);
            if (!(gapFloor == segmentFloor)) {
                findSegments(t, gapFloor);
            }
        }
        const double gapFloor = segmentFloor;
        // Two neighbouring ranks' chains before the top item's addition
        // part by their gap plus the roundings of the additions below it,
        // each at most 2^-53 of its partial sum in each chain, a partial sum
        // being at most the low total's magnitude and those of the items
        // added so far (to first order; 2^-20 more covers the rest and the
        // roundings of this bound).  Beside two items of 1e16 the one added
        // first moves the chains apart by its rounding, 2 or so, still below
        // the 3 of the totals' gaps at 2e16.  The partial sums are first
        // bounded all at once, by the magnitudes of all the chosen items but
        // the top one (chosenMagnitude's, to within 2^-47 of them, less the
        // top item's): beside one item of 1e16 that decides, without a pass
        // over the chosen items.
        const int32_t topItem = highestBit(word);
        const double topMagnitude = std::fabs(fi->value[topItem]);
        const double chosenOthers =
            chosenMagnitude(*fi, t.bits, sum) * (1.0 + 0x1p-44) - topMagnitude;
        const double steps = static_cast<double>(chosen - 1);
        if (!((segmentGap + steps * (segmentReach + chosenOthers) * 0x1p-52) * (1.0 + 0x1p-20) +
                  0x1p-1000 <
              gapFloor)) {
            double added = 0.0;
            double partials = 0.0;
            for (uint32_t h = word & ~(1u << topItem); h != 0; h &= h - 1u) {
                added += std::fabs(fi->value[lowestBit(h)]);
                partials += segmentReach + added;
            }
            if (!((segmentGap + partials * 0x1p-52) * (1.0 + 0x1p-20) + 0x1p-1000 < gapFloor)) {
                return missedPart();
            }
        }
        // The literal totals at the stretches' ends, and at the rank below
        // the lowest, which must lie under the cut-off, as those of all
        // ranks below then do.
        const HighPart hp(*fi, word, t.bits, 0.0);
        const int32_t last = (1 << t.bits) - 1;
        double ends[2 * kTopSegments + 1] = {};
        for (int32_t k = 0; k < segmentCount; ++k) {
            ends[2 * k] = t.sorted[segmentStart[k]];
            ends[2 * k + 1] = t.sorted[k == 0 ? last : segmentStart[k - 1] - 1];
        }
        ends[2 * segmentCount] = t.sorted[segmentBelow >= 0 ? segmentBelow : 0];
        formLiterals(hp, ends);
        if (segmentBelow >= 0 && !(ends[2 * segmentCount] < cutOff)) {
            return missedPart();
        }
        // Each stretch's doubles from the cut-off to the ceiling: a run of
        // entries [first, end] of consecutive doubles, each filled.
        int32_t runFirst[kTopSegments];
        int32_t runEnd[kTopSegments];
        int32_t runs = 0;
        for (int32_t k = 0; k < segmentCount; ++k) {
            const double top = ends[2 * k + 1] < q.ceiling ? ends[2 * k + 1] : q.ceiling;
            const double bottom = ends[2 * k] > cutOff ? ends[2 * k] : cutOff;
            if (!(bottom <= top)) {
                continue;  // nothing from the cut-off to the ceiling
            }
            int32_t first = 0;
            while (first < q.count && q.total[first] != top) {
                ++first;
            }
            if (first == q.count) {
                return missedPart();
            }
            int32_t end = first;
            for (;;) {
                if (q.lastCount[end] < kSlotCount ||
                    !((q.lastWords[end][kSlotCount - 1] >> t.bits) > (word >> t.bits))) {
                    return missedPart();
                }
                if (q.total[end] == bottom) {
                    break;
                }
                if (end + 1 == q.count || !nextBelow(q.total[end], q.total[end + 1])) {
                    return missedPart();
                }
                ++end;
            }
            runFirst[runs] = first;
            runEnd[runs] = end;
            ++runs;
        }
        for (int32_t r = 0; r < runs; ++r) {
            for (int32_t i = runFirst[r]; i <= runEnd[r]; ++i) {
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

    // literalMany over the lanes in use, 2 per stretch and the rank below.
    void formLiterals(const HighPart &hp, double (&ends)[2 * kTopSegments + 1]) const
    {
        if (segmentCount == 1) {
            formFew<3>(hp, ends);
        } else if (segmentCount == 2) {
            formFew<5>(hp, ends);
        } else {
            hp.literalMany(ends);
        }
    }
    template <int32_t N>
    static void formFew(const HighPart &hp, double (&ends)[2 * kTopSegments + 1])
    {
        double few[N];
        for (int32_t k = 0; k < N; ++k) {
            few[k] = ends[k];
        }
        hp.literalMany(few);
        for (int32_t k = 0; k < N; ++k) {
            ends[k] = few[k];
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
            gridOn = gridMayExclude(*fi, cutOff, q.ceiling);
        }
        return gridOn && gridExcludes(fi->low, k + 1, word, sum, cutOff, q.ceiling);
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
