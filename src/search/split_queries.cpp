// The split's queries that run once for each question rather than for each
// node (see queries.h): the part's answers from its list or its own search,
// the float of the smallest remainder across the parts, and find or first
// over every part.
#include "search/queries.h"
#include "search/split_queries.h"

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

bool SplitQueries::smallestRemainder(uint32_t hi, float *rounded)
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
        // Every word's remainder is at least 0, and some word's is at most
        // target - lowest: where that rounds to 0, so does the smallest, and
        // the other parts cannot change it.  (Sums of tenths that hit the
        // target exactly, beside a tiny item whose parts' ceilings lie below
        // every total of the shared list: each would search on its own.)
        if (have && static_cast<float>(target - lowest) == 0.0f) {
            *rounded = 0.0f;
            return true;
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
    NodeBudget own{kLiteralWalkBudget, false};
    return findKeptWord(*others, static_cast<uint32_t>(first), static_cast<uint32_t>(last),
                        lowSum, highSum, forward, WordFilter{&literalFits, &test}, u,
                        budget != nullptr ? budget : &own);
}

void SplitQueries::partQuestion(int32_t c, uint32_t from, uint32_t to, double lowTotal,
                                double highTotal, int64_t *first, int64_t *last, double *wideLow,
                                double *wideHigh) const
{
    *first = split->firstAbove(from, c);
    *first = *first < 1 ? 1 : *first;
    *last = split->lastBelow(to, c);
    *last = *last > int64_t{others->fullWord} ? int64_t{others->fullWord} : *last;
    double lowSum = lowTotal, highSum = highTotal;
    SumRange belowLow{INFINITY, -INFINITY}, aboveHigh{INFINITY, -INFINITY};
    if (c != 0 && *first <= *last) {
        lowSum = split->lowestSumFor(lowTotal, c, &belowLow);
        highSum = split->highestSumFor(highTotal, c, &aboveHigh);
    }
    // The sums next to the range whose totals may fall on either side of a
    // bound are searched with it: a word found is the answer when its
    // literal total is in range (always, when its sum is decided), and one
    // outside sends the search on past it, up to kLiteralChecks words
    // before the query is undecided.
    *wideLow = belowLow.empty() ? lowSum : belowLow.low;
    *wideHigh = aboveHigh.empty() ? highSum : aboveHigh.high;
}

SearchResult SplitQueries::laterPartsBefore(uint32_t parts, int32_t k, uint32_t lo,
                                            uint32_t best, double lowTotal, double highTotal,
                                            NodeBudget *budget)
{
    if (split->kind != SplitKind::Banded) {
        return SearchResult::Found;  // (one small item: a single part)
    }
    int64_t first = INT64_MAX, last = -1;
    double leastSum = INFINITY, mostSum = -INFINITY, band = 0.0;
    int32_t asked = 0, any = 0;
    for (int32_t c = 1; c < combos(); ++c) {
        if (((parts >> c) & 1u) == 0 || split->comboCount(c) != k) {
            continue;
        }
        int64_t f = split->firstAbove(lo, c);
        f = f < 1 ? 1 : f;
        int64_t l = split->lastBelow(best - 1, c);
        l = l > int64_t{others->fullWord} ? int64_t{others->fullWord} : l;
        if (f > l) {
            continue;
        }
        ++asked;
        any = c;
        first = f < first ? f : first;
        last = l > last ? l : last;
        leastSum = std::fmin(leastSum, split->comboSum(c));
        mostSum = std::fmax(mostSum, split->comboSum(c));
        band = std::fmax(band, split->comboBand(c));
    }
    if (asked == 0) {
        return SearchResult::Absent;
    }
    // A sum s that a part's question looks at has a literal total with c in
    // [lowTotal, highTotal] on its band: s + comboSum(c) within comboBand(c)
    // of it, and within two roundings of 2^-52 M more, far inside a unit.
    // (The bands' ends are computed, not exact, so the margin: the parts'
    // own searches form them in the same way.)
    const double margin = band + split->unit;
    const double low = lowTotal - mostSum - margin;
    double high = highTotal - leastSum + margin;
    const double own = highTotal - lowTotal + 2.0 * margin;
    // Up to the target, no part looks above its own ceiling, and their list
    // reaches the highest of those: the union stays within what the list
    // answers.
    const int32_t j = listOf(any);
    if (j >= 0 && highTotal <= target) {
        high = std::fmin(high, listCeiling[j]);
    }
    if (asked == 1 || !(high - low <= 2.0 * own)) {
        return SearchResult::Found;  // its own search, or sums too far apart for one
    }
    // Asked as the last of them would be (their list is one, by their
    // count), its window and ceiling set.
    setPart(any);
    uint32_t u;
    return partFind(any, static_cast<uint32_t>(first), static_cast<uint32_t>(last), low, high,
                    true, &u, budget);
}

SearchResult SplitQueries::partFindBeside(int32_t c, int64_t first, int64_t last, double low,
                                          double high, double zeroLow, double zeroHigh,
                                          int64_t zeroFirst, int64_t zeroWord, uint32_t *u,
                                          NodeBudget *budget)
{
    const int64_t from = first > zeroFirst ? first : zeroFirst;
    const int64_t to = last < zeroWord - 1 ? last : zeroWord - 1;
    // The words before part 0's stretch, the stretch with the sums outside
    // its range, and the words after it, in that order: the first found is
    // the first of the question.
    const auto search = [&](int64_t a, int64_t b, double l, double h) {
        if (a > b || !(l <= h)) {
            return SearchResult::Absent;
        }
        return partFind(c, static_cast<uint32_t>(a), static_cast<uint32_t>(b), l, h, true, u,
                        budget);
    };
    if (from > to) {
        return search(first, last, low, high);
    }
    SearchResult r = search(first, from - 1, low, high);
    if (r != SearchResult::Absent) {
        return r;
    }
    uint32_t below = 0;
    r = search(from, to, low, std::fmin(high, std::nextafter(zeroLow, -INFINITY)));
    if (r == SearchResult::Exhausted) {
        return r;
    }
    const bool haveBelow = r == SearchResult::Found;
    below = haveBelow ? *u : 0;
    r = search(from, haveBelow ? int64_t{below} - 1 : to,
               std::fmax(low, std::nextafter(zeroHigh, INFINITY)), high);
    if (r != SearchResult::Absent) {
        return r;
    }
    if (haveBelow) {
        *u = below;
        return SearchResult::Found;
    }
    return search(to + 1, last, low, high);
}

SearchResult SplitQueries::ask(uint32_t lo, uint32_t hi, double lowTotal, double highTotal,
                               bool forward, uint32_t *word, NodeBudget *budget, uint32_t parts)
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
    // Forward, once part 0 has its word, the first part after it asks, for
    // each number of small items, whether any of the parts that have it has
    // a word before that one (laterPartsBefore).
    const int32_t firstLater = (parts & ~1u) != 0 ? lowestBit(parts & ~1u) : -1;
    bool laterAbsent[kMaxSplitItems + 1] = {};  // by count: none has one
    // The forward answer of part 0: its first word from zeroFirst on, zeroWord,
    // with a sum in [lowTotal, highTotal] (see partFindBeside).
    int64_t zeroFirst = 0, zeroWord = 0;
    for (int32_t c = 0; c < combos(); ++c) {
        if (((parts >> c) & 1u) == 0) {
            continue;
        }
        for (int32_t k = 1; c == firstLater && forward && have && runs == nullptr &&
                            k <= split->count;
             ++k) {
            const SearchResult r =
                laterPartsBefore(parts, k, lo, best, lowTotal, highTotal, budget);
            if (r == SearchResult::Exhausted) {
                return r;
            }
            laterAbsent[k] = r == SearchResult::Absent;
        }
        // A word found in an earlier part bounds the search of this one:
        // only a word before it (forward) or after it can be the answer.
        const uint32_t from = have && !forward ? best + 1 : lo;
        const uint32_t to = have && forward ? best - 1 : hi;
        int64_t first, last;
        double wideLow, wideHigh;
        partQuestion(c, from, to, lowTotal, highTotal, &first, &last, &wideLow, &wideHigh);
        if (first <= last && !laterAbsent[split->comboCount(c)]) {
            setPart(c);
            const bool beside = c != 0 && forward && zeroWord > 0 && lowCountFor(0) <= 1;
            for (int32_t checks = 1; first <= last; ++checks) {
                uint32_t u;
                const SearchResult r =
                    beside ? partFindBeside(c, first, last, wideLow, wideHigh, lowTotal,
                                            highTotal, zeroFirst, zeroWord, &u, budget)
                           : partFind(c, static_cast<uint32_t>(first),
                                      static_cast<uint32_t>(last), wideLow, wideHigh, forward,
                                      &u, budget);
                if (r == SearchResult::Exhausted) {
                    return r;
                }
                if (r == SearchResult::Absent) {
                    break;
                }
                const double total = split->viewTotal(*others, u, c);
                if (total >= lowTotal && total <= highTotal) {
                    if (c == 0 && forward && checks == 1) {
                        zeroFirst = first;
                        zeroWord = u;
                    }
                    offer(split->insert(u, c));
                    break;
                }
                if (forward) {
                    first = int64_t{u} + 1;
                } else {
                    last = int64_t{u} - 1;
                }
                if (checks == kLiteralChecks) {
                    // The rest in one walk that tests each word's literal
                    // total as it meets it, the test the checks make.
                    const SearchResult kept = keptLiteral(c, first, last, wideLow, wideHigh,
                                                          lowTotal, highTotal, forward, &u,
                                                          budget);
                    if (kept == SearchResult::Found) {
                        offer(split->insert(u, c));
                    } else if (kept == SearchResult::Exhausted) {
                        if (budget != nullptr && budget->exhausted) {
                            return kept;
                        }
                        undecided = true;
                        return SearchResult::Absent;
                    }
                    break;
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

}  // namespace subsetpick_detail
