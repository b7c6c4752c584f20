// Find or first over every part of the split (split_queries.h): each
// part's question, the later parts asked together where they can be, and
// the answer, the first or last word over all of them.
#include "search/queries.h"
#include "search/split_queries.h"

#include <cmath>

namespace subsetpick_detail {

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
