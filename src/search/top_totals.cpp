// The pass that lists the largest fitting totals; see top_totals.h.  The
// questions the list answers are in top_totals_answers.cpp.
#include "search/top_totals.h"

#include "search/literal_bounds.h"
#include "search/low_tables.h"
#include "search/table_walk.h"
#include "search/word_queries.h"

#include <cmath>
#include <cstring>

namespace subsetpick_detail {

namespace {

// addTopTotal(q, total, part, true) where the total is listed already, as
// nearly every total of a dense pass is, without the call.
inline int32_t offerListedTotal(TopTotals &q, double total, uint32_t part)
{
    for (int32_t i = 0; i < q.count; ++i) {
        if (q.total[i] == total) {
            if (part < q.word[i]) {
                q.word[i] = part;
                q.wordInPart[i] = true;
            }
            return i;
        }
    }
    return addTopTotal(q, total, part, true);
}

// The entry's last words all lie above every word of the high part n, so
// none of n's words can be among them.
bool filledByEarlierParts(const TopTotals &q, int32_t entry, const HighPartNode &n)
{
    return q.lastCount[entry] == kSlotCount &&
           (q.lastWords[entry][kSlotCount - 1] >> n.t.bits) > (n.word >> n.t.bits);
}

// The pass over every word, as a query of the table walk: larger totals
// first, each fitting total offered to the list.
struct TopQuery {
    const FiniteItems *fi;
    uint32_t lo, hi;  // the words 1..hi (lo unused)
    TopTotals *list;
    double from;  // exact path: a word below it cannot change the list (see raiseFrom)
    bool raises;  // whether raiseFrom may raise it
    uint16_t lookHint;
    bool probing;        // inexact path, a probe: stop after probeLeft more nodes
    int32_t probeLeft;   // (both in the padding after lookHint)
    double gridFrom = NAN;  // the `from` for which gridOn was worked out
    bool gridOn = false;
    // Inexact path: where the last high part's stretch of each entry
    // started in the whole sorted list, with the entry's total then; and
    // how often that rank was the answer and how often not.
    double hintTotal[kTopTotals] = {};
    int32_t hintRank[kTopTotals] = {};
    int32_t hintHits = 0;
    int32_t hintMisses = 0;
    int64_t nodes = 0;  // exact path: the nodes the pass has visited

    // The table level tests the count and the totals itself, each exactly:
    // the node bounds would only repeat that.
    static constexpr bool kBoundsAtHighParts = false;
    static constexpr Path kPath = Path::Exact;
    static constexpr bool kFirstLimitStrict = true;
    static constexpr bool kCoversNodes = true;  // see also InexactTopQuery

    // On dense sums of decimals the few totals that can still change the
    // list are out of reach of most nodes (the grid holds only on the
    // exact path).
    bool covers(int32_t k, uint32_t word, int32_t, double sum)
    {
        if (!(from == gridFrom)) {
            gridFrom = from;
            gridOn = gridMayExclude(*fi, from, list->ceiling);
        }
        return gridOn && gridExcludes(fi->low, k + 1, word, sum, from, list->ceiling);
    }
    // Exact path, after each change of the list.  A listed total with all
    // its last words and more below them learns from a later word, which is
    // smaller than every word met so far, only a smaller first word; where
    // the lowest listed totals are consecutive multiples of the step (no
    // total lies between them) and each is so, no word with one of them can
    // change the list but by its first word, and the pass looks only for
    // totals above them.  Their first words are found after the pass, by a
    // search forward (findWordsInParts).
    //
    // The pass made again, which may not raise `from` so, takes it up to a
    // full list's cut-off, under which no total enters (belowCutOff asks
    // the same): its grid then leaves out what lies below the cut-off.
    // (Where the pass may raise `from`, the cut-off only adds a test that
    // nearly never leaves a node out.)
    SUBSETPICK_NOINLINE void raiseFrom()
    {
        TopTotals &q = *list;
        if (!fi->exact || fi->low == nullptr || !(fi->low->gridScale > 0.0) ||
            q.count < kTopTotals) {
            return;  // no node would be left out for it
        }
        if (!raises) {
            from = q.total[kTopTotals - 1];
            return;
        }
        double low = q.total[kTopTotals - 1];
        for (int32_t i = kTopTotals - 1; i >= 0 && q.total[i] == low &&
                                         q.lastCount[i] == kSlotCount && q.moreWords[i];
             --i) {
            q.wordInPart[i] = true;
            low += fi->step;  // exact: a multiple of the step inside the span
        }
        from = low;
    }

    // A total that cannot change the list: under a full list's cut-off,
    // or (exact path) under `from`, where every total is a listed
    // one with all its last words and more, whose first word is searched
    // for after the pass.  The walk meets words in decreasing order, so a
    // word met later can bring such a total only a smaller first word.
    // (`from` is -inf until a full list raises it, and on the inexact path.)
    bool belowCutOff(double total) const { return belowTopTotals(*list, total) || total < from; }

    bool setFirst() const { return true; }
    // (Exact path: counts the nodes, which size the searches after it.)
    bool stopped()
    {
        ++nodes;
        return list->reachedCeiling;
    }
    bool atWord(uint32_t word, double total)
    {
        if (total <= fi->target) {
            const int32_t entry = addTopTotal(*list, total, word, false);
            if (entry >= 0) {
                addLastWord(*list, entry, word);
                raiseFrom();
            }
        }
        return list->reachedCeiling;
    }
    bool mayReach(double low, double high) const
    {
        return !(low > fi->target || belowCutOff(high));
    }
    // Most high parts of a dense sum end at the first look: no low total
    // puts them at or above the list's cut-off without passing the ceiling.
    double firstLimit() const { return list->ceiling; }
    template <typename Totals>
    bool opens(const LowTables &, int32_t any, const Totals &totals) const
    {
        return any != 0 && !(list->count == kTopTotals &&
                             (totals.below(any - 1, list->total[kTopTotals - 1]) ||
                              totals.below(any - 1, from)));
    }

    bool atHighPart(const HighPartNode &n)
    {
        if (!(n.hp.exact && list->count == kTopTotals && !(n.jlo == 0 && n.jhi == n.t.bits) &&
              scanDown(n))) {
            searchPerCount(n);
        }
        raiseFrom();
        return list->reachedCeiling;
    }

    // On the exact path with a full list and only some low counts allowed.
    // On dense sums the list's cut-off leaves a handful of low words
    // between it and the largest fitting total, so walking down the whole
    // sorted list from there (count test included) offers the same words as
    // one search per allowed count, for much less.  Every total at or above
    // the current cut-off is offered in full: its equal-total stretch of the
    // sorted list holds its words in ascending order, so the allowed ones are
    // met from the largest down.  False, with nothing changed, when the
    // stretch above the cut-off is longer than kTopScan.
    bool scanDown(const HighPartNode &n)
    {
        TopTotals &q = *list;
        const double *sorted = n.t.sorted;
        // The cut-off only rises as totals are added, so everything that can
        // still enter lies in [end + 1, any).
        // (A multiple of the step, as `from` is: exact, like every key.)
        const double lowKey = std::fmax(q.total[kTopTotals - 1], from) - n.hp.sum;
        int32_t end = n.any - 1;
        while (end >= 0 && !(sorted[end] < lowKey)) {
            if (n.any - end > kTopScan) {
                return false;
            }
            --end;
        }
        int32_t i = n.any - 1;
        while (i > end && !q.reachedCeiling) {
            const double low = sorted[i];
            const double total = n.hp.total(low);
            if (belowCutOff(total)) {
                break;
            }
            int32_t g = i;
            while (g - 1 > end && sorted[g - 1] == low) {
                --g;
            }
            // Allowed words of this total, largest first.
            uint32_t allowed[kSlotCount];
            int32_t allowedCount = 0;
            bool more = false;
            uint32_t lowest = 0;
            for (int32_t j = i; j >= g; --j) {
                const uint32_t w = n.t.byTotal[j];
                if (!n.allowed(w)) {
                    continue;
                }
                lowest = w;
                if (allowedCount < kSlotCount) {
                    allowed[allowedCount++] = w;
                } else {
                    more = true;
                }
            }
            if (allowedCount > 0) {
                const int32_t entry = addTopTotal(q, total, n.word | lowest, false);
                if (entry >= 0) {
                    for (int32_t s = 0; s < allowedCount; ++s) {
                        addLastWord(q, entry, n.word | allowed[s]);
                    }
                    if (more) {
                        q.moreWords[entry] = true;
                    }
                }
            }
            i = g - 1;
        }
        return true;
    }

    // literalStretchStart(order, from, i, hp, q.total[entry]), tried first
    // at the rank where the last high part's stretch of the entry started:
    // beside items of 1e20 the high parts next to each other in the walk
    // differ by tenths that the roundings swallow, and their stretches start
    // at one rank.  The rank is the answer when its literal total is at
    // least the entry's and the one before it is below (the literal totals
    // do not decrease along the list), or when it is `from` itself.  Where
    // the lowest high items move the sums by whole units (integers), the
    // rank is nearly never the answer, and after a few misses it is tried
    // only as often as it has been right.
    bool hintsPay() const { return hintMisses <= 4 * hintHits + 64; }

    // The literal totals a high part's walk down the whole sorted list will
    // likely form, all formed at once when it opens (HighPart::literalMany):
    // at each entry's hinted rank and the rank before it, and at the first
    // look's rank - 1 (lane kTopTotals * 2).  A literal total depends on the
    // rank alone, so a value found here for the rank asked is the one the
    // walk would form.
    struct HintedLiterals {
        int32_t rank[kTopTotals];  // -1: none formed for this entry
        double lane[kTopTotals * 2 + 1];
    };
    void formHintedLiterals(const LowTables &t, int32_t i, const HighPart &hp,
                            HintedLiterals *b) const
    {
        for (int32_t e = 0; e < kTopTotals; ++e) {
            const int32_t h = e < list->count ? hintRank[e] : -1;
            const bool on = e < list->count && hintTotal[e] == list->total[e] && h >= 0 && h < i;
            b->rank[e] = on ? h : -1;
            b->lane[2 * e] = on ? t.sorted[h] : 0.0;
            b->lane[2 * e + 1] = on && h > 0 ? t.sorted[h - 1] : 0.0;
        }
        b->lane[kTopTotals * 2] = t.sorted[i - 1];
        hp.literalMany(b->lane);
    }

    template <typename Order>
    StretchStart stretchStart(const Order &order, int32_t from, int32_t i, const HighPart &hp,
                              int32_t entry, const HintedLiterals *formed)
    {
        const double low = list->total[entry];
        if constexpr (Order::kWhole) {
            const int32_t h = hintRank[entry];
            if (hintTotal[entry] == low && h >= from && h < i && hintsPay()) {
                const bool known = formed != nullptr && formed->rank[entry] == h;
                if (h == from) {
                    if ((known ? formed->lane[2 * entry] : hp.literal(order.total(h))) >= low) {
                        ++hintHits;
                        return {h, NAN};
                    }
                } else {
                    double at, before;
                    if (known) {
                        at = formed->lane[2 * entry];
                        before = formed->lane[2 * entry + 1];
                    } else {
                        hp.literalPair(order.total(h), order.total(h - 1), &at, &before);
                    }
                    if (at >= low && before < low) {
                        ++hintHits;
                        return {h, before};
                    }
                }
                ++hintMisses;
            }
            const StretchStart start = literalStretchStart(order, from, i, hp, low);
            hintTotal[entry] = low;
            hintRank[entry] = start.index;
            return start;
        }
        return literalStretchStart(order, from, i, hp, low);
    }

    // Down each allowed count's stretch from its largest fitting total, one
    // equal-total run at a time, until the list's cut-off.
    void searchPerCount(const HighPartNode &n)
    {
        TopTotals &q = *list;
        const bool exact = fi->exact;
        forEachStretch(n.t, n.jlo, n.jhi, [&](const auto &order, int32_t from, int32_t to) {
            // A count whose totals all lie under the cut-off or all above
            // the ceiling offers nothing: its ends tell, before a search.
            if (exact && !order.kWhole && from < to &&
                (belowCutOff(order.total(to - 1) + n.hp.sum) ||
                 order.total(from) + n.hp.sum > q.ceiling)) {
                return;
            }
            // The whole sorted list was searched for this limit by the first
            // look.
            int32_t i = order.kWhole ? n.any : firstAbove(order, from, to, n.hp, q.ceiling);
            // Inexact path, the whole list (from is 0): the hinted ranks'
            // literal totals formed side by side.
            HintedLiterals hinted;
            const HintedLiterals *formed = nullptr;
            if (order.kWhole && !exact && i > from && hintsPay()) {
                formHintedLiterals(n.t, i, n.hp, &hinted);
                formed = &hinted;
            }
            double total = formed != nullptr ? hinted.lane[kTopTotals * 2]
                                             : (i > from ? n.hp.total(order.total(i - 1)) : 0.0);
            // (that of i - 1)
            while (i > from && !q.reachedCeiling) {
                if (belowCutOff(total)) {
                    break;
                }
                // The stretch of this total: on the exact path one running
                // total, whose words are in ascending order, so its first
                // word is the smallest; otherwise the stretch of its entry,
                // of several running totals, and the smallest of its words
                // is looked up at the end of the pass, in the last high part.
                // (The inexact path offers the total before it looks for the
                // stretch, which only its last words need.)
                int32_t r;
                int32_t entry;
                double next = NAN;  // the total at r - 1, when the search formed it
                if (exact) {
                    // Equal totals are equal running totals here (both exact);
                    // in a count's stretch, which has no buckets, most runs
                    // are a few words long.
                    r = order.kWhole ? firstNotBelow(order, from, i, n.hp, total)
                                     : runStart(order, from, i - 1);
                    entry = addTopTotal(q, total, n.word | order.word(r), false);
                } else {
                    entry = offerListedTotal(q, total, n.word);
                    if (entry < 0) {
                        break;  // below every entry of a full list, like all that follow
                    }
                    const StretchStart start = stretchStart(order, from, i, n.hp, entry, formed);
                    r = start.index;
                    next = start.next;
                }
                if (entry >= 0 && filledByEarlierParts(q, entry, n)) {
                    q.moreWords[entry] = true;
                } else if (entry >= 0) {
                    const int32_t first = exact && i - r > kSlotCount ? i - kSlotCount : r;
                    for (int32_t j = i - 1; j >= first; --j) {
                        addLastWord(q, entry, n.word | order.word(j));
                    }
                    if (first > r) {
                        q.moreWords[entry] = true;
                    }
                }
                i = r;
                total = next == next ? next : (i > from ? n.hp.total(order.total(i - 1)) : 0.0);
            }
        });
    }
};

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
        if (q.count < kTopTotals) {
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
        const double cutOff = q.total[kTopTotals - 1];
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
            while (first < kTopTotals && q.total[first] != top) {
                ++first;
            }
            if (first == kTopTotals) {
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
                if (end + 1 == kTopTotals || !nextBelow(q.total[end], q.total[end + 1])) {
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
        if (q.count < kTopTotals) {
            return false;
        }
        const double cutOff = q.total[kTopTotals - 1];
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
        const double cutOff = q.count == kTopTotals ? q.total[kTopTotals - 1] : -INFINITY;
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

// One pass; `raises`: whether it may leave the first words of its lowest
// totals to searches after it.
static bool fillTopTotals(const FiniteItems &fi, uint32_t end, TopTotals *q, bool raises,
                          double ceiling)
{
    q->fi = &fi;
    q->end = end;
    q->count = 0;
    q->reachedCeiling = false;
    if (fi.count == 0) {
        return true;
    }
    double floorTotal = -INFINITY;
    q->ceiling = ceiling < fi.target ? ceiling : fi.target;
    if (!snapToSteps(fi, &floorTotal, &q->ceiling)) {
        return true;
    }
    const bool bounded = end < fi.fullWord;
    int64_t passNodes = 0;
    if (fi.exact) {
        TopQuery query{&fi, 0, end, q, -INFINITY, raises, 0, false, 0};
        walkView(query, false, bounded);
        passNodes = query.nodes;
    } else {
        InexactTopQuery query{{&fi, 0, end, q, -INFINITY, false, 0, false, 0}};
        walkInOrder(query, end);
    }
    return findWordsInParts(fi, passNodes, q);
}

bool findTopTotals(const FiniteItems &fi, uint32_t end, TopTotals *q, double ceiling)
{
    // Where the first word of a total the pass stopped looking at comes
    // late in the word order (a total that needs the largest items), the
    // searches for those words would cost more than the pass saved: past
    // their budget, the pass is made again without leaving them out.
    if (q->raiseFailed || !fillTopTotals(fi, end, q, true, ceiling)) {
        q->raiseFailed = true;
        fillTopTotals(fi, end, q, false, ceiling);
    }
    return q->count > 0;
}

}  // namespace subsetpick_detail
