// The pass that lists the largest fitting totals, as a query of the table
// walk: what both paths share and the exact path's own tests.  The inexact
// path's query, which builds on this one, is in top_pass_inexact.h; the
// pass's entry in top_totals.cpp.
#ifndef SUBSETPICK_SEARCH_TOP_PASS_H
#define SUBSETPICK_SEARCH_TOP_PASS_H

#include "search/literal_bounds.h"
#include "search/decimal_grid.h"
#include "search/low_searches.h"
#include "search/low_tables.h"
#include "search/table_walk.h"
#include "search/top_totals.h"
#include "search/word_queries.h"

#include <cmath>
#include <cstring>

namespace subsetpick_detail {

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
inline bool filledByEarlierParts(const TopTotals &q, int32_t entry, const HighPartNode &n)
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
    double gridFrom = NAN;  // the `from` for which gridLevels was worked out
    uint64_t gridLevels = 0;
    // Inexact path: where the last high part's stretch of each entry
    // started in the whole sorted list, with the entry's total then; and
    // how often that rank was the answer and how often not.
    double hintTotal[kTopTotals] = {};
    int32_t hintRank[kTopTotals] = {};
    int32_t hintHits = 0;
    int32_t hintMisses = 0;
    int64_t nodes = 0;  // exact path: the nodes the pass has visited
    // Exact path: the high parts whose first look reached the list's
    // cut-off but not `from`, which only the raise kept shut.
    int64_t spared = 0;

    // The table level tests the count and the totals itself, each exactly:
    // the node bounds would only repeat that.
    static constexpr bool kBoundsAtHighParts = false;
    static constexpr Path kPath = Path::Exact;
    static constexpr bool kFirstLimitStrict = true;
    static constexpr bool kCoversNodes = true;  // see also InexactTopQuery

    // On dense sums of decimals the few totals that can still change the
    // list are out of reach of most nodes (the grid holds only on the
    // exact path).
    // Where the grid may leave nodes out, the errors the open items must
    // add may leave them few words (errorsExclude), and a node it leaves
    // out spares all of its high parts.  It costs a pass over the open
    // items, so it is tried only once the list has been narrowed or the
    // pass has run long (a quick pass, tenths alone, would only pay for
    // it), and as often as it has been right, afresh for each `from`: the
    // range that the list's top multiple holds alone comes late in the
    // pass, after ranges where it could not help.
    bool covers(int32_t k, uint32_t word, int32_t, double sum)
    {
        if (!(from == gridFrom)) {
            gridFrom = from;
            gridLevels = gridMayExclude(*fi, from, list->ceiling);
            errorHits = 0;
            errorMisses = 0;
        }
        if (gridExcludes(fi->low, gridLevels, k + 1, word, sum, from, list->ceiling)) {
            return true;
        }
        if ((gridLevels & 0xFFFFFFFFu) != 0xFFFFFFFFu || k + 1 < fi->low->bits + 2 ||
            (list->capacity == kTopTotals && nodes <= kNarrowListNodes) ||
            errorMisses > 4 * errorHits + 16) {
            return false;
        }
        if (errorsExclude(*fi, k + 1, sum, from, list->ceiling)) {
            ++errorHits;
            errorShut += int64_t{1} << (k + 1 - fi->low->bits);
            return true;
        }
        ++errorMisses;
        return false;
    }
    int32_t errorHits = 0;
    int32_t errorMisses = 0;
    // The high parts below the nodes errorsExclude shut, at most: a pass
    // that could not shut them would have met each, and the raise would
    // have kept most of them shut (`spared`), so they size the searches
    // after the pass as those would have.
    int64_t errorShut = 0;
    // Exact path, after each change of the list: raises `from` over the
    // lowest listed totals that a later word can change only by its first
    // word, and narrows a full list to its top multiple of the grid's step
    // (top_pass_raise.cpp).
    SUBSETPICK_NOINLINE void raiseFrom();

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
    bool opens(const LowTables &, int32_t any, const Totals &totals)
    {
        if (any == 0 || (list->count == list->capacity &&
                         totals.below(any - 1, list->total[list->capacity - 1]))) {
            return false;
        }
        if (list->count == list->capacity && totals.below(any - 1, from)) {
            ++spared;
            return false;
        }
        return true;
    }

    bool atHighPart(const HighPartNode &n)
    {
        if (!(n.hp.exact && list->count == list->capacity && !(n.jlo == 0 && n.jhi == n.t.bits) &&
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
        const double lowKey = std::fmax(q.total[q.capacity - 1], from) - n.hp.sum;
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

// The pass over the words 1..end on inexact sums (top_pass_inexact.cpp).
void walkInexactPass(const FiniteItems &fi, uint32_t end, TopTotals *q);

}  // namespace subsetpick_detail

#endif
