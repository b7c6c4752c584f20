// The questions of queries.h over a view with a few small items split off.
#ifndef SUBSETPICK_SEARCH_SPLIT_QUERIES_H
#define SUBSETPICK_SEARCH_SPLIT_QUERIES_H

#include "search/count_vectors.h"
#include "search/finite_items.h"
#include "search/noinline.h"
#include "search/queries.h"
#include "search/small_item_split.h"
#include "search/top_totals.h"
#include "search/word_queries.h"

#include <cmath>
#include <cstdint>

namespace subsetpick_detail {

// The words of the view by the combinations c of the split-off small items
// (small_item_split.h): for each c, the words u of the other items, with
// the bounds mapped to sums; and the words of small items alone.  Every
// part searches the one view of the other items, `others`, with its count
// window and ceiling set first (a second view would cost its 2 KiB of
// stack beside the tables).
//
// The parts with k small items differ only in their ceilings, the target
// less their small items' sums, a few of the small items' units apart: one
// list of top totals for each count window, filled up to the largest
// ceiling of its parts, answers each of them (a total up to a lower ceiling
// above the one found would be listed).  Windows that differ only in their
// lowest count share one list too (see shortWordsUpTo).  On signed tenths
// and cents beside micro items the 32 parts of five small items then share
// one or two lists instead of searching the others once for each part and
// question.
//
// Where the other items' runs of equal values have few count vectors
// (repeated tenths beside one tiny item, whose own run keeps the view's
// vectors over the limit), every part asks them instead: one pass over the
// vectors per question, against a list whose pass visits nearly every
// high part when the largest totals are spread over several multiples of
// a decimal grid.  The others' totals are exact, so the vectors' literal
// totals are their sums, and their words are the others' words.
struct SplitQueries {
    const SmallItemSplit *split;
    FiniteItems *others;
    RunView *runs;  // the others' count vectors, or null: the tables
    int32_t minCount, maxCount;
    double target;
    bool undecided;  // a bound fell inside a band: every answer since is "none"
    double decidedCeiling;  // the part's largest sum whose totals all fit
    TopTotals lists[kSplitLists];  // by count offset: filled over every word at first
    double listCeiling[kSplitLists];  // the largest ceiling of the list's parts
    int8_t listState[kSplitLists];    // 0: not filled yet; 1: filled; -1: no word fits
    int32_t fitCount;                 // see listHighCount
    // The search from the end asks for the smallest remainder up to ever
    // earlier words: the upper end of each part's largest total found for
    // the words up to boundsEnd bounds its totals for any earlier end (a
    // part with none: -inf; +inf: not asked yet).  On tenths beside 5.7e8
    // most of the 32 parts' totals then lie below one that part 0 reaches
    // again, and each would search the others on its own.
    double partHigh[kSplitCombos];
    uint32_t boundsEnd;

    SplitQueries(const SmallItemSplit *s, FiniteItems *o, RunView *r, int32_t lowCount,
                 int32_t highCount, double t)
        : split(s), others(o), runs(r), minCount(lowCount), maxCount(highCount), target(t),
          undecided(false), decidedCeiling(t), lists(), listCeiling(), listState(),
          fitCount(o->count), partHigh(), boundsEnd(0)
    {
        for (int32_t j = 0; j < kSplitLists; ++j) {
            listCeiling[j] = -INFINITY;
        }
        double highest = -INFINITY;
        for (int32_t c = 0; c < combos(); ++c) {
            setPart(c);
            highest = std::fmax(highest, others->target);
        }
        // The exact prefix sums are those of the fewest items: a count whose
        // smallest total lies above every ceiling has no word that fits.
        fitCount = others->count;
        while (others->exact && fitCount > 0 && others->prefix[fitCount] > highest) {
            --fitCount;
        }
        for (int32_t c = 0; c < combos(); ++c) {
            const int32_t j = listOf(c);
            if (j >= 0) {
                setPart(c);
                listCeiling[j] = std::fmax(listCeiling[j], others->target);
            }
        }
        setPart(0);
    }

    // The count window of the other items with k small items, cut to the
    // counts their words have: the cut changes no search (a word of them
    // has 0 to others->count items), and the parts whose windows are then
    // the same search the same words.
    int32_t lowCountFor(int32_t k) const { return minCount - k > 0 ? minCount - k : 0; }
    int32_t highCountFor(int32_t k) const
    {
        return maxCount - k < others->count ? maxCount - k : others->count;
    }
    // The most items of a window that words with a total up to a ceiling
    // can have: the lists of two windows that differ only above fitCount
    // hold the same words (a list holds no total above its ceiling).
    int32_t listHighCount(int32_t k) const
    {
        return highCountFor(k) < fitCount ? highCountFor(k) : fitCount;
    }
    // The list of part c: that of the fewest small items with the same
    // highest count of the words that may fit; -1: none (past the lists
    // kept).  Its window starts at the lowest count of those it serves.
    int32_t listOf(int32_t c) const
    {
        const int32_t k = split->comboCount(c);
        int32_t j = 0;
        while (listHighCount(j) != listHighCount(k)) {
            ++j;
        }
        return j < kSplitLists ? j : -1;
    }
    int32_t listLowCount(int32_t j) const
    {
        int32_t k = split->count;
        while (listHighCount(k) != listHighCount(j)) {
            --k;
        }
        return lowCountFor(k);
    }
    // The largest total of a word in list j's window that part c's leaves
    // out (fewer items than c's lowest count; -inf: none): a listed total
    // above it, and every word of it, is one of c's own.  The sum of the
    // cnt largest items is the difference of two exact prefix sums.  (A
    // window may start above the others' count: no word has more items.)
    double shortWordsUpTo(int32_t c, int32_t j) const
    {
        if (!others->exact) {
            return INFINITY;  // (never: every part takes the exact path)
        }
        const int32_t n = others->count;
        double most = -INFINITY;
        for (int32_t cnt = listLowCount(j); cnt < lowCountFor(split->comboCount(c)) && cnt <= n;
             ++cnt) {
            most = std::fmax(most, others->prefix[n] - others->prefix[n - cnt]);
        }
        return most;
    }

    void setPart(int32_t c)
    {
        others->minCount = lowCountFor(split->comboCount(c));
        others->maxCount = highCountFor(split->comboCount(c));
        // The part's own ceiling reaches over the sums just above the
        // decided one that may still fit: a largest sum found among them
        // leaves the answer undecided, and one below them decides it, in a
        // single search.
        SumRange ambiguous{INFINITY, -INFINITY};
        decidedCeiling = c == 0 ? target : split->highestSumFor(target, c, &ambiguous);
        others->target = ambiguous.empty() ? decidedCeiling : ambiguous.high;
        if (runs != nullptr) {
            runs->minCount = others->minCount;
            runs->maxCount = others->maxCount;
            runs->target = others->target;
        }
    }
    // List j over the words 1..end, filled up to its ceiling with the window
    // of the part set (that of its parts).  False when none of them fits.
    bool fillList(int32_t j, uint32_t end)
    {
        const double own = others->target;
        const int32_t ownLow = others->minCount;
        others->target = listCeiling[j];
        others->minCount = listLowCount(j);
        const bool any = findTopTotals(*others, end, &lists[j]);
        others->target = own;
        others->minCount = ownLow;
        return any;
    }
    // False when no word of the list's parts fits: then none has a total
    // up to the ceiling of any of them.
    bool listFilled(int32_t j)
    {
        if (listState[j] == 0) {
            listState[j] = fillList(j, others->fullWord) ? 1 : -1;
        }
        return listState[j] > 0;
    }
    // The part set is c; u = split->lastBelow(hi, c).
    bool partLargestUpTo(int32_t c, uint32_t hi, uint32_t u, double *total);
    SearchResult partFind(int32_t c, uint32_t lo, uint32_t hi, double lowSum, double highSum,
                          bool forward, uint32_t *u, NodeBudget *budget);
    // The first word of part 0 in [lo, hi] with a sum in [top, highSum], top the
    // total at which list j's pass stopped, on its ceiling, and x the word
    // of it the pass met there; false, with nothing done, unless x is such
    // a word.  The answer is then the first such word in [lo, x - 1], or x
    // itself: the list is filled again over the words 1..x - 1, which holds
    // that answer among its top totals, and which is also the list that the
    // search from the end asks next, for the largest total below the word
    // of part 0 it finds here (a sum of tenths that hits the target once:
    // a search of the words before it and then that list would each cost a
    // pass over them).  The view's words below part 0's word of any u <= x
    // are, in every part, words of the others below x: part 0 inserts clear
    // bits, so a part's word of x or above comes after it.
    bool firstWordOfTop(int32_t j, uint32_t lo, uint32_t hi, double highSum, uint32_t *u);

    // The largest literal total of a part with small items is known only to
    // lie in the band of its largest sum; what the caller needs is the float
    // of the smallest remainder, which the bands decide unless they straddle
    // a rounding boundary (the largest total lies between the largest of the
    // candidates' lower ends and the largest of their upper ends); then a
    // few queries find it among the floats between.
    bool smallestRemainder(uint32_t hi, float *rounded);
    // The same where the bands leave fewer totals than floats to search.
    bool totalsBetween(uint32_t hi, double lowest, double highest, const float *leastFloat,
                       float *rounded);
    bool find(uint32_t lo, uint32_t hi, double lowTotal, double highTotal, bool forward,
              uint32_t *word)
    {
        const SearchResult r = ask(lo, hi, lowTotal, highTotal, forward, word, nullptr);
        return r == SearchResult::Found;
    }
    SearchResult first(uint32_t lo, uint32_t hi, double lowTotal, double highTotal,
                       uint32_t *word, NodeBudget *budget)
    {
        return ask(lo, hi, lowTotal, highTotal, true, word, budget);
    }

  private:
    int32_t combos() const { return 1 << split->count; }

    // The word of the small items of c alone, when it lies in [lo, hi], its
    // count is allowed and its total lies in [lowTotal, highTotal].
    bool aloneFits(int32_t c, uint32_t lo, uint32_t hi, double lowTotal, double highTotal) const;

    // Part c's first (forward) or last word u in [first, last] with a sum in
    // [lowSum, highSum] and a literal total in [lowTotal, highTotal]: the
    // words of the sums inside the bands whose totals follow their paths
    // (a micro item after negatives past a binade of coarser spacing) are
    // told apart by the walk itself.  Within the caller's budget, or one of
    // its own (Exhausted when either runs out); on the tables only.
    // The additions above the low-table positions depend only on the high
    // bits and the running total below them, and each is monotone in it: so
    // for one high part the running totals that give a total in range form
    // an interval, and those met so far (the sums of a stretch with one of
    // a few roundings of the small items) decide most words without the
    // rest of the additions.
    struct LiteralTest {
        const SmallItemSplit *split;
        const FiniteItems *others;
        int32_t c;
        double lowTotal, highTotal;
        int32_t lowBits;  // the high part known below: -1 none
        uint32_t high;
        double shortUpTo;  // a running total below up to this leaves the total short
        double overFrom;   // from this up, over
        double fitLow, fitHigh;  // within these, in range (empty: fitLow > fitHigh)
        // literalMisses: c's one small item (-1: c has not one), the
        // others' items below it, the largest power of two that divides
        // every sum of the others, and the least and greatest that small
        // item can become over roundings up to `spacing` (none yet: 0).
        int32_t alone = -1;
        int32_t before = 0;
        double unit = 0.0;
        double spacing = 0.0;
        double leastKept = 0.0, mostKept = 0.0;
    };
    // viewTotal(u, c) in range, the additions in the same order: the small
    // items of c each before the others' item it sits below.
    static bool literalFits(void *context, uint32_t u, int32_t lowBits);
    // A node none of whose words literalFits takes, for a c of one small
    // item x: a word's running totals are its others' exact partial sums I
    // plus what x has become, e, and while every I is a multiple of twice
    // the spacing of the doubles near I + e, each rounded addition leaves I
    // exact and rounds e to that spacing, ties to even.  So e is x rounded
    // at some rising spacings, up to that of the largest running total the
    // node's words can make from x on, and their literal totals lie within
    // the others' totals asked for plus the least and greatest such e.
    static bool literalMisses(void *context, uint32_t u, int32_t k, double sum,
                              double lowTotal, double highTotal);
    // (Out of line: ask stays as lean as the queries that never need it.)
    SUBSETPICK_NOINLINE SearchResult keptLiteral(int32_t c, int64_t first, int64_t last,
                                                 double lowSum, double highSum, double lowTotal,
                                                 double highTotal, bool forward, uint32_t *u,
                                                 NodeBudget *budget);

    // The question of part c within the view's words [from, to] and the totals
    // [lowTotal, highTotal]: the others' words [*first, *last] (empty when
    // first > last) and the sums its search looks at, those whose totals
    // may fall on either side of a bound included.
    void partQuestion(int32_t c, uint32_t from, uint32_t to, double lowTotal, double highTotal,
                      int64_t *first, int64_t *last, double *wideLow, double *wideHigh) const;
    // A forward question whose part 0 has its first word at the view's word
    // `best`: Absent when no later part of `parts` with k small items has a
    // word of its own question before it, asked as one question of the
    // others over the union of theirs (their words and sums; their count
    // window and list are the same, and a wider window would loosen the
    // search's bounds on every node).  Where the parts' sums differ only by
    // the small items' sums, a few 1e-8 beside a range as wide as the
    // tolerance, that costs about what one part's question does, where each
    // part would ask its own: the 31 parts of five small items beside signed
    // tenths, each proving in a pass over most high parts that no word of it
    // comes before part 0's, in five searches.  Found when it finds a word
    // (each part then asks its own), when a single part asks (its own
    // question is no dearer), or when the union is more than twice as wide
    // as the widest part's sums (a price split off: the union would hold
    // sums that no part asks for).  Exhausted with the budget.  The union's
    // sums are bounded by the combinations' sums and widest band, not
    // worked out part by part: each part's bounds follow its band's
    // roundings, which beside 1e-30 run over some eighty spacings.  The
    // view is left set to the last of those parts.
    SearchResult laterPartsBefore(uint32_t parts, int32_t k, uint32_t lo, uint32_t best,
                                  double lowTotal, double highTotal, NodeBudget *budget);

    // The first word of part c in [first, last] with a sum in [low, high] (a
    // forward question of part c, c > 0), beside part 0's answer to it:
    // zeroWord, its first word from zeroFirst on with a sum in [zeroLow,
    // zeroHigh].  Between the two no word of the others has such a sum in
    // part 0's count window, which holds every count of part c's words when
    // it starts at 1 or 0 (a word of the others has an item, and part c's
    // window lies k items lower): so part c's words there have only the sums
    // of its range outside part 0's, two slivers as wide as the small items
    // (9.4e-11 beside a range as wide as the tolerance), which the search
    // leaves out of nearly every node.
    SearchResult partFindBeside(int32_t c, int64_t first, int64_t last, double low, double high,
                                double zeroLow, double zeroHigh, int64_t zeroFirst,
                                int64_t zeroWord, uint32_t *u, NodeBudget *budget);

    // find or first: the first (forward) or last word of every part (of
    // those in the mask `parts`), the earliest or latest of them.  A budget
    // only with forward.
    SearchResult ask(uint32_t lo, uint32_t hi, double lowTotal, double highTotal, bool forward,
                     uint32_t *word, NodeBudget *budget, uint32_t parts = ~0u);
};

}  // namespace subsetpick_detail

#endif
