// The chains of a part over a stretch of the sorted low list (see
// top_pass_inexact.h): the gaps of the doubles near a range, how far apart
// two neighbouring chains may lie before the top item's addition, and
// whether the part's totals over the stretch then meet every double of
// their range.  Inline: top_pass_stretches.cpp asks them for every stretch
// a part passes.
#ifndef SUBSETPICK_SEARCH_TOP_PASS_CHAINS_H
#define SUBSETPICK_SEARCH_TOP_PASS_CHAINS_H

#include "search/top_pass_inexact.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace subsetpick_detail {

// The least average of the gaps on both sides of a double in [bottom,
// top], a range of one sign: 3 * 2^(e - 54), 2^e at most its smallest
// magnitude (prepareSegments); 0 when the range holds zero or
// subnormals, where no stretch is so taken.  2^e is that magnitude's
// encoding with its fraction cleared (a normal double), and the
// product is exact: asked for every stretch a part passes, so without
// the library's ilogb and ldexp.
inline double InexactTopQuery::gapsFloor(double bottom, double top)
{
    const double nearest = bottom > 0.0 ? bottom : (top < 0.0 ? -top : 0.0);
    if (!(nearest >= 0x1p-1000)) {
        return 0.0;
    }
    uint64_t bits;
    std::memcpy(&bits, &nearest, sizeof bits);
    bits &= ~((uint64_t{1} << 52) - 1u);
    double power;
    std::memcpy(&power, &bits, sizeof power);
    return power * 0x3p-54;
}

// Whether the part meets every double in [bottom, top], the range of
// its totals over stretch s (totalLow to totalHigh at its ends) that
// the list may take, because its chains of neighbouring ranks, before
// the top item's addition, lie less apart than the doubles there
// (gapsFloor: the stretch's argument needs only the gaps of the
// doubles it passes, so a part near 1e17 is not held to the gaps at a
// cut-off far below it).  They part by the stretch's gap plus the
// roundings of the additions below the top item, each at most 2^-53
// of its partial sum in each chain, a partial sum being at most the
// low total's magnitude and those of the items added so far (to first
// order; 2^-20 more covers the rest and the roundings of this bound).
// Beside two items of 1e16 the one added first moves the chains apart
// by its rounding, 2 or so, still below the 3 of the totals' gaps at
// 2e16.  The partial sums are first bounded all at once, by the
// magnitudes of all the chosen items but the top one
// (chosenMagnitude's, to within 2^-47 of them, less the top item's):
// beside one item of 1e16 that decides, without a pass over the chosen
// items.
inline bool InexactTopQuery::meetsEveryDouble(int32_t s, uint32_t word, int32_t chosen, double sum,
                                              double totalLow, double totalHigh, double bottom,
                                              double top) const
{
    const LowTables &t = *fi->low;
    const double gap = segmentGap[s];
    // (The callers take the part only where `bottom` and `top` are
    // listed, so where the listed totals share one floor, it is theirs.)
    const double gapFloor = nearFloor == farFloor ? nearFloor : gapsFloor(bottom, top);
    const double low = std::fabs(segmentLow(t, s));
    const double high = std::fabs(segmentHigh(t, s));
    const double reach = low > high ? low : high;
    const int32_t topItem = highestBit(word);
    const double topMagnitude = std::fabs(fi->value[topItem]);
    const double chosenOthers =
        chosenMagnitude(*fi, t.bits, sum) * (1.0 + 0x1p-44) - topMagnitude;
    const double steps = static_cast<double>(chosen - 1);
    if ((gap + steps * (reach + chosenOthers) * 0x1p-52) * (1.0 + 0x1p-20) + 0x1p-1000 <
        gapFloor) {
        return true;
    }
    double added = 0.0;
    double partials = 0.0;
    for (uint32_t h = word & ~(1u << topItem); h != 0; h &= h - 1u) {
        added += std::fabs(fi->value[lowestBit(h)]);
        partials += reach + added;
    }
    const double apart = (gap + partials * 0x1p-52) * (1.0 + 0x1p-20) + 0x1p-1000;
    if (apart < gapFloor || chainsApart(s, word) * (1.0 + 0x1p-20) + 0x1p-1000 < gapFloor) {
        return true;
    }
    return chainsOnGrid(s, word, apart, gapFloor, totalLow, totalHigh);
}

// A bound on two neighbouring chains' difference before the top item's
// addition, followed along the chains of the stretch's ends, between
// which every chain lies (each addition is monotone).  Where both ends'
// chains lie, before and after an addition of v, in one binade of one
// sign, every chain there is a multiple of its spacing u, and x + v
// rounds to x plus v rounded to a multiple of u, the same for every
// chain unless v is an odd multiple of u / 2 (a tie, rounded to even):
// the difference is kept exactly.  Otherwise each chain moves by at
// most half the spacing at the larger end's magnitude (the spacing
// rounding gives it is at least that of the exact sums), and the
// difference by at most that spacing.  Beside 2e17 and -2.5e16 over
// tenths the chains near -2.5e16 are 4 apart at most, their roundings
// to multiples of 4 are the same for every chain, and the top item's
// addition, near 1.755e17, meets every double of spacing 32; the
// bound above counts each of some twenty roundings on its own.
inline double InexactTopQuery::chainsApart(int32_t s, uint32_t word) const
{
    const LowTables &t = *fi->low;
    double a = segmentLow(t, s);
    double b = segmentHigh(t, s);
    double apart = segmentGap[s];
    const uint32_t high = word & ~((1u << t.bits) - 1u);
    for (uint32_t h = high & ~(1u << highestBit(high)); h != 0; h &= h - 1u) {
        const double v = fi->value[lowestBit(h)];
        const double a2 = a + v;
        const double b2 = b + v;
        const double before = std::fmin(std::fabs(a), std::fabs(b));
        const double least = std::fmin(std::fabs(a2), std::fabs(b2));
        const double most = std::fmax(std::fabs(a2), std::fabs(b2));
        const double binade = powerBelow(least);  // 2^E, or 0 below 2^-1000
        const bool oneSign = (a > 0.0 && b > 0.0 && a2 > 0.0 && b2 > 0.0) ||
                             (a < 0.0 && b < 0.0 && a2 < 0.0 && b2 < 0.0);
        bool kept = oneSign && binade > 0.0 && least > binade && most < 2.0 * binade &&
                    before >= binade;
        if (kept && std::fabs(v) < binade) {
            // v / (u / 2), u = 2^(E - 52), exact (a power of two apart,
            // and below 2^53): an odd multiple of u / 2 has its lowest
            // bit there, so it lies below 2^E, and larger ones are
            // multiples of u.
            const double halves = v / (binade * 0x1p-53);
            kept = !(halves == std::floor(halves) && std::floor(halves * 0.5) * 2.0 != halves);
        }
        if (!kept) {
            // (Below 2^-1000 the spacing is at most 2^-1052.)
            apart += std::fmax(powerBelow(most) * 0x1p-52, 0x1p-1052);
        }
        a = a2;
        b = b2;
    }
    return apart;
}

// 2^e for 2^e <= m < 2^(e + 1), m >= 2^-1000; 0 for smaller m.
inline double InexactTopQuery::powerBelow(double m)
{
    if (!(m >= 0x1p-1000)) {
        return 0.0;
    }
    if (!(m < INFINITY)) {
        return INFINITY;
    }
    uint64_t bits;
    std::memcpy(&bits, &m, sizeof bits);
    bits &= ~((uint64_t{1} << 52) - 1u);
    double power;
    std::memcpy(&power, &bits, sizeof power);
    return power;
}

// Beside items of 1e16 over tenths the chains before the top item's
// addition lie near 1e16 or 2e16, where the doubles are 2 or 4 apart,
// and the bound `apart` on two neighbouring chains' difference (each
// addition's rounding counted) exceeds the totals' gaps.  Every chain
// along the stretch lies between those of its ends (each addition is
// monotone), so where both ends' have a magnitude of at least 2^52 h
// (one sign), every chain is a multiple of h, and so is the difference
// of two: at most `apart`'s largest multiple of h, `steps`.  Where that
// is below the gaps the argument above holds.  Beside three items of
// 1e16 it is 4, the gap g of the totals near 3e16 itself; but there the
// top item's addition is exact: with the listed totals in one binade
// [2^E, 2^(E+1)), g = 2^(E-52), the top item and the chains (h >= g)
// multiples of g, chain + top is a multiple of g and, of magnitude
// below 2^53 g (the ends' literal totals are, and rounding keeps the
// order), a double: the literal total itself.  Neighbouring ranks'
// literal totals then differ by a multiple of g below 2g, 0 or g, and
// meet every double of the binade between the ends.  (A speed path
// only: a part wrongly taken here could only spoil the words kept for
// a listed total, which reach an answer only where the early stop
// answers instead, so no answer changes when this test is broken.)
inline bool InexactTopQuery::chainsOnGrid(int32_t s, uint32_t word, double apart, double gapFloor,
                                          double totalLow, double totalHigh) const
{
    const TopTotals &q = *list;
    const double lowest = q.total[q.count - 1];
    if (!(apart < INFINITY) || !(lowest > 0.0)) {
        return false;
    }
    const LowTables &t = *fi->low;
    const int32_t topItem = highestBit(word);
    double chain[2] = {segmentLow(t, s), segmentHigh(t, s)};
    HighPart(*fi, word & ~(1u << topItem), t.bits, 0.0).literalMany(chain);
    const double least = chain[0] > 0.0 ? chain[0] : (chain[1] < 0.0 ? -chain[1] : 0.0);
    if (!(least >= 0x1p-1000)) {
        return false;
    }
    const int32_t hLog = std::ilogb(least) - 52;
    const double steps = std::ldexp(std::floor(std::ldexp(apart, -hLog)), hLog);  // exact
    if (steps < gapFloor) {
        return true;
    }
    const int32_t gLog = std::ilogb(lowest) - 52;
    if (std::ilogb(q.total[0]) != gLog + 52 || hLog < gLog ||
        !(steps < std::ldexp(2.0, gLog))) {
        return false;
    }
    const double top = fi->value[topItem];
    const double inSteps = std::ldexp(top, -gLog);  // exact, or infinite
    const double binade = std::ldexp(1.0, gLog + 53);
    return std::fabs(inSteps) < INFINITY && std::floor(inSteps) == inSteps &&
           totalLow > -binade && totalHigh < binade;
}

}  // namespace subsetpick_detail

#endif  // SUBSETPICK_SEARCH_TOP_PASS_CHAINS_H
