// The split's queries that run once for each question rather than for each
// node (see queries.h): the part's answers from its list or its own search,
// and the walk of a part's words by their literal totals (find or first
// over every part is in split_ask.cpp, the float of the smallest remainder
// across the parts in split_remainder.cpp).
#include "search/queries.h"
#include "search/split_queries.h"
#include "search/thresholds.h"

#include <cmath>

namespace subsetpick_detail {

bool SplitQueries::partLargestUpTo(int32_t c, uint32_t hi, uint32_t u, double *total)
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
    const bool last = listed > 0 && top.count == top.capacity && !top.reachedCeiling &&
                      *total == top.total[top.capacity - 1];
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

SearchResult SplitQueries::partFind(int32_t c, uint32_t lo, uint32_t hi, double lowSum,
                                    double highSum, bool forward, uint32_t *u, NodeBudget *budget)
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
        // The totals of the list's top alone, on a list whose pass stopped
        // at its ceiling (an exact hit: the search from the end asks for its
        // first word): see firstWordOfTop.
        if (forward && c == 0 && hi <= lists[j].end && lists[j].reachedCeiling &&
            lowSum == lists[j].total[0] && firstWordOfTop(j, lo, hi, highSum, u)) {
            return SearchResult::Found;
        }
        if (hi <= lists[j].end) {
            return findWordFromTop(*others, lists[j], lo, hi, lowSum, highSum, forward, u)
                       ? SearchResult::Found
                       : SearchResult::Absent;
        }
    }
    return findWord(*others, lo, hi, lowSum, highSum, forward, u, budget);
}

bool SplitQueries::firstWordOfTop(int32_t j, uint32_t lo, uint32_t hi, double highSum,
                                  uint32_t *u)
{
    const uint32_t x = lists[j].word[0];
    const double top = lists[j].total[0];
    const int32_t n = bitCount(x);
    if (!others->exact || lists[j].wordInPart[0] || x < lo || x > hi || n < others->minCount ||
        n > others->maxCount || !(top <= highSum)) {
        return false;
    }
    *u = x;
    uint32_t w;
    if (x > lo && fillList(j, x - 1) &&
        findWordFromTop(*others, lists[j], lo, x - 1, top, highSum, true, &w)) {
        *u = w;
    }
    return true;
}

bool SplitQueries::aloneFits(int32_t c, uint32_t lo, uint32_t hi, double lowTotal,
                             double highTotal) const
{
    const uint32_t w = split->insert(0, c);
    const double t = split->aloneTotal(c);
    return split->comboCount(c) >= minCount && split->comboCount(c) <= maxCount && lo <= w &&
           w <= hi && t >= lowTotal && t <= highTotal;
}

bool SplitQueries::literalFits(void *context, uint32_t u, int32_t lowBits)
{
    LiteralTest &test = *static_cast<LiteralTest *>(context);
    const SmallItemSplit &s = *test.split;
    const FiniteItems &o = *test.others;
    const int32_t cut = lowBits < o.count ? lowBits : o.count;
    const uint32_t lowMask = cut >= 32 ? ~0u : (1u << cut) - 1u;
    double total = 0.0;
    int32_t j = 0;
    const auto smallUpTo = [&](int32_t i) {  // the small items before the others' item i
        for (; j < s.count && s.position[j] - j <= i; ++j) {
            if ((test.c >> j) & 1) {
                total += s.value[j];
            }
        }
    };
    for (uint32_t bits = u & lowMask; bits != 0; bits &= bits - 1u) {
        const int32_t i = lowestBit(bits);
        smallUpTo(i);
        total += o.value[i];
    }
    smallUpTo(cut);
    const uint32_t high = u & ~lowMask;
    if (test.lowBits != cut || test.high != high) {
        test.lowBits = cut;
        test.high = high;
        test.shortUpTo = -INFINITY;
        test.overFrom = INFINITY;
        test.fitLow = INFINITY;
        test.fitHigh = -INFINITY;
    }
    if (total <= test.shortUpTo || total >= test.overFrom) {
        return false;
    }
    if (total >= test.fitLow && total <= test.fitHigh) {
        return true;
    }
    const double below = total;
    for (uint32_t bits = high; bits != 0; bits &= bits - 1u) {
        const int32_t i = lowestBit(bits);
        smallUpTo(i);
        total += o.value[i];
    }
    smallUpTo(o.count);
    if (total < test.lowTotal) {
        test.shortUpTo = std::fmax(test.shortUpTo, below);
        return false;
    }
    if (total > test.highTotal) {
        test.overFrom = std::fmin(test.overFrom, below);
        return false;
    }
    test.fitLow = std::fmin(test.fitLow, below);
    test.fitHigh = std::fmax(test.fitHigh, below);
    return true;
}

bool SplitQueries::literalMisses(void *context, uint32_t u, int32_t k, double sum,
                                 double lowTotal, double highTotal)
{
    LiteralTest &test = *static_cast<LiteralTest *>(context);
    if (test.alone < 0) {
        return false;
    }
    const FiniteItems &o = *test.others;
    // The open items' sums of each sign, then each running total from the
    // one x is added to on, bounded both by the items up to it (the fixed
    // ones chosen, the open ones of one sign) and by a total in range less
    // the items after it.  Every such sum is exact (the others'), and the
    // differences with the range's ends are monotone in it.
    double openLow = 0.0, openHigh = 0.0;
    for (int32_t i = 0; i <= k; ++i) {
        const double v = o.value[i];
        (v < 0.0 ? openLow : openHigh) += v;
    }
    double fixedUpTo = 0.0, lowUpTo = 0.0, highUpTo = 0.0;
    double reach = 0.0;
    for (int32_t i = 0; i < o.count; ++i) {
        const double v = o.value[i];
        if (i <= k) {
            (v < 0.0 ? lowUpTo : highUpTo) += v;
        } else if ((u >> i) & 1u) {
            fixedUpTo += v;
        }
        if (i + 1 >= test.before) {
            const double fixedAfter = sum - fixedUpTo;
            const double lowByItems = fixedUpTo + lowUpTo;
            const double lowByRange = lowTotal - (fixedAfter + (openHigh - highUpTo));
            const double highByItems = fixedUpTo + highUpTo;
            const double highByRange = highTotal - (fixedAfter + (openLow - lowUpTo));
            const double low = std::fabs(lowByItems > lowByRange ? lowByItems : lowByRange);
            const double high = std::fabs(highByItems < highByRange ? highByItems : highByRange);
            const double far = low > high ? low : high;
            reach = far > reach ? far : reach;
        }
    }
    // Every |I + e| lies below 2^e2 (the margin covers the roundings of the
    // bounds and e's own departure from x), where the doubles' spacing is
    // at most 2^(e2 - 53).  (Exact others keep their sums far enough below
    // 2^53 units that twice it divides every I; the test guards bounds
    // made large by a range far from every sum.)
    const double x = test.split->value[test.alone];
    int32_t e2 = 0;
    std::frexp((reach + std::fabs(x)) * (1.0 + 0x1p-40), &e2);
    const double top = std::ldexp(1.0, e2 - 53 > -1074 ? e2 - 53 : -1074);
    if (!(2.0 * top <= test.unit)) {
        return false;
    }
    if (top != test.spacing) {
        // Rounding is monotone: the least and greatest values x can take
        // over the spacings from its own lowest bit's up are those of the
        // least and greatest before each spacing, rounded there or not.
        double least = x, most = x;
        double s = std::ldexp(1.0, lowestBitExponent(x) + 1);
        int32_t levels = 0;
        for (; s <= top && levels < 160; s *= 2.0, ++levels) {
            least = std::fmin(least, std::nearbyint(least / s) * s);
            most = std::fmax(most, std::nearbyint(most / s) * s);
        }
        test.spacing = top;
        test.leastKept = s <= top ? -INFINITY : least;
        test.mostKept = s <= top ? INFINITY : most;
    }
    return highTotal + test.mostKept < test.lowTotal || lowTotal + test.leastKept > test.highTotal;
}

SearchResult SplitQueries::keptLiteral(int32_t c, int64_t first, int64_t last, double lowSum,
                                       double highSum, double lowTotal, double highTotal,
                                       bool forward, uint32_t *u, NodeBudget *budget)
{
    if (runs != nullptr) {
        return SearchResult::Exhausted;
    }
    if (first > last) {
        return SearchResult::Absent;
    }
    LiteralTest test{split, others, c, lowTotal, highTotal, -1, 0, 0.0, 0.0, 0.0, 0.0};
    const int32_t j = c != 0 ? lowestBit(static_cast<uint32_t>(c)) : 0;
    // Only where x itself, unrounded, would leave every sum asked for out
    // of range can its roundings do so for a node: e lies between the
    // least and the greatest that x becomes, x among them.
    const double x = split->value[j];
    const bool apart = highSum + x < lowTotal || lowSum + x > highTotal;
    if (c != 0 && (c & (c - 1)) == 0 && x != 0.0 && apart) {
        test.alone = j;
        test.before = split->position[j] - j;
        int32_t lowest = INT32_MAX;
        for (int32_t i = 0; i < others->count; ++i) {
            if (others->value[i] != 0.0) {
                const int32_t b = lowestBitExponent(others->value[i]);
                lowest = b < lowest ? b : lowest;
            }
        }
        test.unit = lowest == INT32_MAX ? INFINITY : std::ldexp(1.0, lowest);
    }
    NodeBudget own{kLiteralWalkBudget, false};
    return findKeptWord(*others, static_cast<uint32_t>(first), static_cast<uint32_t>(last),
                        lowSum, highSum, forward,
                        WordFilter{&literalFits, &test, test.alone >= 0 ? &literalMisses : nullptr},
                        u, budget != nullptr ? budget : &own);
}

}  // namespace subsetpick_detail
