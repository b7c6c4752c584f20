// Seeded generators of item blocks, by kind of input.  Shared by the
// differential test, the fuzzer's seed-corpus maker and the benchmark, so
// that all three speak of the same kinds.
//
// Everything here is integer arithmetic and IEEE-754 double/float
// operations on a splitmix64 stream: no <random> distributions, whose
// output differs between standard libraries.  The same seed gives the same
// blocks on every compiler and platform, so a seed printed by one run
// replays on another.
#ifndef SUBSETPICK_INPUT_KINDS_H
#define SUBSETPICK_INPUT_KINDS_H

#include "selection_cases.h"
#include "subsetpick.h"

#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace input_kinds {

// Floats from bits and back: the case table's pair.
using selection_cases::bitsOf;
using selection_cases::floatFromBits;

inline bool endsList(float v) { return v == 0.0f || v != v; }

// splitmix64: tiny, fast, and its output is fixed by its definition.
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed) {}

    uint64_t next()
    {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    uint32_t bits32() { return static_cast<uint32_t>(next() >> 32); }
    // Uniform in [lo, hi]; the modulo bias is below 2^-32 and, being
    // deterministic, harmless.
    int32_t range(int32_t lo, int32_t hi)
    {
        const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
        return static_cast<int32_t>(lo + static_cast<int64_t>(next() % span));
    }
    // Uniform in [0, 1) on the 53-bit grid.
    double unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    bool percent(int p) { return range(0, 99) < p; }

private:
    uint64_t state_;
};

// Mixes a run's seed with a stream number (kind, case index) so that each
// stream is independent and can be replayed alone.
inline uint64_t streamSeed(uint64_t seed, uint64_t stream)
{
    Rng r(seed ^ (stream * 0xD1B54A32D192ED03ull));
    r.next();
    return r.next();
}

enum class Kind : int {
    SmallIntegers,        // 1..20: many exact ties and exact hits
    Prices,               // two decimals, 0.01..999.99: inexact in binary
    MixedSigns,           // signed amounts: bounds follow running totals, no monotone pruning
    Tenths,               // 0.1..0.7: decimal totals that double arithmetic misses
    FewDistinct,          // two or three values, many repeats
    AllEqual,             // one value repeated
    PowersOfTwo,          // exact sums, ties everywhere
    WideRange,            // exponents 2^-60..2^60: additions that round away small items
    Subnormals,           // subnormal and just-normal values, never flushed
    NearFloatMax,         // totals beyond the float range, stored as infinities
    BothInfinities,       // +inf and -inf: NaN totals and NaN remainders
    OneInfinity,          // a single +inf or -inf among finite items
    RoundingRemainders,   // remainders near 1e8 that round when stored as float
    EarlyStopPrices,      // prices and a target that many combinations hit
    EarlyStopSmallFirst,  // small equal items hit the target early: the walk stays cheap at 32 items
    NoneWithinTolerance,  // even amounts, odd target: no early stop ever
    EqualRemainderFlood,  // many equal amounts, target between two multiples
    UnreachableTarget,    // every item larger than the target
    // Money and counts as callers pass them, with a target half a step off
    // the grid of totals at 30 to 70 % of the sum (no early stop):
    OnesTwosAndTiny,      // 1s and 2s plus one to three items near 1e-30: inexact sums, huge ties
    IntegersAndTiny,      // 1..20 plus one item near 1e-30
    IntegersAndHuge,      // 1..20 plus one item near 1e20
    IntegersAndMicro,     // 10..100 plus one item of 1e-6..1e-4
    RepeatedPrices,       // a few multiples of 2.5, many repeats, and one odd price
    ThreeDistinctTenths,  // three one-decimal amounts, repeated
    FourDistinctCents,    // four two-decimal amounts, repeated
    TenthsMidTarget,      // 0.1..0.7 with the target near the middle of the sum
    DistinctCents,        // all different two-decimal amounts below 2
    SignedTenths,         // one-decimal amounts of both signs
    SignedIntegersAndMicro,  // -100..100 plus one or two items of +-1e-6..1e-4: a path-dependent small part
    SignedHalvesAndTiny,  // halves of both signs plus an item of +-1e-11..1e-8, rounded along each path
    SignedFloatStep,      // integers or halves of both signs, a small item, a target a float step off a total
    TenthsBesideHuge,     // tenths and two to four items near 1e16..1e20: few distinct totals near the top
    HalvesPriceAndMicro,  // halves of both signs, a price or two and two to four micro items of any size
    Count
};

constexpr int kKindCount = static_cast<int>(Kind::Count);

inline const char *kindName(Kind k)
{
    static const char *const names[kKindCount] = {
        "SmallIntegers",   "Prices",          "MixedSigns",         "Tenths",
        "FewDistinct",     "AllEqual",        "PowersOfTwo",        "WideRange",
        "Subnormals",      "NearFloatMax",    "BothInfinities",     "OneInfinity",
        "RoundingRemainders", "EarlyStopPrices", "EarlyStopSmallFirst", "NoneWithinTolerance",
        "EqualRemainderFlood", "UnreachableTarget", "OnesTwosAndTiny", "IntegersAndTiny",
        "IntegersAndHuge", "IntegersAndMicro", "RepeatedPrices", "ThreeDistinctTenths",
        "FourDistinctCents", "TenthsMidTarget", "DistinctCents", "SignedTenths",
        "SignedIntegersAndMicro", "SignedHalvesAndTiny", "SignedFloatStep",
        "TenthsBesideHuge", "HalvesPriceAndMicro"};
    return names[static_cast<int>(k)];
}

// Kinds whose own target makes the plain walk stop within a few thousand
// words whatever the item count, so that the reference stays cheap at 32.
inline bool walkStaysCheap(Kind k) { return k == Kind::EarlyStopSmallFirst; }

enum class TargetStyle : int {
    Natural,        // the kind's own target
    Zero,           // tolerance 0: the first exact zero total stops the walk
    NegativeZero,   // compares equal to 0, but its bits differ
    Negative,       // nothing can be accepted
    Tiny,           // a subnormal or tiny normal target
    PlusInfinity,   // every finite total fits; only the full word passes the bounds
    MinusInfinity,  // tolerance -inf
    NotANumber,     // bounds equal the item count
    Unreachable,    // below the smallest positive item
    AboveSum,       // every positive combination fits
    FractionOfSum,  // a random share of the positive sum
    SubsetSum,      // exactly (up to one float rounding) a random combination's total
    Count
};

constexpr int kTargetStyleCount = static_cast<int>(TargetStyle::Count);

inline const char *targetStyleName(TargetStyle t)
{
    static const char *const names[kTargetStyleCount] = {
        "Natural",     "Zero",       "NegativeZero", "Negative",      "Tiny",     "PlusInfinity",
        "MinusInfinity", "NotANumber", "Unreachable", "AboveSum", "FractionOfSum", "SubsetSum"};
    return names[static_cast<int>(t)];
}

// Whole cents, rounded once to float.
inline float priceFromCents(int32_t cents) { return static_cast<float>(cents / 100.0); }

inline float randomNaN(Rng &rng)
{
    // Quiet or signalling, either sign, random payload (never the infinity
    // pattern: a signalling NaN needs a non-zero payload).
    uint32_t payload = rng.bits32() & 0x003FFFFFu;
    const bool quiet = rng.percent(50);
    if (!quiet && payload == 0) {
        payload = 1;
    }
    const uint32_t sign = rng.percent(50) ? 0x80000000u : 0u;
    return floatFromBits(sign | 0x7F800000u | (quiet ? 0x00400000u : 0u) | payload);
}

// Any non-zero, non-NaN float that a caller might leave after the end of
// the list; it must neither be read nor be moved.
inline float randomJunk(Rng &rng)
{
    switch (rng.range(0, 3)) {
    case 0: return static_cast<float>(rng.range(1, 999));
    case 1: return -static_cast<float>(rng.range(1, 999));
    case 2: return randomNaN(rng);
    default: {
        float f;
        do {
            f = floatFromBits(rng.bits32());
        } while (f == 0.0f);
        return f;
    }
    }
}

// Puts a value that ends the list at position n (if n < 32) and junk after
// it.  Mostly a plain 0; sometimes -0 or a NaN of either kind.
inline void endList(ItemBlock &block, int n, Rng &rng, bool varied)
{
    if (n >= 32) {
        return;
    }
    float end = 0.0f;
    if (varied) {
        switch (rng.range(0, 4)) {
        case 0: end = 0.0f; break;
        case 1: end = -0.0f; break;
        case 2: end = floatFromBits(0x7FC00000u); break;                   // the default quiet NaN
        case 3: end = floatFromBits(0x7F800001u | (rng.bits32() & 0x3FFFFFu)); break;  // signalling
        default: end = randomNaN(rng); break;
        }
    }
    block.items[n] = end;
    for (int i = n + 1; i < 32; ++i) {
        block.items[i] = varied ? randomJunk(rng) : 0.0f;
    }
}

struct ItemSums {
    double positive = 0.0;  // sum of the finite positive items
    double absolute = 0.0;  // sum of the finite magnitudes
    float smallestPositive = 0.0f;
};

inline ItemSums sumsOf(const ItemBlock &block, int n)
{
    ItemSums s;
    for (int i = 0; i < n; ++i) {
        const float v = block.items[i];
        if (v - v != 0.0f) {
            continue;  // infinite
        }
        if (v > 0.0f) {
            s.positive += v;
            if (s.smallestPositive == 0.0f || v < s.smallestPositive) {
                s.smallestPositive = v;
            }
        }
        s.absolute += v < 0.0f ? -static_cast<double>(v) : static_cast<double>(v);
    }
    return s;
}

// The double total of a random combination of the first n items, formed the
// way the search forms it: in the caller's order here, which differs from
// the sorted order, so the float target is near, and often exactly on, a
// total of the search.
inline float randomSubsetTotal(const ItemBlock &block, int n, Rng &rng)
{
    double total = 0.0;
    for (int i = 0; i < n; ++i) {
        if (rng.percent(45)) {
            total += block.items[i];
        }
    }
    return static_cast<float>(total);
}

inline void applyTargetStyle(ItemBlock &block, int n, TargetStyle style, Rng &rng)
{
    const ItemSums s = sumsOf(block, n);
    switch (style) {
    case TargetStyle::Natural: break;
    case TargetStyle::Zero: block.target = 0.0f; break;
    case TargetStyle::NegativeZero: block.target = -0.0f; break;
    case TargetStyle::Negative:
        block.target = rng.percent(50) ? -1.0f : -static_cast<float>(rng.unit() * s.absolute + 0.5);
        break;
    case TargetStyle::Tiny: {
        const uint32_t tiny[] = {0x00000001u, 0x00000003u, 0x007FFFFFu, 0x00800000u, 0x0DA24260u};
        block.target = floatFromBits(tiny[rng.range(0, 4)]);
        break;
    }
    case TargetStyle::PlusInfinity: block.target = floatFromBits(0x7F800000u); break;
    case TargetStyle::MinusInfinity: block.target = floatFromBits(0xFF800000u); break;
    case TargetStyle::NotANumber: block.target = randomNaN(rng); break;
    case TargetStyle::Unreachable:
        block.target = s.smallestPositive > 0.0f ? s.smallestPositive * 0.5f : -1.0f;
        break;
    case TargetStyle::AboveSum: block.target = static_cast<float>(s.positive * 1.5 + 1.0); break;
    case TargetStyle::FractionOfSum: block.target = static_cast<float>(rng.unit() * s.positive); break;
    case TargetStyle::SubsetSum: block.target = randomSubsetTotal(block, n, rng); break;
    case TargetStyle::Count: break;
    }
}

// A target half a step off the grid of totals, at 30 to 70 % of sum.  No
// total comes within the tolerance (a ten-thousandth of the target, below
// half a step for the sums these kinds reach), so there is no early stop
// and the search has to find the best totals where the most combinations
// lie.
inline float offGridTarget(double sum, double step, Rng &rng)
{
    const double share = 0.3 + 0.4 * rng.unit();
    return static_cast<float>((std::floor(share * sum / step) + 0.5) * step);
}

// A float up to `spread` steps of the float grid from v (0x20000 steps are
// about 1.5 % of a normal v): near v, but not always v.  (Not "near":
// <windows.h> defines that as a macro.)
inline float floatNear(float v, Rng &rng, int spread = 0x20000)
{
    return floatFromBits(bitsOf(v) + static_cast<uint32_t>(rng.range(-spread, spread)));
}

// Puts `count` outliers at random distinct positions of items[0..n-1].
template <typename MakeOutlier>
inline void placeOutliers(float *items, int n, int count, Rng &rng, MakeOutlier make)
{
    uint32_t taken = 0;
    for (int placed = 0; placed < count && placed < n;) {
        const int at = rng.range(0, n - 1);
        if (taken & (1u << at)) {
            continue;
        }
        taken |= 1u << at;
        items[at] = make();
        ++placed;
    }
}

// n values drawn from a pool of `distinct` different ones made by `make`
// (different from each other as floats).
template <typename MakeValue>
inline void fillFromPool(float *items, int n, int distinct, Rng &rng, MakeValue make)
{
    float pool[8];
    for (int i = 0; i < distinct; ++i) {
        bool repeated;
        do {
            pool[i] = make();
            repeated = false;
            for (int j = 0; j < i; ++j) {
                repeated = repeated || pool[j] == pool[i];
            }
        } while (repeated);
    }
    for (int i = 0; i < n; ++i) {
        items[i] = pool[i < distinct ? i : rng.range(0, distinct - 1)];
    }
}

// Fills items[0..n-1] with values of the kind, sets the kind's own target,
// and ends the list at n with a plain 0 followed by zeros.  n is 0..32.
inline ItemBlock makeBlock(Kind kind, int n, Rng &rng)
{
    ItemBlock block;
    for (float &v : block.items) {
        v = 0.0f;
    }
    block.target = 0.0f;
    float *items = block.items;
    const auto fraction = [&](double lo, double hi) {
        return static_cast<float>((lo + (hi - lo) * rng.unit()) * sumsOf(block, n).positive);
    };

    switch (kind) {
    case Kind::SmallIntegers:
        for (int i = 0; i < n; ++i) {
            items[i] = static_cast<float>(rng.range(1, 20));
        }
        block.target = static_cast<float>(rng.range(1, 10 * (n > 0 ? n : 1)));
        break;
    case Kind::Prices:
        for (int i = 0; i < n; ++i) {
            items[i] = priceFromCents(rng.range(1, 99999));
        }
        block.target = fraction(0.1, 0.9);
        break;
    case Kind::MixedSigns: {
        const bool cents = rng.percent(50);
        for (int i = 0; i < n; ++i) {
            const float m = cents ? priceFromCents(rng.range(1, 99999)) : static_cast<float>(rng.range(1, 50));
            items[i] = rng.percent(40) ? -m : m;
        }
        block.target = rng.percent(85) ? fraction(0.0, 0.7) : -static_cast<float>(rng.range(1, 20));
        break;
    }
    case Kind::Tenths:
        for (int i = 0; i < n; ++i) {
            items[i] = static_cast<float>(rng.range(1, 7) / 10.0);
        }
        block.target = static_cast<float>(rng.range(1, 4 * (n > 0 ? n : 1)) / 10.0);
        break;
    case Kind::FewDistinct: {
        float pool[3];
        const bool cents = rng.percent(50);
        for (float &p : pool) {
            p = cents ? priceFromCents(rng.range(1, 5000)) : static_cast<float>(rng.range(1, 9));
        }
        const int distinct = rng.range(2, 3);
        for (int i = 0; i < n; ++i) {
            items[i] = pool[rng.range(0, distinct - 1)];
        }
        block.target = fraction(0.2, 0.8);
        break;
    }
    case Kind::AllEqual: {
        const float v = rng.percent(50) ? static_cast<float>(rng.range(1, 9)) : priceFromCents(rng.range(1, 5000));
        for (int i = 0; i < n; ++i) {
            items[i] = v;
        }
        const int m = rng.range(0, n > 0 ? n : 1);
        block.target = static_cast<float>(v * (m + (rng.percent(50) ? 0.0 : 0.5)));
        break;
    }
    case Kind::PowersOfTwo:
        for (int i = 0; i < n; ++i) {
            const float p = floatFromBits(static_cast<uint32_t>(127 + rng.range(-8, 16)) << 23);
            items[i] = rng.percent(10) ? -p : p;
        }
        block.target = rng.percent(50) ? randomSubsetTotal(block, n, rng) : fraction(0.1, 0.9);
        break;
    case Kind::WideRange:
        for (int i = 0; i < n; ++i) {
            const uint32_t exponent = static_cast<uint32_t>(127 + rng.range(-60, 60));
            items[i] = floatFromBits((exponent << 23) | (rng.bits32() & 0x007FFFFFu));
        }
        block.target = rng.percent(50) ? randomSubsetTotal(block, n, rng) : fraction(0.1, 0.9);
        break;
    case Kind::Subnormals:
        for (int i = 0; i < n; ++i) {
            uint32_t bits = rng.percent(80) ? static_cast<uint32_t>(rng.range(1, 0x007FFFFF))
                                            : 0x00800000u + static_cast<uint32_t>(rng.range(0, 1000));
            if (rng.percent(15)) {
                bits |= 0x80000000u;
            }
            items[i] = floatFromBits(bits);
        }
        block.target = rng.percent(50) ? randomSubsetTotal(block, n, rng) : fraction(0.1, 0.9);
        break;
    case Kind::NearFloatMax:
        for (int i = 0; i < n; ++i) {
            uint32_t bits = static_cast<uint32_t>(rng.range(0x7E800000, 0x7F7FFFFF));
            if (rng.percent(20)) {
                bits |= 0x80000000u;
            }
            items[i] = floatFromBits(bits);
        }
        // Mostly FLT_MAX itself or near it: double totals pass it, the
        // stored remainders and totals overflow to infinities.
        block.target = rng.percent(50) ? FLT_MAX : floatFromBits(static_cast<uint32_t>(rng.range(0x7F000000, 0x7F7FFFFF)));
        break;
    case Kind::BothInfinities:
    case Kind::OneInfinity: {
        for (int i = 0; i < n; ++i) {
            items[i] = static_cast<float>(rng.range(1, 30));
        }
        if (n > 0) {
            const int a = rng.range(0, n - 1);
            items[a] = rng.percent(50) ? floatFromBits(0x7F800000u) : floatFromBits(0xFF800000u);
            if (kind == Kind::BothInfinities && n > 1) {
                int b = rng.range(0, n - 2);
                b += b >= a ? 1 : 0;
                items[b] = -items[a];
            }
        }
        block.target = static_cast<float>(rng.range(1, 10 * (n > 0 ? n : 1)));
        break;
    }
    case Kind::RoundingRemainders:
        // Float spacing near 1e8 is 8: a remainder of 100000003 is stored
        // as 100000000, and the next word's exact double remainder decides.
        for (int i = 0; i < n; ++i) {
            items[i] = rng.percent(25) ? static_cast<float>(200000000 + 8 * rng.range(-50, 50))
                                       : static_cast<float>(rng.range(1, 24));
        }
        block.target = static_cast<float>(100000000 + 8 * rng.range(0, 8));
        break;
    case Kind::EarlyStopPrices:
        for (int i = 0; i < n; ++i) {
            items[i] = priceFromCents(rng.range(100, 50000));
        }
        block.target = randomSubsetTotal(block, n, rng);
        break;
    case Kind::EarlyStopSmallFirst: {
        // Up to 12 small equal items (integers or halves: exact sums) and a
        // target of t of them; every other item is larger than the target.
        // The smallest items are the low bits, so the fifth exact hit
        // comes before word 2^12 and the walk stops there.
        const int small = n < 12 ? n : rng.range(8, 12);
        const float v = rng.percent(50) ? static_cast<float>(rng.range(1, 3)) : 0.5f * static_cast<float>(rng.range(1, 5));
        const int t = small >= 3 ? rng.range(2, small - 1) : 1;
        block.target = v * static_cast<float>(t);
        for (int i = 0; i < n; ++i) {
            items[i] = i < small ? v : block.target + static_cast<float>(rng.range(1, 500));
        }
        for (int i = n - 1; i > 0; --i) {  // the caller's order is random
            const int j = rng.range(0, i);
            const float tmp = items[i];
            items[i] = items[j];
            items[j] = tmp;
        }
        break;
    }
    case Kind::NoneWithinTolerance: {
        // Even amounts and an odd target: every remainder is at least 1,
        // and the target stays below 10000, so the tolerance stays below 1.
        for (int i = 0; i < n; ++i) {
            items[i] = static_cast<float>(2 * rng.range(1, 500));
        }
        int t = static_cast<int>(sumsOf(block, n).positive * (0.3 + 0.4 * rng.unit()));
        t = t > 9999 ? 9999 : t;
        block.target = static_cast<float>(t | 1);
        break;
    }
    case Kind::EqualRemainderFlood: {
        // Mostly one amount v and a target of m.5 times v: every m-item
        // combination of v's has the same remainder and is accepted.
        const float v = rng.percent(60) ? static_cast<float>(rng.range(1, 5)) : priceFromCents(rng.range(1, 2000));
        for (int i = 0; i < n; ++i) {
            items[i] = rng.percent(90) ? v : v * static_cast<float>(rng.range(2, 4));
        }
        const int m = rng.range(1, n > 1 ? n - 1 : 1);
        block.target = static_cast<float>(v * (m + 0.5));
        break;
    }
    case Kind::UnreachableTarget: {
        for (int i = 0; i < n; ++i) {
            items[i] = priceFromCents(rng.range(10000, 100000));
        }
        const float smallest = sumsOf(block, n).smallestPositive;
        block.target = rng.percent(50) ? smallest * 0.5f : static_cast<float>(smallest - 0.01);
        break;
    }
    case Kind::OnesTwosAndTiny:
    case Kind::IntegersAndTiny:
    case Kind::IntegersAndHuge:
    case Kind::IntegersAndMicro: {
        const int lo = kind == Kind::IntegersAndMicro ? 10 : 1;
        const int hi = kind == Kind::OnesTwosAndTiny ? 2 : kind == Kind::IntegersAndMicro ? 100 : 20;
        for (int i = 0; i < n; ++i) {
            items[i] = static_cast<float>(rng.range(lo, hi));
        }
        const int outliers = kind == Kind::OnesTwosAndTiny ? rng.range(1, 3) : 1;
        placeOutliers(items, n, outliers, rng, [&] {
            switch (kind) {
            case Kind::IntegersAndHuge: return floatNear(1e20f, rng);
            case Kind::IntegersAndMicro:  // 1e-6..1e-5 or 1e-5..1e-4
                return static_cast<float>((rng.percent(50) ? 1e-6 : 1e-5) * (1.0 + 9.0 * rng.unit()));
            default: return floatNear(1e-30f, rng);
            }
        });
        double wholeSum = 0.0;  // of the integers alone: the huge item never fits
        for (int i = 0; i < n; ++i) {
            wholeSum += items[i] >= 1.0f && items[i] < 1e6f ? items[i] : 0.0f;
        }
        block.target = offGridTarget(wholeSum, 1.0, rng);
        break;
    }
    case Kind::RepeatedPrices: {
        // Multiples of 2.5 add exactly; the odd price does not, and moves
        // every total it is in off their grid.
        fillFromPool(items, n, rng.range(2, 5), rng,
                     [&] { return 2.5f * static_cast<float>(rng.range(1, 20)); });
        if (n > 0) {
            int cents;
            do {
                cents = rng.range(101, 4999);
            } while (cents % 250 == 0);
            items[rng.range(0, n - 1)] = priceFromCents(cents);
        }
        block.target = offGridTarget(sumsOf(block, n).positive, 2.5, rng);
        break;
    }
    case Kind::ThreeDistinctTenths:
        fillFromPool(items, n, n < 3 ? n : 3, rng,
                     [&] { return static_cast<float>(rng.range(1, 99) / 10.0); });
        block.target = offGridTarget(sumsOf(block, n).positive, 0.1, rng);
        break;
    case Kind::FourDistinctCents:
        // Below 2, so that the sums (and the tolerance) stay below the
        // half cent the target is off the grid.
        fillFromPool(items, n, n < 4 ? n : 4, rng, [&] { return priceFromCents(rng.range(1, 199)); });
        block.target = offGridTarget(sumsOf(block, n).positive, 0.01, rng);
        break;
    case Kind::TenthsMidTarget:
        for (int i = 0; i < n; ++i) {
            items[i] = static_cast<float>(rng.range(1, 7) / 10.0);
        }
        block.target = offGridTarget(sumsOf(block, n).positive, 0.1, rng);
        break;
    case Kind::DistinctCents:
        for (int i = 0; i < n; ++i) {
            bool repeated;
            do {
                items[i] = priceFromCents(rng.range(1, 199));
                repeated = false;
                for (int j = 0; j < i; ++j) {
                    repeated = repeated || items[j] == items[i];
                }
            } while (repeated);
        }
        block.target = offGridTarget(sumsOf(block, n).positive, 0.01, rng);
        break;
    case Kind::SignedTenths:
        for (int i = 0; i < n; ++i) {
            const float m = static_cast<float>(rng.range(1, 99) / 10.0);
            items[i] = rng.percent(40) ? -m : m;
        }
        block.target = offGridTarget(sumsOf(block, n).positive, 0.1, rng);
        break;
    case Kind::SignedIntegersAndMicro: {
        // Both signs: a word's running total goes down before it goes up.
        // The small item, with bits far below the integers', is added
        // without rounding while the magnitudes stay small enough, and is
        // rounded along the word's path beyond; a second one now and then.
        for (int i = 0; i < n; ++i) {
            const int m = rng.range(1, 100);
            items[i] = static_cast<float>(rng.percent(15) ? -m : m);
        }
        const int outliers = rng.percent(80) ? 1 : 2;
        placeOutliers(items, n, outliers, rng, [&] {
            const double m = (rng.percent(50) ? 1e-6 : 1e-5) * (1.0 + 9.0 * rng.unit());
            return static_cast<float>(rng.percent(20) ? -m : m);
        });
        block.target = offGridTarget(sumsOf(block, n).positive, 1.0, rng);
        break;
    }
    case Kind::SignedHalvesAndTiny: {
        // A small item whose last bit lies more than 53 bits below the sum
        // of the magnitudes: the additions round what is left of it, by an
        // amount that depends on the word's path down through the negative
        // items and up again, and no two words need agree on it.  A second
        // one now and then.  The target is a twentieth off the halves' grid.
        for (int i = 0; i < n; ++i) {
            const int m = rng.range(1, 200);
            items[i] = static_cast<float>(rng.percent(20) ? -m : m) * 0.5f;
        }
        const int outliers = rng.percent(85) ? 1 : 2;
        placeOutliers(items, n, outliers, rng, [&] {
            const double m = std::pow(10.0, -11.0 + 3.0 * rng.unit());
            return static_cast<float>(rng.percent(20) ? -m : m);
        });
        block.target = offGridTarget(sumsOf(block, n).positive, 0.1, rng);
        break;
    }
    case Kind::TenthsBesideHuge: {
        // Beside items near 1e20 the tenths round away in every total they
        // share, so the totals near the top are few, each reached by very
        // many words.  Huge items often equal; now and then a 2e9 that
        // still shows beside them, a subnormal and a 1e30 that never fits.
        // The target lies a little below the sum of two huge items, or of
        // three.
        for (int i = 0; i < n; ++i) {
            const float m = static_cast<float>(rng.range(1, 30) / 10.0);
            items[i] = rng.percent(10) ? -m : m;
        }
        float outlier[7];
        int outliers = 0;
        const int huge = rng.range(2, 4);
        // Near 1e20 a double's spacing is far above the tenths' sums; near
        // 1e16 to 1e18 it is a few units, so their sums cross some of its
        // rounding boundaries.
        const float scale = rng.percent(50) ? 1e20f : static_cast<float>(std::pow(10.0, rng.range(16, 19)));
        for (int i = 0; i < huge; ++i) {
            outlier[outliers++] = i > 0 && rng.percent(40) ? outlier[0] : floatNear(scale, rng);
        }
        if (rng.percent(50)) {
            outlier[outliers++] = floatNear(2.2e9f, rng);
        }
        if (rng.percent(40)) {
            outlier[outliers++] = floatFromBits(static_cast<uint32_t>(rng.range(1, 0x7FFFFF)));
        }
        if (rng.percent(40)) {
            outlier[outliers++] = floatNear(1e30f, rng);
        }
        outliers = outliers < n ? outliers : n;
        int next = 0;
        placeOutliers(items, n, outliers, rng, [&] { return outlier[next++]; });
        double top = outliers > 0 ? static_cast<double>(outlier[0]) : 1e20;
        top += outliers > 1 ? static_cast<double>(outlier[1]) : 0.0;
        if (huge > 2 && outliers > 2 && rng.percent(30)) {
            top += static_cast<double>(outlier[2]);
        }
        block.target = static_cast<float>(top * (1.0 - 0.003 * rng.unit()));
        break;
    }
    case Kind::HalvesPriceAndMicro: {
        // Several small items of different sizes among amounts on a grid:
        // the prices and the larger micro items add exactly but leave the
        // halves' sums sparse, the smallest ones round along each path, and
        // the bounds fall on the prices' own sums.  The target is a
        // twentieth off the halves' grid.
        for (int i = 0; i < n; ++i) {
            const int m = rng.range(1, 200);
            items[i] = static_cast<float>(rng.percent(20) ? -m : m) * 0.5f;
        }
        const int prices = rng.percent(70) ? 1 : 2;
        const int outliers = prices + rng.range(2, 4);
        int made = 0;
        placeOutliers(items, n, outliers, rng, [&] {
            if (made++ < prices) {
                return priceFromCents(rng.range(1001, 9999));
            }
            const double m = std::pow(10.0, -10.0 + 6.0 * rng.unit());
            return static_cast<float>(rng.percent(20) ? -m : m);
        });
        block.target = offGridTarget(sumsOf(block, n).positive, 0.1, rng);
        break;
    }
    case Kind::SignedFloatStep: {
        // A target one or two float steps off a total that the integers or
        // halves reach exactly: the remainders that matter are a few float
        // steps of the target, and which float a word's remainder rounds to
        // turns on what the path left of the small item (1e-11..1e-6), or
        // on an amount off the grid (4.2) that no addition rounds.
        const float unit = rng.percent(50) ? 1.0f : 0.5f;
        for (int i = 0; i < n; ++i) {
            const int m = rng.range(1, 200);
            items[i] = static_cast<float>(rng.percent(20) ? -m : m) * unit;
        }
        const int outliers = rng.percent(70) ? 1 : 2;
        placeOutliers(items, n, outliers, rng, [&] {
            if (rng.percent(25)) {
                return static_cast<float>(rng.range(1, 99) / 10.0);
            }
            const double m = std::pow(10.0, -11.0 + 5.0 * rng.unit());
            return static_cast<float>(rng.percent(20) ? -m : m);
        });
        double total = 0.0;  // exact: halves, and their magnitudes below 2^24
        for (int i = 0; i < n; ++i) {
            if (std::floor(items[i] * 2.0f) == items[i] * 2.0f && rng.percent(45)) {
                total += items[i];
            }
        }
        float target = static_cast<float>(total > 0.0 ? total : 1.0);
        const float away = rng.percent(60) ? INFINITY : 0.0f;
        for (int step = rng.range(1, 2); step > 0; --step) {
            target = std::nextafter(target, away);
        }
        block.target = target;
        break;
    }
    case Kind::Count: break;
    }
    return block;
}

// 33 hex words, items then target: the exact bits of a block, for replay.
inline std::string blockToHex(const ItemBlock &block)
{
    std::string out;
    char word[12];
    for (int i = 0; i < 33; ++i) {
        const float v = i < 32 ? block.items[i] : block.target;
        std::snprintf(word, sizeof word, "%s%08X", i == 0 ? "" : " ", static_cast<unsigned>(bitsOf(v)));
        out += word;
    }
    return out;
}

// Reads what blockToHex wrote (any separators); false unless 33 words.
inline bool blockFromHex(const char *text, ItemBlock *block)
{
    int count = 0;
    const char *p = text;
    while (*p && count < 33) {
        while (*p && !std::isxdigit(static_cast<unsigned char>(*p))) {
            ++p;
        }
        if (!*p) {
            break;
        }
        uint32_t bits = 0;
        int digits = 0;
        while (*p && std::isxdigit(static_cast<unsigned char>(*p)) && digits < 8) {
            const char c = *p++;
            bits = bits * 16 + static_cast<uint32_t>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
            ++digits;
        }
        const float v = floatFromBits(bits);
        if (count < 32) {
            block->items[count] = v;
        } else {
            block->target = v;
        }
        ++count;
    }
    return count == 33;
}

// The values as decimals, for a reader of a failure report.
inline std::string blockToText(const ItemBlock &block)
{
    std::string out = "items:";
    char word[32];
    int i = 0;
    for (; i < 32; ++i) {
        std::snprintf(word, sizeof word, " %.9g", static_cast<double>(block.items[i]));
        out += word;
        if (endsList(block.items[i])) {
            out += " (end)";
            break;
        }
    }
    std::snprintf(word, sizeof word, "  target: %.9g", static_cast<double>(block.target));
    out += word;
    return out;
}

}  // namespace input_kinds

#endif
