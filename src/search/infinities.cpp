// The words beyond the finite items: those holding both infinities, and
// the first acceptance when the target is not finite; see infinities.h.
#include "search/infinities.h"

#include <limits>

namespace subsetpick_detail {

namespace {

struct BothInfinities {
    int32_t minusCount;  // -inf items at positions 0..minusCount-1
    int32_t plusFrom;    // +inf items at positions plusFrom..itemCount-1
    int32_t minCount, maxCount;
    uint32_t lo;
    uint32_t found;
};

bool bothSearch(BothInfinities &q, int32_t k, uint32_t word, int32_t chosen, bool hasMinus,
                bool hasPlus, bool tightLo)
{
    if (k < 0) {
        if (hasMinus && hasPlus && chosen >= q.minCount && chosen <= q.maxCount) {
            q.found = word;
            return true;
        }
        return false;
    }
    // Exact feasibility: open positions k..0 always include position 0 (a
    // -inf item when there are any) and +inf items only while k >= plusFrom.
    if (!hasPlus && k < q.plusFrom) {
        return false;
    }
    const int32_t needed = (hasMinus ? 0 : 1) + (hasPlus ? 0 : 1);
    int32_t jlo = q.minCount - chosen;
    jlo = jlo < needed ? needed : jlo;
    int32_t jhi = q.maxCount - chosen;
    jhi = jhi > k + 1 ? k + 1 : jhi;
    if (jlo > jhi) {
        return false;
    }
    const uint32_t loBit = (q.lo >> k) & 1u;
    for (uint32_t bit = 0; bit < 2; ++bit) {
        if (tightLo && bit < loBit) {
            continue;
        }
        const bool set = bit != 0;
        if (bothSearch(q, k - 1, set ? word | (1u << k) : word, chosen + (set ? 1 : 0),
                       hasMinus || (set && k < q.minusCount), hasPlus || (set && k >= q.plusFrom),
                       tightLo && bit == loBit)) {
            return true;
        }
    }
    return false;
}

struct FirstAccepted {
    const ItemList *list;
    double target;
    uint32_t found;
};

bool firstAcceptedSearch(FirstAccepted &q, int32_t k, uint32_t word, int32_t chosen)
{
    const ItemList &list = *q.list;
    if (k < 0) {
        if (chosen < list.minCount || chosen > list.maxCount) {
            return false;
        }
        double total = 0.0;
        for (int32_t i = 0; i < list.itemCount; ++i) {
            if ((word >> i) & 1u) {
                total += static_cast<double>(list.values[i]);
            }
        }
        if (total > q.target || (q.target - total) > q.target) {
            return false;
        }
        q.found = word;
        return true;
    }
    if (chosen > list.maxCount || chosen + k + 1 < list.minCount) {
        return false;
    }
    return firstAcceptedSearch(q, k - 1, word, chosen) ||
           firstAcceptedSearch(q, k - 1, word | (1u << k), chosen + 1);
}
}  // namespace

// After the finite region: every word holding both infinities whose count is
// in range is accepted (NaN passes both tests); five NaN remainders, or an
// earlier slot 4 within the tolerance, end the walk.
void finishWithBothInfinities(const ItemList &list, int32_t minusCount, int32_t plusCount,
                              float tolerance, BestList *state)
{
    if (minusCount == 0 || plusCount == 0) {
        return;
    }
    BothInfinities q{minusCount, list.itemCount - plusCount, list.minCount, list.maxCount, 1u, 0};
    for (;;) {
        if (!bothSearch(q, list.itemCount - 1, 0, 0, false, false, true)) {
            return;
        }
        pushAcceptance(state, q.found, std::numeric_limits<float>::quiet_NaN());
        if (!(state->slot[kSlotCount - 1].remainder > tolerance) || q.found == list.fullMask) {
            return;
        }
        q.lo = q.found + 1;
    }
}



bool firstAcceptedWord(const ItemList &list, uint32_t *word)
{
    FirstAccepted q{&list, static_cast<double>(list.target), 0};
    if (!firstAcceptedSearch(q, list.itemCount - 1, 0, 0)) {
        return false;
    }
    *word = q.found;
    return true;
}

}  // namespace subsetpick_detail
