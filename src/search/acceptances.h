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
// With X the end of the part still to explain: m = the smallest remainder of
// a valid word <= X and v the first word reaching it.  Every valid word in
// (v, X] sees the minimum m, so it is accepted iff r <= float(m); v itself is
// accepted iff m <= float(minimum before v), which is the next step's m.
template <typename Queries>
void lastAcceptances(Queries &queries, const FiniteItems &fi, int32_t shift, BestList *state)
{
    uint32_t newest[kSlotCount];
    int32_t found = 0;
    uint32_t end = fi.fullWord;
    double total = 0.0;
    bool have = queries.largestTotal(&total);
    while (found < kSlotCount && have) {
        const double m = fi.target - total;
        if (m > fi.target) {
            break;  // nothing up to `end` can be accepted
        }
        uint32_t v;
        if (!queries.find(1, end, lowestTotalFor(fi.target, m), fi.target, true, &v)) {
            break;  // cannot happen: the word with `total` qualifies
        }
        const double accept = roundedToFloat(m);
        const double acceptFrom = lowestTotalFor(fi.target, accept);
        uint32_t upper = end;
        while (found < kSlotCount && upper > v) {
            uint32_t w;
            if (!queries.find(v + 1, upper, acceptFrom, fi.target, false, &w)) {
                break;
            }
            newest[found++] = w;
            upper = w - 1;
        }
        if (found == kSlotCount) {
            break;
        }
        double before = fi.target;
        have = v > 1 && queries.largestTotalUpTo(v - 1, &total);
        if (have) {
            before = std::fmin(before, fi.target - total);
        }
        const double rounded = roundedToFloat(before);
        if (m <= rounded) {
            newest[found++] = v;
            end = v - 1;
        } else {
            // A rounding-down chain: m and `before` both round to the float
            // F = rounded, and so does every earlier minimum back to the first
            // word u with float(r) <= F.  Each of those minima is above F and
            // sees a stored F, so none is accepted, nor is any word between
            // them (its remainder is at least a minimum above F).  u sees a
            // larger stored remainder and is accepted.
            uint32_t u;
            if (!queries.find(1, v - 1,
                                 lowestTotalFor(fi.target,
                                                largestRoundingTo(static_cast<float>(rounded))),
                                 fi.target, true, &u)) {
                break;  // cannot happen: the word giving `before` qualifies
            }
            newest[found++] = u;
            end = u - 1;
            have = u > 1 && queries.largestTotalUpTo(u - 1, &total);
        }
        if (end == 0) {
            break;
        }
    }
    for (int32_t i = found - 1; i >= 0; --i) {
        pushAcceptance(state, newest[i] << shift, storedRemainder(fi, newest[i]));
    }
}

// The walk over the finite region, from the queries: true when it ends

}  // namespace subsetpick_detail

#endif
