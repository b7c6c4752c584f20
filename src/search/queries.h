// The questions the searches for the final list ask, behind one interface
// with three engines:
//
//   smallestRemainder(hi, &F)  F = float(target - t), t the largest fitting
//                             total among words 1..hi: the stored value of
//                             their smallest remainder (asked first with
//                             hi = every word)
//   find(lo, hi, a, b, fwd, &w)  the first (fwd) or last word in [lo, hi]
//                             with a count in range and a total in [a, b]
//   first(lo, hi, a, b, &w, budget)  find forward, within a node budget
//
// TableQueries searches the bits with the low tables and the list of top
// totals; VectorQueries looks at every count vector of the runs of equal
// values, for inputs that have few of them; SplitQueries searches the
// exact sums of the other items once for each combination of the small
// items split off, through a TableQueries for the first few.
// Only SplitQueries can be undecided (a bound inside a band of totals that
// words of the query reach); it then answers "none" to everything, and its
// caller starts again without the split.
#ifndef SUBSETPICK_SEARCH_QUERIES_H
#define SUBSETPICK_SEARCH_QUERIES_H

#include "search/count_vectors.h"
#include "search/finite_items.h"
#include "search/small_item_split.h"
#include "search/thresholds.h"
#include "search/top_totals.h"
#include "search/word_queries.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace subsetpick_detail {

struct TableQueries {
    const FiniteItems *fi;
    TopTotals top;     // filled by the first query that needs it, over every word
    int32_t topState;  // 0: not filled yet; 1: filled; -1: no word fits
    // The last find and its answer (see find).
    struct LastFind {
        bool asked;
        uint32_t lo, hi;
        double lowTotal, highTotal;
        bool forward;
        int32_t minCount, maxCount;
        double target;
        bool found;
        uint32_t word;
    };
    LastFind last{};
    // What the last forward find from the first word that found one says:
    // no word before `before` with a count in the window has a total in
    // [low, high] (the view's window and target as then).
    struct Gap {
        bool known;
        uint32_t before;
        double low, high;
        int32_t minCount, maxCount;
        double target;
    };
    Gap gap{};

    // Whether gap holds for the words 1..hi of the view as it is.
    bool gapBelow(uint32_t hi) const
    {
        return gap.known && hi < gap.before && gap.minCount == fi->minCount &&
               gap.maxCount == fi->maxCount && gap.target == fi->target;
    }

    bool largestTotalUpTo(uint32_t hi, double *total)
    {
        if (!topFilled()) {
            return false;
        }
        if (hi > top.end) {
            return subsetpick_detail::largestTotalUpTo(*fi, hi, total);
        }
        const int32_t listed = largestTotalInList(top, hi, total);
        if (listed >= 0) {
            return listed > 0;
        }
        // The list does not reach below hi.  The search from the end asks
        // next below an earlier word, and so on: a list of the words up to
        // hi costs about what the one search would, and answers this
        // question and, on dense sums, most of the next ones.
        // The search from the end asks below the first word u of the
        // acceptance found last: no word before u has a total from that
        // acceptance's lowest total up to the target, and on dense sums
        // near a grid a pass up to just below it leaves out most nodes that
        // one up to the target must open.
        const double ceiling = gapBelow(hi) && !(gap.high < fi->target)
                                   ? std::nextafter(gap.low, -INFINITY)
                                   : INFINITY;
        return findTopTotals(*fi, hi, &top, ceiling) && largestTotalInList(top, hi, total) > 0;
    }
    // On the inexact path near a grid, where many words lie within a
    // rounding of each other (a tiny item among integers), filling the list
    // of top totals visits nearly every high part.  The float of the
    // smallest remainder rarely needs the largest total to the last bit: a
    // search to within a slack far below a float's spacing comes first, and
    // the list only where that leaves the float open.  Without the list,
    // each find is its own search.  Where the slack is as wide as the
    // remainder's float spacing (cents of both signs beside tiny items), that
    // search cannot end early and decides nothing: it is given a budget of
    // nodes, past which the list is filled instead.
    bool smallestRemainder(uint32_t hi, float *rounded)
    {
        if (nearGridWithoutList()) {
            double low, high;
            // Past the margin of the bounds and, near a grid, past the band
            // of one multiple, so that the search ends at the grid's ceiling.
            const double slack = std::fmax(4.0 * fi->margin, 2.5 * fi->gridBand);
            NodeBudget budget{kNearGridBudget, false};
            if (largestTotalNear(*fi, hi, slack, &budget, &low, &high)) {
                const float fromLow = static_cast<float>(fi->target - low);
                if (fromLow == static_cast<float>(fi->target - high)) {
                    *rounded = fromLow;
                    return true;
                }
            } else if (!budget.exhausted) {
                return false;
            }
        }
        double total;
        if (!largestTotalUpTo(hi, &total)) {
            return false;
        }
        *rounded = static_cast<float>(fi->target - total);
        return true;
    }
    bool find(uint32_t lo, uint32_t hi, double lowTotal, double highTotal, bool forward,
              uint32_t *word)
    {
        // A split asks its parts the same question again, once for each
        // float its bands leave open, and a search of its own costs a pass
        // over most high parts: the last answer is kept for it.  The answer
        // depends only on the question and the view (its count window and
        // ceiling, which a split sets for each part), never on the list.
        if (last.asked && last.lo == lo && last.hi == hi && last.lowTotal == lowTotal &&
            last.highTotal == highTotal && last.forward == forward &&
            last.minCount == fi->minCount && last.maxCount == fi->maxCount &&
            last.target == fi->target) {
            *word = last.word;
            return last.found;
        }
        last = LastFind{true,        lo,          hi,         lowTotal, highTotal, forward,
                        fi->minCount, fi->maxCount, fi->target, false,    0};
        last.found = answer(lo, hi, lowTotal, highTotal, forward, &last.word);
        if (forward && lo == 1 && last.found) {
            gap = Gap{true, last.word, lowTotal, highTotal, fi->minCount, fi->maxCount, fi->target};
        }
        *word = last.word;
        return last.found;
    }
    SearchResult first(uint32_t lo, uint32_t hi, double lowTotal, double highTotal,
                       uint32_t *word, NodeBudget *budget)
    {
        return findWord(*fi, lo, hi, lowTotal, highTotal, true, word, budget);
    }

  private:
    bool answer(uint32_t lo, uint32_t hi, double lowTotal, double highTotal, bool forward,
                uint32_t *word)
    {
        // The part of the range that the gap leaves, where it leaves one
        // end: the same words, and a narrower range for the grid to test.
        if (gapBelow(hi) && !(highTotal > gap.high) && !(highTotal < gap.low)) {
            if (!(lowTotal < gap.low)) {
                return false;
            }
            highTotal = std::nextafter(gap.low, -INFINITY);
        }
        if (!nearGridWithoutList()) {
            if (!topFilled()) {
                return false;
            }
            if (hi <= top.end) {
                return findWordFromTop(*fi, top, lo, hi, lowTotal, highTotal, forward, word);
            }
        }
        // Without the list, or past its end: a search of its own.
        return findWord(*fi, lo, hi, lowTotal, highTotal, forward, word, nullptr) ==
               SearchResult::Found;
    }

    // Inexact, near a grid, and the list not filled yet: the case above.
    // Elsewhere on the inexact path (cents of both signs with a stray
    // subnormal, say) the list pays for itself many times over.
    bool nearGridWithoutList() const { return !fi->exact && fi->gridBand > 0.0 && topState == 0; }
    // False when no word fits: then no word has a total up to the target.
    bool topFilled()
    {
        if (topState == 0) {
            topState = findTopTotals(*fi, fi->fullWord, &top) ? 1 : -1;
        }
        return topState > 0;
    }
};

// Every query costs one pass over the vectors, so none needs a budget.
struct VectorQueries {
    const RunView *view;
    uint32_t fullWord;

    double target;

    bool smallestRemainder(uint32_t hi, float *rounded)
    {
        double total;
        if (hi == 0 || !runsLargestTotalUpTo(*view, hi, &total)) {
            return false;
        }
        *rounded = static_cast<float>(target - total);
        return true;
    }
    bool find(uint32_t lo, uint32_t hi, double lowTotal, double highTotal, bool forward,
              uint32_t *word)
    {
        return runsFindWord(*view, lo, hi, lowTotal, highTotal, forward, word);
    }
    SearchResult first(uint32_t lo, uint32_t hi, double lowTotal, double highTotal,
                       uint32_t *word, NodeBudget *)
    {
        return runsFindWord(*view, lo, hi, lowTotal, highTotal, true, word) ? SearchResult::Found
                                                                           : SearchResult::Absent;
    }
};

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

    SplitQueries(const SmallItemSplit *s, FiniteItems *o, RunView *r, int32_t lowCount,
                 int32_t highCount, double t)
        : split(s), others(o), runs(r), minCount(lowCount), maxCount(highCount), target(t),
          undecided(false), decidedCeiling(t), lists(), listCeiling(), listState(),
          fitCount(o->count)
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
    bool partLargestUpTo(int32_t c, uint32_t hi, uint32_t u, double *total)
    {
        if (runs != nullptr) {
            return runsLargestTotalUpTo(*runs, u, total);
        }
        const int32_t j = listOf(c);
        if (j < 0) {
            return largestTotalUpTo(*others, u, total);
        }
        if (!listFilled(j)) {
            return false;
        }
        if (u > lists[j].end) {
            return largestTotalUpTo(*others, u, total);
        }
        const TopTotals &top = lists[j];
        const double shortest = shortWordsUpTo(c, j);
        const int32_t listed = largestTotalInList(top, u, others->target, total);
        if (listed > 0 && !(*total > shortest)) {
            return largestTotalUpTo(*others, u, total);  // maybe a word of too few items
        }
        // An answer from the last entry of a full list would leave the finds
        // that follow it, over the totals from a rounding below it up to the
        // ceiling, uncovered: each part would search on its own.
        const bool last = listed > 0 && top.count == kTopTotals && !top.reachedCeiling &&
                          *total == top.total[kTopTotals - 1];
        if (listed >= 0 && !last) {
            return listed > 0;
        }
        // A part whose ceiling lies below every total the list knows (one
        // holding a price split off, far below the others' ceiling) is not
        // helped by a list of fewer words: a search of its own.
        if (listed < 0 && top.total[top.reachedCeiling ? 0 : top.count - 1] > others->target) {
            return largestTotalUpTo(*others, u, total);
        }
        // The list does not reach below u, or only just.  The search from
        // the end asks next below an earlier word, and so on: a list of the
        // words up to hi of every part of the list costs about what one
        // search would, and answers this question and, on dense sums, most
        // of the next ones, for all of them.
        int64_t end = 0;
        for (int32_t other = 0; other < combos(); ++other) {
            if (listOf(other) == j) {
                const int64_t lastWord = split->lastBelow(hi, other);
                end = lastWord > end ? lastWord : end;
            }
        }
        end = end > int64_t{others->fullWord} ? int64_t{others->fullWord} : end;
        if (listed > 0 && end >= int64_t{top.end}) {
            return true;  // the same words: the same list
        }
        if (!fillList(j, static_cast<uint32_t>(end))) {
            return false;  // no word up to end >= u fits
        }
        const int32_t again = largestTotalInList(lists[j], u, others->target, total);
        return again == 0 || (again > 0 && *total > shortest) ? again > 0
                                                               : largestTotalUpTo(*others, u, total);
    }
    SearchResult partFind(int32_t c, uint32_t lo, uint32_t hi, double lowSum, double highSum,
                          bool forward, uint32_t *u, NodeBudget *budget)
    {
        if (runs != nullptr) {
            return runsFindWord(*runs, lo, hi, lowSum, highSum, forward, u) ? SearchResult::Found
                                                                           : SearchResult::Absent;
        }
        const int32_t j = listOf(c);
        // The list holds the totals up to its ceiling only.
        if (j >= 0 && budget == nullptr && highSum <= listCeiling[j] &&
            lowSum > shortWordsUpTo(c, j)) {
            if (!listFilled(j)) {
                return SearchResult::Absent;
            }
            if (hi <= lists[j].end) {
                return findWordFromTop(*others, lists[j], lo, hi, lowSum, highSum, forward, u)
                           ? SearchResult::Found
                           : SearchResult::Absent;
            }
        }
        return findWord(*others, lo, hi, lowSum, highSum, forward, u, budget);
    }

    // The largest literal total of a part with small items is known only to
    // lie in the band of its largest sum; what the caller needs is the float
    // of the smallest remainder, which the bands decide unless they straddle
    // a rounding boundary (the largest total lies between the largest of the
    // candidates' lower ends and the largest of their upper ends); then a
    // few queries find it among the floats between.
    bool smallestRemainder(uint32_t hi, float *rounded)
    {
        bool have = false;
        double lowest = 0.0, highest = 0.0;
        // For each part, the least float its words' remainders can round to
        // (from the upper end of its largest sum's band, or its small items
        // alone) and one that some word of it certainly reaches (from the
        // lower end, or the small items alone): +inf where none fits.
        float leastFloat[kSplitCombos], reachedFloat[kSplitCombos];
        const auto offer = [&](int32_t c, double low, double high) {
            lowest = have && lowest >= low ? lowest : low;
            highest = have && highest >= high ? highest : high;
            have = true;
            leastFloat[c] = std::fmin(leastFloat[c], static_cast<float>(target - high));
            reachedFloat[c] = std::fmin(reachedFloat[c], static_cast<float>(target - low));
        };
        for (int32_t c = 0; c < combos() && !undecided; ++c) {
            leastFloat[c] = INFINITY;
            reachedFloat[c] = INFINITY;
            const int64_t u = split->lastBelow(hi, c);
            double total = 0.0;
            setPart(c);
            if (u >= 1 && partLargestUpTo(c, hi, static_cast<uint32_t>(u), &total)) {
                if (total > decidedCeiling) {
                    undecided = true;
                    break;
                }
                double low = total, high = total;
                if (c != 0) {
                    split->totalsWith(total, c, &low, &high);
                }
                offer(c, low, high);
            }
            if (c != 0 && aloneFits(c, 1, hi, -INFINITY, target)) {
                offer(c, split->aloneTotal(c), split->aloneTotal(c));
            }
        }
        if (undecided || !have) {
            return false;
        }
        const float fromHighest = static_cast<float>(target - highest);
        const float fromLowest = static_cast<float>(target - lowest);
        if (fromHighest == fromLowest) {
            *rounded = fromHighest;
            return true;
        }
        // The bands straddle rounding boundaries: the float lies between
        // the two (both at least 0, so their bit patterns are in order),
        // and it is the least of them that some word's remainder rounds to
        // or below.  A binary search over the patterns asks a query a step,
        // of the parts alone that may reach the float but are not known to:
        // every word of a part has a total at most the upper end of its
        // largest sum's band, so a part whose least float is above the one
        // asked has none that rounds to it, and a part whose largest sum's
        // word certainly rounds to it or below answers without a search.
        uint32_t low, high;
        std::memcpy(&low, &fromHighest, sizeof low);
        std::memcpy(&high, &fromLowest, sizeof high);
        bool reached = false;  // some remainder rounds to or below the float of `high`
        for (int32_t k = 0; k < kRemainderQueries && low <= high && !undecided; ++k) {
            if (low == high && reached) {
                std::memcpy(rounded, &high, sizeof high);
                return true;
            }
            const uint32_t mid = low + (high - low) / 2;
            float f;
            std::memcpy(&f, &mid, sizeof f);
            uint32_t parts = 0;
            bool certain = false;
            for (int32_t c = 0; c < combos(); ++c) {
                certain = certain || reachedFloat[c] <= f;
                parts |= leastFloat[c] <= f ? uint32_t{1} << c : 0u;
            }
            uint32_t w;
            if (certain || (parts != 0 && ask(1, hi, lowestTotalRoundingTo(target, f), target, true,
                                              &w, nullptr, parts) == SearchResult::Found)) {
                high = mid;
                reached = true;
            } else if (mid == high) {
                break;  // none reaches even the largest: not for this search to say
            } else {
                low = mid + 1;
            }
        }
        undecided = true;
        return false;
    }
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
    bool aloneFits(int32_t c, uint32_t lo, uint32_t hi, double lowTotal, double highTotal) const
    {
        const uint32_t w = split->insert(0, c);
        const double t = split->aloneTotal(c);
        return split->comboCount(c) >= minCount && split->comboCount(c) <= maxCount && lo <= w &&
               w <= hi && t >= lowTotal && t <= highTotal;
    }

    // find or first: the first (forward) or last word of every part (of
    // those in the mask `parts`), the earliest or latest of them.  A budget
    // only with forward.
    SearchResult ask(uint32_t lo, uint32_t hi, double lowTotal, double highTotal, bool forward,
                     uint32_t *word, NodeBudget *budget, uint32_t parts = ~0u)
    {
        if (undecided || lo > hi || !(lowTotal <= highTotal)) {
            return SearchResult::Absent;
        }
        bool have = false;
        uint32_t best = 0;
        const auto offer = [&](uint32_t w) {
            if (!have || (forward ? w < best : w > best)) {
                best = w;
                have = true;
            }
        };
        for (int32_t c = 0; c < combos(); ++c) {
            if (((parts >> c) & 1u) == 0) {
                continue;
            }
            // A word found in an earlier part bounds the search of this one:
            // only a word before it (forward) or after it can be the answer.
            const uint32_t from = have && !forward ? best + 1 : lo;
            const uint32_t to = have && forward ? best - 1 : hi;
            int64_t first = split->firstAbove(from, c);
            first = first < 1 ? 1 : first;
            int64_t last = split->lastBelow(to, c);
            last = last > int64_t{others->fullWord} ? int64_t{others->fullWord} : last;
            if (first <= last) {
                double lowSum = lowTotal, highSum = highTotal;
                SumRange belowLow{INFINITY, -INFINITY}, aboveHigh{INFINITY, -INFINITY};
                if (c != 0) {
                    lowSum = split->lowestSumFor(lowTotal, c, &belowLow);
                    highSum = split->highestSumFor(highTotal, c, &aboveHigh);
                }
                setPart(c);
                // The sums next to the range whose totals may fall on either
                // side of a bound are searched with it: a word found is the
                // answer when its literal total is in range (always, when its
                // sum is decided), and one outside sends the search on past
                // it, up to kLiteralChecks words before the query is undecided.
                const double wideLow = belowLow.empty() ? lowSum : belowLow.low;
                const double wideHigh = aboveHigh.empty() ? highSum : aboveHigh.high;
                for (int32_t checks = 1; first <= last; ++checks) {
                    uint32_t u;
                    const SearchResult r =
                        partFind(c, static_cast<uint32_t>(first), static_cast<uint32_t>(last),
                                 wideLow, wideHigh, forward, &u, budget);
                    if (r == SearchResult::Exhausted) {
                        return r;
                    }
                    if (r == SearchResult::Absent) {
                        break;
                    }
                    const double total = split->viewTotal(*others, u, c);
                    if (total >= lowTotal && total <= highTotal) {
                        offer(split->insert(u, c));
                        break;
                    }
                    if (checks == kLiteralChecks) {
                        undecided = true;
                        return SearchResult::Absent;
                    }
                    if (forward) {
                        first = int64_t{u} + 1;
                    } else {
                        last = int64_t{u} - 1;
                    }
                }
            }
            if (c != 0 && aloneFits(c, lo, hi, lowTotal, highTotal)) {
                offer(split->insert(0, c));
            }
        }
        if (undecided || !have) {
            return SearchResult::Absent;
        }
        *word = best;
        return SearchResult::Found;
    }
};

}  // namespace subsetpick_detail

#endif
