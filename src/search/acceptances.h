// The two searches that give the final list: the early stop, from the
// first word on, and the last five acceptances, from the end.  Both ask
// their questions of a Queries engine (queries.h), which answers them over
// the sorted low tables or over the count vectors.
#ifndef SUBSETPICK_SEARCH_ACCEPTANCES_H
#define SUBSETPICK_SEARCH_ACCEPTANCES_H

#include "search/finite_items.h"
#include "search/queries.h"
#include "search/thresholds.h"
#include "selection.h"

#include <cmath>
#include <cstdint>

namespace subsetpick_detail {

inline float storedRemainder(const FiniteItems &fi, uint32_t word)
{
    return static_cast<float>(fi.target - literalTotal(fi, word));
}

// The early stop comes with the fifth acceptance whose stored remainder is
// within the tolerance.  Before the first of them every stored remainder is
// above the tolerance, so the first word with float(r) <= tolerance is
// accepted whatever came before; after it, words with float(r) above the
// tolerance have r above the stored remainder and are rejected, so the walk
// from there on is the literal one: accept r <= stored remainder.
enum class EarlyStop { Stops, DoesNotStop, Undecided };

// Stops: *stopList is the final list (the five acceptances fill every
// slot); otherwise it is left alone.  Undecided: the budget ran out first.
template <typename Queries>
EarlyStop earlyStop(Queries &queries, const FiniteItems &fi, int32_t shift, float tolerance,
                    BestList *stopList, NodeBudget *budget)
{
    uint32_t words[kSlotCount];
    float stored[kSlotCount];
    double bound = largestRoundingTo(tolerance);
    uint32_t from = 1;
    for (int32_t accepted = 0; accepted < kSlotCount; ++accepted) {
        uint32_t word;
        const SearchResult found = queries.first(
            from, fi.fullWord, lowestTotalFor(fi.target, bound), fi.target, &word, budget);
        if (found != SearchResult::Found) {
            return found == SearchResult::Exhausted ? EarlyStop::Undecided
                                                    : EarlyStop::DoesNotStop;
        }
        words[accepted] = word;
        stored[accepted] = storedRemainder(fi, word);
        bound = static_cast<double>(stored[accepted]);
        if (word == fi.fullWord && accepted + 1 < kSlotCount) {
            return EarlyStop::DoesNotStop;
        }
        from = word + 1;
    }
    for (int32_t i = 0; i < kSlotCount; ++i) {
        pushAcceptance(stopList, words[i] << shift, stored[i]);
    }
    return EarlyStop::Stops;
}

// No early stop: the list is the last five acceptances, found from the end.
// With X the end of the part still to explain, m the smallest remainder of a
// valid word up to X (valid: its count in range, its total not above the
// target) and F = float(m): if F is above the target, every valid word up to
// X has a remainder above the target, above every stored value, and none is
// accepted.  Else let u be the first valid word up to X whose remainder is at
// most F's rounding limit, or at most the target when F is the target.  Every
// valid word after u up to X has a running minimum between m and u's
// remainder, both of which round to F: it sees a stored F and is accepted
// exactly when its remainder is at most F.  Every valid word before u has a
// remainder whose float is above F (or, when F is the target, a remainder
// above the target), so u sees a stored value above its remainder, or the
// target, and is accepted.  The search goes on below u.  Only F is asked
// for, never m itself: m may depend on roundings of single words, F rarely.
template <typename Queries>
void lastAcceptances(Queries &queries, const FiniteItems &fi, int32_t shift, BestList *state)
{
    uint32_t newest[kSlotCount];
    int32_t found = 0;
    uint32_t end = fi.fullWord;
    float stored = 0.0f;
    bool have = queries.smallestRemainder(end, &stored);
    while (found < kSlotCount && have) {
        const double rounded = static_cast<double>(stored);
        if (rounded > fi.target) {
            break;  // nothing up to `end` can be accepted
        }
        uint32_t u;
        if (!queries.find(1, end, lowestTotalRoundingTo(fi.target, stored), fi.target, true, &u)) {
            break;  // only when F is the target and every remainder is above it
        }
        const double acceptFrom = lowestTotalFor(fi.target, rounded);
        uint32_t upper = end;
        while (found < kSlotCount && upper > u) {
            uint32_t w;
            if (!queries.find(u + 1, upper, acceptFrom, fi.target, false, &w)) {
                break;
            }
            newest[found++] = w;
            upper = w - 1;
        }
        if (found == kSlotCount) {
            break;
        }
        newest[found++] = u;
        end = u - 1;
        // (Not asked once the list is full: a pass for nothing.)
        have = found < kSlotCount && end > 0 && queries.smallestRemainder(end, &stored);
    }
    for (int32_t i = found - 1; i >= 0; --i) {
        pushAcceptance(state, newest[i] << shift, storedRemainder(fi, newest[i]));
    }
}

}  // namespace subsetpick_detail

#endif
