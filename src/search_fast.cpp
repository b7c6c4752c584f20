// The fast search: the same best list as the plain walk, found by a handful
// of pruned depth-first queries instead of a visit to every word.
//
// Why this is possible.  While no remainder is a NaN, slot 0's stored
// remainder when a word w comes up is float(M(w)), where M(w) is the smallest
// of the target and the remainders of all earlier words that pass the size
// and total tests.  (An acceptance with r <= M stores float(r) = float(M'); an
// acceptance with M < r <= float(M) and a rejection with float(M) < r < M both
// leave float(M') = float(M), by monotonicity of rounding.)  So whether w is
// accepted depends only on that running minimum, not on the history of the
// list, and the acceptances can be located by queries of the form "next /
// previous word with count in range and total in a range".
//
// Word order.  Sorted values put -inf items at the lowest positions and +inf
// items at the highest.  All words without a +inf bit come first; among them a
// word with a -inf bit has total -inf and remainder +inf: it passes the total
// test but is never accepted and never lowers the minimum.  So the walk over
// those words is the walk over the finite items alone (the "finite region").
// After it, only words holding both infinities pass the total test (their
// total is NaN); each of them is accepted, and five NaN remainders end the
// walk, so that tail is simulated literally.
//
// Totals.  When every finite item is a multiple of 2^e and the sum of their
// magnitudes stays below 2^(52+e), every partial sum is exact in double, so
// a total does not depend on the order of the additions and the search can
// carry it as it goes.  Otherwise the search bounds the exact sum with a
// margin that covers every rounding and forms the literal total (increasing
// positions, each addition rounded) at the leaves.
//
// Dense sums.  With many items of small, varied amounts (one decimal up to
// 100, say) nearly every high part can reach the narrow total range a query
// wants, so each query visits most of them.  Two things keep that cheap: the
// sorted low totals carry a bucket index (a search takes a few steps), and
// the search from the end makes one pass that lists the largest few fitting
// totals with the first word and the last five words of each, which then
// answers its later "largest total before v" and "first / last word with
// this total" questions without another pass whenever the list covers them.
// The sorted low totals are stored in rank order, so a search reads one
// array; and when only some low counts are allowed, the pass walks down the
// few low words above the list's cut-off instead of searching each count.  Most
// high parts end at the first look (no low total puts them between the
// list's cut-off and the ceiling); that look is made in the recursion itself,
// one level above the table nodes, so it costs neither a call nor the table
// level's frame.
#include "selection.h"
#include "search/count_vectors.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <limits>

#if defined(__GNUC__) || defined(__clang__)
#define NOINLINE __attribute__((noinline))
#elif defined(_MSC_VER)
#define NOINLINE __declspec(noinline)
#else
#define NOINLINE
#endif

namespace subsetpick_detail {

namespace {

// Up to this many items the plain walk (at most 2^n words of n bit tests) is
// cheaper than setting up the queries.
// (The three sizes can be lowered at build time so that tests reach the
// table code with inputs small enough for the plain walk to check.)
#ifndef SUBSETPICK_FAST_WALK_ITEMS
#define SUBSETPICK_FAST_WALK_ITEMS 8
#endif
constexpr int32_t kPlainWalkItems = SUBSETPICK_FAST_WALK_ITEMS;

// ---- ordered view of doubles, for threshold searches -----------------------

uint64_t orderedKey(double d)
{
    uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    return (b >> 63) != 0 ? ~b : (b | 0x8000000000000000ull);
}

double fromOrderedKey(uint64_t k)
{
    const uint64_t b = (k >> 63) != 0 ? (k & 0x7FFFFFFFFFFFFFFFull) : ~k;
    double d;
    std::memcpy(&d, &b, sizeof d);
    return d;
}

// Smallest total t (a double) with  target - t <= bound.  target - t does not
// increase as t grows, so this is a threshold; +inf when no finite t works.
double lowestTotalFor(double target, double bound)
{
    uint64_t lo = orderedKey(-DBL_MAX);
    uint64_t hi = orderedKey(DBL_MAX);
    if (!(target - DBL_MAX <= bound)) {
        return INFINITY;
    }
    if (target - (-DBL_MAX) <= bound) {
        return -INFINITY;
    }
    // invariant: fails at lo, holds at hi
    while (hi - lo > 1) {
        const uint64_t mid = lo + (hi - lo) / 2;
        if (target - fromOrderedKey(mid) <= bound) {
            hi = mid;
        } else {
            lo = mid;
        }
    }
    return fromOrderedKey(hi);
}

// Largest double d with float(d) <= limit (limit a float value, finite).
double largestRoundingTo(float limit)
{
    uint64_t lo = orderedKey(static_cast<double>(limit));  // holds
    uint64_t hi = orderedKey(DBL_MAX);
    if (static_cast<double>(static_cast<float>(DBL_MAX)) <= static_cast<double>(limit)) {
        return DBL_MAX;
    }
    while (hi - lo > 1) {
        const uint64_t mid = lo + (hi - lo) / 2;
        if (static_cast<float>(fromOrderedKey(mid)) <= limit) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    return fromOrderedKey(lo);
}

int32_t highestBit(uint32_t x)  // x != 0
{
#if defined(__GNUC__) || defined(__clang__)
    return 31 - __builtin_clz(x);
#else
    int32_t b = 0;
    while (x >>= 1) {
        ++b;
    }
    return b;
#endif
}

int32_t bitCount(uint32_t x)
{
#if defined(__GNUC__) || defined(__clang__)
    return __builtin_popcount(x);
#else
    int32_t c = 0;
    for (; x != 0; x &= x - 1) {
        ++c;
    }
    return c;
#endif
}

double roundedToFloat(double d) { return static_cast<double>(static_cast<float>(d)); }

// Exponent of the lowest set bit of a finite non-zero value.
int lowestBitExponent(double d)
{
    int ex = 0;
    const double frac = std::frexp(std::fabs(d), &ex);  // d = frac * 2^ex, frac in [0.5, 1)
    uint64_t mant = static_cast<uint64_t>(std::ldexp(frac, 53));
    int tz = 0;
    while ((mant & 1u) == 0) {
        mant >>= 1;
        ++tz;
    }
    return ex - 53 + tz;
}

// ---- the finite region --------------------------------------------------------

constexpr int32_t kMaxPrefix = kMaxItems + 1;
constexpr int32_t kMinLevels = 6;  // 2^5 < 33 <= 2^6

// The lowest positions are enumerated once and kept sorted by their running
// total, so that a node whose open bits are exactly those positions is
// answered by binary search instead of 2^kLowBits leaves.  12 bits cost
// 32 KiB of totals and 16 KiB of orderings: the whole search stays well
// inside a 64 KiB stack.
#ifndef SUBSETPICK_FAST_LOW_BITS
#define SUBSETPICK_FAST_LOW_BITS 12
#endif
constexpr int32_t kLowBits = SUBSETPICK_FAST_LOW_BITS;
constexpr int32_t kLowWords = 1 << kLowBits;
// Below this many finite items the pruned search alone is quick, and
// sorting the tables would cost more than it saves.
#ifndef SUBSETPICK_FAST_TABLE_ITEMS
#define SUBSETPICK_FAST_TABLE_ITEMS 20
#endif
constexpr int32_t kLowTableItems = SUBSETPICK_FAST_TABLE_ITEMS;

// At a table node, up to this many neighbouring entries of the list sorted
// by total are tested one by one before the searches per count are used.
constexpr int32_t kDirectScan = 16;

// Buckets over the range of the low running totals: most searches of the
// whole sorted list then take a few steps instead of kLowBits.
#ifndef SUBSETPICK_FAST_BUCKETS
#define SUBSETPICK_FAST_BUCKETS 1024
#endif
constexpr int32_t kBuckets = SUBSETPICK_FAST_BUCKETS;

// Nodes the forward search for an early stop may visit before the search
// from the end is tried instead (a few milliseconds).
#ifndef SUBSETPICK_FAST_EARLY_BUDGET
#define SUBSETPICK_FAST_EARLY_BUDGET 20000
#endif
constexpr int64_t kEarlyStopBudget = SUBSETPICK_FAST_EARLY_BUDGET;

// Up to this many count vectors (runs of equal values) a query looks at
// each vector instead of searching the words: one pass costs about as much
// as setting up the low tables.
#ifndef SUBSETPICK_FAST_VECTOR_LIMIT
#define SUBSETPICK_FAST_VECTOR_LIMIT 262144
#endif
constexpr int64_t kVectorLimit = SUBSETPICK_FAST_VECTOR_LIMIT;

struct LowTables {
    int32_t bits;                  // 0: no tables
    // The running totals themselves in sorted order, so that a search
    // reads one array instead of going through the word at each rank.
    double sorted[kLowWords];      // running total of the low word at each rank
    uint16_t byTotal[kLowWords];   // all low words, by running total (rank -> word)
    uint16_t byCount[kLowWords];   // ranks, by item count of their word, then rank
    int32_t countStart[kLowBits + 2];
    // Exact path only: bucketStart[b] is the first rank in byTotal whose
    // running total is not below bucketLow + b * bucketWidth.  A search
    // starts from the bucket of its key and checks the two ends it relies
    // on, so a bucket computed with rounding only costs a full search.
    double bucketLow;
    double bucketWidth;  // 0: no buckets
    double bucketScale;  // 1 / bucketWidth: a bucket is found by a product
    uint16_t bucketStart[kBuckets + 1];
};

struct FiniteItems {
    int32_t count;          // finite items, positions 0..count-1 of this view
    double value[kMaxItems];
    double prefix[kMaxPrefix];                // prefix[j] = value[0] + ... + value[j-1]
    double prefixMin[kMinLevels][kMaxPrefix];  // [l][i] = min prefix[i .. i + 2^l - 1]
    const LowTables *low;
    int32_t minCount;
    int32_t maxCount;
    bool exact;     // every subset sum is exact in double
    bool nonNegative;  // no negative item: the prefix sums never decrease
    double step;    // exact path: every total is a multiple of this
    double span;    // exact path: every total lies in [-span, span]
    double margin;  // bound on |literal total - computed bound| otherwise
    uint32_t fullWord;
    double target;
};

// Items at the top of the finite view that no fitting word can hold: with N
// the running total of every negative item (no subset's running total is
// below it, since each addition is monotone), a positive item x with
// N + x above the target puts every word holding it, or a larger item,
// above the target too.  Those words are rejected at the total test, so the
// view can end below them.  Returns the view's new count.
int32_t fittingCount(const ItemList &list, int32_t first, int32_t count)
{
    const double target = static_cast<double>(list.target);
    double negatives = 0.0;
    for (int32_t k = 0; k < count && list.values[first + k] < 0.0f; ++k) {
        negatives += static_cast<double>(list.values[first + k]);
    }
    while (count > 0) {
        const double top = static_cast<double>(list.values[first + count - 1]);
        if (!(top > 0.0) || !(negatives + top > target)) {
            break;
        }
        --count;
    }
    return count;
}

constexpr int32_t kMaxAbsorbed = 4;

// The lowest items of the view that vanish in every total they share with
// another item: each running total s of a subset of them gives s + x == x
// for every other item x, so a word's literal total is that of its other
// items; and for the words of those items alone, target - s == target and
// s > target exactly when 0 > target, so they meet the tests, and store the
// remainder, of an empty total.  Checked literally, sum by sum, so the
// search can treat them as zeros (a stray 1e-30 among integers keeps the
// totals exact).  The other items must not be negative, so that the view
// stays ascending.  Returns how many of the lowest items vanish.
int32_t absorbedCount(const ItemList &list, int32_t first, int32_t count)
{
    const double target = static_cast<double>(list.target);
    for (int32_t a = std::min(kMaxAbsorbed, count - 1); a > 0; --a) {
        if (!(static_cast<double>(list.values[first + a]) > 0.0)) {
            continue;
        }
        bool vanish = true;
        for (uint32_t w = 1; vanish && w < (1u << a); ++w) {
            double s = 0.0;
            for (int32_t k = 0; k < a; ++k) {
                if ((w >> k) & 1u) {
                    s += static_cast<double>(list.values[first + k]);
                }
            }
            vanish = (target - s) == (target - 0.0) && (s > target) == (0.0 > target);
            for (int32_t k = a; vanish && k < count; ++k) {
                const double x = static_cast<double>(list.values[first + k]);
                vanish = s + x == x;
            }
        }
        if (vanish) {
            return a;
        }
    }
    return 0;
}

// The view of positions first..first+count-1, its lowest `absorbed` items
// taken as zeros.
void prepareFiniteItems(const ItemList &list, int32_t first, int32_t count, int32_t absorbed,
                        FiniteItems *fi)
{
    fi->count = count;
    fi->minCount = list.minCount;
    fi->maxCount = list.maxCount;
    fi->target = static_cast<double>(list.target);
    fi->fullWord = count == 32 ? 0xFFFFFFFFu : ((1u << count) - 1u);
    double magnitude = 0.0;
    int lowest = 100000;
    fi->prefix[0] = 0.0;
    for (int32_t k = 0; k < count; ++k) {
        const double v = k < absorbed ? 0.0 : static_cast<double>(list.values[first + k]);
        fi->value[k] = v;
        fi->prefix[k + 1] = fi->prefix[k] + v;
        magnitude += std::fabs(v);
        if (v != 0.0) {
            const int e = lowestBitExponent(v);
            lowest = e < lowest ? e : lowest;
        }
    }
    for (int32_t i = 0; i <= count; ++i) {
        fi->prefixMin[0][i] = fi->prefix[i];
    }
    for (int32_t l = 1; l < kMinLevels; ++l) {
        const int32_t half = 1 << (l - 1);
        for (int32_t i = 0; i + (1 << l) <= count + 1; ++i) {
            fi->prefixMin[l][i] = std::min(fi->prefixMin[l - 1][i], fi->prefixMin[l - 1][i + half]);
        }
    }
    fi->low = nullptr;
    fi->nonNegative = count == 0 || !(fi->value[0] < 0.0);  // values ascending
    // Partial sums are multiples of 2^lowest bounded by the magnitude sum;
    // below 2^(51+lowest) each fits the 53-bit significand, and so does the
    // difference of two of them (a total range's end minus the chosen sum),
    // with a bit to spare for the rounding of `magnitude` itself.
    fi->exact = count == 0 || magnitude < std::ldexp(1.0, 51 + lowest);
    // Sequential summation of at most 32 terms errs by less than
    // 31 * 2^-53 * magnitude; the bounds below (prefix sums, a differences of
    // them, the running sum of the chosen items) by a few times that.  2^-40
    // leaves room to spare and costs nothing measurable in pruning.
    fi->margin = fi->exact ? 0.0 : std::ldexp(magnitude, -40);
    // On the exact path every total is a multiple of the items' greatest
    // common divisor: a total range that holds no multiple is empty at once,
    // and a largest total that reaches the last multiple below the target
    // cannot be beaten.  (Integers against a target of n + 0.5, even amounts
    // against an odd target.)
    fi->step = 0.0;
    fi->span = magnitude;
    if (fi->exact && count > 0) {
        const double unit = std::ldexp(1.0, lowest);
        uint64_t divisor = 0;
        for (int32_t k = 0; k < count; ++k) {
            uint64_t q = static_cast<uint64_t>(std::fabs(fi->value[k]) / unit);  // exact: < 2^52
            while (q != 0) {
                const uint64_t t = divisor % q;
                divisor = q;
                q = t;
            }
        }
        fi->step = static_cast<double>(divisor) * unit;  // exact: divisor < 2^52
    }
}

double prefixMinimum(const FiniteItems &fi, int32_t i, int32_t j)
{
    // Adding a value that is not negative never lowers a rounded sum.
    if (fi.nonNegative) {
        return fi.prefix[i];
    }
    const uint32_t length = static_cast<uint32_t>(j - i + 1);
    const int32_t l = highestBit(length);
    return std::min(fi.prefixMin[l][i], fi.prefixMin[l][j - (1 << l) + 1]);
}

void buildLowTables(const FiniteItems &fi, LowTables *t)
{
    t->bits = 0;
    if (fi.count < kLowTableItems) {
        return;
    }
    const int32_t bits = kLowBits;
    const int32_t words = 1 << bits;
    // Word w's running total is that of w without its top bit plus the top
    // item: the additions of the walk, in the walk's order.
    // (`sorted` holds them by word until the permutation below.)
    double *running = t->sorted;
    running[0] = 0.0;
    for (int32_t w = 1; w < words; ++w) {
        const int32_t top = highestBit(static_cast<uint32_t>(w));
        running[w] = running[w & ~(1 << top)] + fi.value[top];
    }
    for (int32_t w = 0; w < words; ++w) {
        t->byTotal[w] = static_cast<uint16_t>(w);
    }
    std::sort(t->byTotal, t->byTotal + words,
              [running](uint16_t a, uint16_t b) {
                  // Equal totals by word: a stretch of one total starts with
                  // its smallest word (the list of top totals relies on it).
                  return running[a] < running[b] || (running[a] == running[b] && a < b);
              });
    // Permute the totals into rank order in place, cycle by cycle: the new
    // sorted[r] is the old running[byTotal[r]].  byCount marks the ranks
    // done until it is filled below.
    for (int32_t r = 0; r < words; ++r) {
        t->byCount[r] = 0;
    }
    for (int32_t s = 0; s < words; ++s) {
        if (t->byCount[s] != 0) {
            continue;
        }
        const double first = running[s];
        int32_t j = s;
        for (;;) {
            t->byCount[j] = 1;
            const int32_t from = t->byTotal[j];
            if (from == s) {
                running[j] = first;
                break;
            }
            running[j] = running[from];
            j = from;
        }
    }
    int32_t start[kLowBits + 2] = {};
    for (int32_t w = 0; w < words; ++w) {
        ++start[bitCount(static_cast<uint32_t>(w)) + 1];
    }
    for (int32_t j = 1; j <= bits + 1; ++j) {
        start[j] += start[j - 1];
    }
    for (int32_t j = 0; j <= bits + 1; ++j) {
        t->countStart[j] = start[j];
    }
    // Stable distribution of the sorted order keeps each count group sorted.
    for (int32_t i = 0; i < words; ++i) {
        const uint16_t w = t->byTotal[i];
        t->byCount[start[bitCount(w)]++] = static_cast<uint16_t>(i);
    }
    t->bits = bits;
    t->bucketWidth = 0.0;
    if (fi.exact) {
        const double lowest = t->sorted[0];
        const double width = (t->sorted[words - 1] - lowest) / kBuckets;
        if (width > 0.0 && std::isfinite(width)) {
            int32_t i = 0;
            for (int32_t b = 0; b < kBuckets; ++b) {
                const double edge = lowest + b * width;
                while (i < words && t->sorted[i] < edge) {
                    ++i;
                }
                t->bucketStart[b] = static_cast<uint16_t>(i);
            }
            t->bucketStart[kBuckets] = static_cast<uint16_t>(words);
            t->bucketLow = lowest;
            t->bucketWidth = width;
            t->bucketScale = 1.0 / width;
        }
    }
}

// The multiples of fi.step in [low, high] (exact path): the range is narrowed
// to its first and last multiple; false when it holds none.
bool snapToSteps(const FiniteItems &fi, double *low, double *high)
{
    if (!fi.exact || fi.step == 0.0) {
        return *low <= *high;
    }
    const double limit = fi.span + fi.step;
    const double lo = std::fmax(*low, -limit);
    const double hi = std::fmin(*high, limit);
    if (!(lo <= hi)) {
        return false;
    }
    // |k| * step <= limit < 2^53 * 2^lowest, so every k * step is exact.
    int64_t k = static_cast<int64_t>(std::ceil(lo / fi.step));
    while (static_cast<double>(k) * fi.step < lo) {
        ++k;
    }
    while (static_cast<double>(k - 1) * fi.step >= lo) {
        --k;
    }
    int64_t m = static_cast<int64_t>(std::floor(hi / fi.step));
    while (static_cast<double>(m) * fi.step > hi) {
        --m;
    }
    while (static_cast<double>(m + 1) * fi.step <= hi) {
        ++m;
    }
    if (k > m) {
        return false;
    }
    *low = std::fmax(*low, static_cast<double>(k) * fi.step);
    *high = std::fmin(*high, static_cast<double>(m) * fi.step);
    return true;
}

double literalTotal(const FiniteItems &fi, uint32_t word)
{
    double total = 0.0;
    for (int32_t k = 0; k < fi.count; ++k) {
        if ((word >> k) & 1u) {
            total += fi.value[k];
        }
    }
    return total;
}

// Depth-first search over the bits of the finite view, highest position
// first.  Visiting "clear" before "set" meets words in increasing order;
// "set" before "clear" in decreasing order.
struct RangeQuery {
    const FiniteItems *fi;
    uint32_t lo, hi;          // word range, inclusive
    double lowTotal, highTotal;  // wanted literal total range, inclusive
    bool forward;
    uint32_t found;
    int64_t *budget;  // nodes the query may still visit; null: no limit
    bool outOfBudget;
};

// Bounds of the totals reachable below a node: bits k..0 still open, `chosen`
// items with sum `sum` already set above.  False when the count cannot be met.
inline bool nodeBounds(const FiniteItems &fi, int32_t k, int32_t chosen, double sum, double *low,
                       double *high)
{
    const int32_t open = k + 1;
    int32_t jlo = fi.minCount - chosen;
    jlo = jlo < 0 ? 0 : jlo;
    int32_t jhi = fi.maxCount - chosen;
    jhi = jhi > open ? open : jhi;
    if (jlo > jhi) {
        return false;
    }
    // j open items: their sum lies between the j smallest (prefix[j]) and
    // the j largest (prefix[open] - prefix[open - j]).
    *low = sum + prefixMinimum(fi, jlo, jhi) - fi.margin;
    *high = sum + (fi.prefix[open] - prefixMinimum(fi, open - jhi, open - jlo)) + fi.margin;
    return true;
}

// A node whose open bits are exactly the low-table positions: the chosen
// high items are fixed, and the word's literal total is the running total
// of its low part followed by the high items' additions, a non-decreasing
// function of that running total (each rounded addition is monotone).  So
// the low words giving a total in a range form one stretch of each sorted
// ordering.
struct HighPart {
    bool exact;
    double sum;  // exact path: the high items' sum (exact)
    int32_t count;
    double value[kMaxItems];  // inexact path: the high items, ascending

    HighPart(const FiniteItems &fi, uint32_t word, int32_t lowBits, double highSum)
        : exact(fi.exact), sum(highSum), count(0)
    {
        if (!exact) {
            for (int32_t k = lowBits; k < fi.count; ++k) {
                if ((word >> k) & 1u) {
                    value[count++] = fi.value[k];
                }
            }
        }
    }

    double total(double lowRunning) const
    {
        if (exact) {
            return lowRunning + sum;
        }
        double t = lowRunning;
        for (int32_t i = 0; i < count; ++i) {
            t += value[i];
        }
        return t;
    }
};

// A stretch of ranks to search: the sorted list itself (ranks null) or the
// list of one item count (ranks = byCount).  Index i of it is rank
// rank(i), with total sorted[rank(i)] and word byTotal[rank(i)].
struct Ordering {
    const LowTables *t;
    const uint16_t *ranks;

    int32_t rank(int32_t i) const { return ranks == nullptr ? i : ranks[i]; }
    double total(int32_t i) const { return t->sorted[rank(i)]; }
    uint32_t word(int32_t i) const { return t->byTotal[rank(i)]; }
};

// First rank of the whole sorted list whose running total is not below `key`
// (strict: above it), on the exact path with buckets.
inline int32_t bucketedRank(const LowTables &t, double key, bool strict)
{
    const double *sorted = t.sorted;
    const int32_t words = 1 << t.bits;
    const double x = (key - t.bucketLow) * t.bucketScale;
    const int32_t b = x >= 0.0 ? (x < kBuckets ? static_cast<int32_t>(x) : kBuckets - 1) : 0;
    int32_t lo = t.bucketStart[b];
    int32_t hi = t.bucketStart[b + 1];
    // The first rank passing the test lies in [lo, hi] when rank
    // lo - 1 fails it and rank hi passes it; else search it all.
    // (Which bucket a rounded product picks only matters for speed.)
    const bool below = lo == 0 || !(strict ? sorted[lo - 1] > key : sorted[lo - 1] >= key);
    const bool above = hi == words || (strict ? sorted[hi] > key : sorted[hi] >= key);
    if (!below || !above) {
        lo = 0;
        hi = words;
    }
    while (lo < hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        const bool pass = strict ? sorted[mid] > key : sorted[mid] >= key;
        lo = pass ? lo : mid + 1;
        hi = pass ? mid : hi;
    }
    return lo;
}

// First index in [from, to) of `ord` whose total is not below `limit`
// (strict: above it).
// (The search is the hot loop of the whole routine: written without a
// data-dependent branch.  On the exact path total = low + sum exactly, and
// the limit, a multiple of the items' divisor like every total, minus the sum
// is exact too, so the low running total is compared with it directly.)
int32_t firstReaching(const Ordering &ord, int32_t from, int32_t to, const HighPart &hp,
                      double limit, bool strict)
{
    const LowTables &t = *ord.t;
    int32_t base = from;
    int32_t n = to - from;
    if (n <= 0) {
        return from;
    }
    if (hp.exact) {
        const double key = limit - hp.sum;
        if (ord.ranks == nullptr) {
            const double *sorted = t.sorted;
            if (t.bucketWidth > 0.0) {
                // The answer over the whole list, clamped to [from, to]: the
                // list is sorted, so that is the answer over the stretch.
                const int32_t lo = bucketedRank(t, key, strict);
                return lo < from ? from : (lo > to ? to : lo);
            }
            if (strict) {
                while (n > 1) {
                    const int32_t half = n / 2;
                    base = sorted[base + half - 1] > key ? base : base + half;
                    n -= half;
                }
                return base + (sorted[base] > key ? 0 : 1);
            }
            while (n > 1) {
                const int32_t half = n / 2;
                base = sorted[base + half - 1] >= key ? base : base + half;
                n -= half;
            }
            return base + (sorted[base] >= key ? 0 : 1);
        }
        const double *sorted = t.sorted;
        const uint16_t *ranks = ord.ranks;
        if (strict) {
            while (n > 1) {
                const int32_t half = n / 2;
                base = sorted[ranks[base + half - 1]] > key ? base : base + half;
                n -= half;
            }
            return base + (sorted[ranks[base]] > key ? 0 : 1);
        }
        while (n > 1) {
            const int32_t half = n / 2;
            base = sorted[ranks[base + half - 1]] >= key ? base : base + half;
            n -= half;
        }
        return base + (sorted[ranks[base]] >= key ? 0 : 1);
    }
    while (n > 1) {
        const int32_t half = n / 2;
        const double total = hp.total(ord.total(base + half - 1));
        base = (strict ? total > limit : total >= limit) ? base : base + half;
        n -= half;
    }
    const double total = hp.total(ord.total(base));
    return base + ((strict ? total > limit : total >= limit) ? 0 : 1);
}

// The stretches of the orderings to look at for low counts jlo..jhi: the
// whole sorted list when every count is allowed, else one group per count.
template <typename Visit>
void forEachStretch(const LowTables &t, int32_t jlo, int32_t jhi, Visit visit)
{
    if (jlo == 0 && jhi == t.bits) {
        visit(Ordering{&t, nullptr}, 0, 1 << t.bits);
        return;
    }
    for (int32_t j = jlo; j <= jhi; ++j) {
        visit(Ordering{&t, t.byCount}, t.countStart[j], t.countStart[j + 1]);
    }
}

void openCounts(const FiniteItems &fi, int32_t open, int32_t chosen, int32_t *jlo, int32_t *jhi)
{
    *jlo = std::max(0, fi.minCount - chosen);
    *jhi = std::min(open, fi.maxCount - chosen);
}

// The table level of rangeSearch, out of line so that the recursion's frames
// stay small (HighPart alone is 300 bytes).
NOINLINE bool rangeAtTable(RangeQuery &q, const LowTables &table, uint32_t word, int32_t chosen,
                           double sum)
{
    const FiniteItems &fi = *q.fi;
    const LowTables *t = &table;
    const int32_t k = t->bits - 1;
    int32_t jlo, jhi;
    openCounts(fi, k + 1, chosen, &jlo, &jhi);
    const HighPart hp(fi, word, t->bits, sum);
    // One search of the whole sorted list first: for a narrow total
    // range most nodes have no low word in it at all, whatever the count.
    const int32_t words = 1 << t->bits;
    const Ordering all{t, nullptr};
    const int32_t any = firstReaching(all, 0, words, hp, q.lowTotal, false);
    if (any == words || hp.total(t->sorted[any]) > q.highTotal) {
        return false;
    }
    bool have = false;
    uint32_t bestLow = 0;
    // On dense sums the wanted range holds a few low words of the whole
    // sorted list: looking at them one by one (count test included) gives
    // the same answer as one search per allowed count, for much less.
    const int32_t last = firstReaching(all, any, words, hp, q.highTotal, true);
    if (last - any <= kDirectScan) {
        for (int32_t i = any; i < last; ++i) {
            const uint32_t w = t->byTotal[i];
            const int32_t c = bitCount(w);
            if (c >= jlo && c <= jhi && (!have || (q.forward ? w < bestLow : w > bestLow))) {
                bestLow = w;
                have = true;
            }
        }
        if (have) {
            q.found = word | bestLow;
        }
        return have;
    }
    forEachStretch(*t, jlo, jhi, [&](const Ordering &order, int32_t from, int32_t to) {
        const int32_t i0 = firstReaching(order, from, to, hp, q.lowTotal, false);
        const int32_t i1 = firstReaching(order, i0, to, hp, q.highTotal, true);
        for (int32_t i = i0; i < i1; ++i) {
            const uint32_t w = order.word(i);
            if (!have || (q.forward ? w < bestLow : w > bestLow)) {
                bestLow = w;
                have = true;
            }
        }
    });
    if (have) {
        q.found = word | bestLow;
    }
    return have;
}

bool rangeSearch(RangeQuery &q, int32_t k, uint32_t word, int32_t chosen, double sum, bool tightLo,
                 bool tightHi)
{
    const FiniteItems &fi = *q.fi;
    if (q.budget != nullptr && --*q.budget < 0) {
        q.outOfBudget = true;
        return true;  // unwinds at once; findWord reports it
    }
    if (k < 0) {
        if (chosen < fi.minCount || chosen > fi.maxCount) {
            return false;
        }
        const double total = fi.exact ? sum : literalTotal(fi, word);
        if (total >= q.lowTotal && total <= q.highTotal) {
            q.found = word;
            return true;
        }
        return false;
    }
    double low, high;
    if (!nodeBounds(fi, k, chosen, sum, &low, &high) || high < q.lowTotal || low > q.highTotal) {
        return false;
    }
    const LowTables *t = fi.low;
    if (t != nullptr && k == t->bits - 1 && !tightLo && !tightHi) {
        return rangeAtTable(q, *t, word, chosen, sum);
    }
    const uint32_t loBit = (q.lo >> k) & 1u;
    const uint32_t hiBit = (q.hi >> k) & 1u;
    for (int pass = 0; pass < 2; ++pass) {
        const uint32_t bit = q.forward ? static_cast<uint32_t>(pass) : static_cast<uint32_t>(1 - pass);
        if ((tightLo && bit < loBit) || (tightHi && bit > hiBit)) {
            continue;
        }
        const bool found =
            bit != 0 ? rangeSearch(q, k - 1, word | (1u << k), chosen + 1, sum + fi.value[k],
                                   tightLo && bit == loBit, tightHi && bit == hiBit)
                     : rangeSearch(q, k - 1, word, chosen, sum, tightLo && bit == loBit,
                                   tightHi && bit == hiBit);
        if (found) {
            return true;
        }
    }
    return false;
}

// First (forward) or last word in [lo, hi] whose count is in range and whose
// literal total lies in [lowTotal, highTotal].
// With a budget, a query that runs out of it returns false and sets
// *outOfBudget.
bool findWord(const FiniteItems &fi, uint32_t lo, uint32_t hi, double lowTotal, double highTotal,
              bool forward, uint32_t *word, int64_t *budget = nullptr, bool *outOfBudget = nullptr)
{
    if (fi.count == 0 || lo > hi || !(lowTotal <= highTotal) ||
        !snapToSteps(fi, &lowTotal, &highTotal)) {
        return false;
    }
    RangeQuery q{&fi, lo, hi, lowTotal, highTotal, forward, 0, budget, false};
    if (!rangeSearch(q, fi.count - 1, 0, 0, 0.0, true, true)) {
        return false;
    }
    if (q.outOfBudget) {
        *outOfBudget = true;
        return false;
    }
    *word = q.found;
    return true;
}

// Largest literal total not above the target among words in [1, hi] with
// count in range: that word's remainder is the smallest.
struct MaxQuery {
    const FiniteItems *fi;
    uint32_t hi;
    bool haveBest;
    double best;
    double ceiling;  // no total can exceed this and still fit: reaching it ends the search
};

// The table level of maxSearch, out of line like rangeAtTable.
NOINLINE void maxAtTable(MaxQuery &q, const LowTables &table, uint32_t word, int32_t chosen,
                         double sum)
{
    const FiniteItems &fi = *q.fi;
    const LowTables *t = &table;
    const int32_t k = t->bits - 1;
    int32_t jlo, jhi;
    openCounts(fi, k + 1, chosen, &jlo, &jhi);
    const HighPart hp(fi, word, t->bits, sum);
    // The largest fitting total of any count bounds those of the
    // allowed counts.
    const int32_t words = 1 << t->bits;
    const Ordering all{t, nullptr};
    const int32_t any = firstReaching(all, 0, words, hp, q.ceiling, true);
    if (any == 0 || (q.haveBest && hp.total(t->sorted[any - 1]) <= q.best)) {
        return;
    }
    // Going down the sorted list from the largest fitting total, the first
    // low word of an allowed count has the largest fitting total of those
    // counts; a total not above the best so far ends the look.
    for (int32_t i = any - 1; i >= 0 && i >= any - kDirectScan; --i) {
        const uint32_t w = t->byTotal[i];
        const int32_t c = bitCount(w);
        const double total = hp.total(t->sorted[i]);
        if (q.haveBest && total <= q.best) {
            return;
        }
        if (c >= jlo && c <= jhi) {
            q.best = total;
            q.haveBest = true;
            return;
        }
        if (i == 0) {
            return;
        }
    }
    forEachStretch(*t, jlo, jhi, [&](const Ordering &order, int32_t from, int32_t to) {
        const int32_t i1 = firstReaching(order, from, to, hp, q.ceiling, true);
        if (i1 > from) {
            const double total = hp.total(order.total(i1 - 1));
            if (!q.haveBest || total > q.best) {
                q.best = total;
                q.haveBest = true;
            }
        }
    });
}

void maxSearch(MaxQuery &q, int32_t k, uint32_t word, int32_t chosen, double sum, bool tightHi)
{
    const FiniteItems &fi = *q.fi;
    if (k < 0) {
        if (chosen < fi.minCount || chosen > fi.maxCount) {
            return;
        }
        const double total = fi.exact ? sum : literalTotal(fi, word);
        if (total <= fi.target && (!q.haveBest || total > q.best)) {
            q.best = total;
            q.haveBest = true;
        }
        return;
    }
    double low, high;
    if (!nodeBounds(fi, k, chosen, sum, &low, &high) || low > fi.target ||
        (q.haveBest && (high <= q.best || q.best >= q.ceiling))) {
        return;
    }
    const LowTables *t = fi.low;
    if (t != nullptr && k == t->bits - 1 && !tightHi) {
        maxAtTable(q, *t, word, chosen, sum);
        return;
    }
    const uint32_t hiBit = (q.hi >> k) & 1u;
    // Larger totals first: good bounds early.
    if (!tightHi || hiBit != 0) {
        maxSearch(q, k - 1, word | (1u << k), chosen + 1, sum + fi.value[k], tightHi);
    }
    maxSearch(q, k - 1, word, chosen, sum, tightHi && hiBit == 0);
}

bool largestTotalUpTo(const FiniteItems &fi, uint32_t hi, double *total)
{
    if (fi.count == 0 || hi == 0) {
        return false;
    }
    double floorTotal = -INFINITY;
    double ceiling = fi.target;
    if (!snapToSteps(fi, &floorTotal, &ceiling)) {
        return false;
    }
    MaxQuery q{&fi, hi, false, 0.0, ceiling};
    maxSearch(q, fi.count - 1, 0, 0, 0.0, true);
    *total = q.best;
    return q.haveBest;
}

// The largest few distinct fitting totals over all words, each with the
// smallest word and the last few words that reach it.  The search from the end asks for the
// largest total below word v, then below an earlier word, and so on; on dense
// sums each of those questions costs a scan of most high parts, while the
// list answers them from one scan: the largest listed total whose smallest
// word is below v is the answer (a larger total below v would be listed).
#ifndef SUBSETPICK_FAST_TOP_TOTALS
#define SUBSETPICK_FAST_TOP_TOTALS 8
#endif
constexpr int32_t kTopTotals = SUBSETPICK_FAST_TOP_TOTALS;

struct TopTotals {
    const FiniteItems *fi;
    double ceiling;
    int32_t count;
    bool reachedCeiling;  // stopped at a total equal to the ceiling: only total[0] holds
    double total[kTopTotals];  // descending, distinct
    uint32_t word[kTopTotals];  // smallest word with that total
    // The largest words with that total, descending: the search from the end
    // takes up to five of them one after another.
    uint32_t lastWords[kTopTotals][kSlotCount];
    int32_t lastCount[kTopTotals];
    bool moreWords[kTopTotals];  // words with that total below lastWords
};

// Index of the total's entry, -1 when it is not listed.
int32_t addTopTotal(TopTotals &q, double total, uint32_t word)
{
    int32_t i = 0;
    while (i < q.count && q.total[i] > total) {
        ++i;
    }
    if (i < q.count && q.total[i] == total) {
        q.word[i] = word < q.word[i] ? word : q.word[i];
        return i;
    }
    if (i == kTopTotals) {
        return -1;
    }
    const int32_t last = q.count < kTopTotals ? q.count : kTopTotals - 1;
    for (int32_t j = last; j > i; --j) {
        q.total[j] = q.total[j - 1];
        q.word[j] = q.word[j - 1];
        for (int32_t s = 0; s < kSlotCount; ++s) {
            q.lastWords[j][s] = q.lastWords[j - 1][s];
        }
        q.lastCount[j] = q.lastCount[j - 1];
        q.moreWords[j] = q.moreWords[j - 1];
    }
    q.total[i] = total;
    q.word[i] = word;
    q.lastCount[i] = 0;
    q.moreWords[i] = false;
    q.count = q.count < kTopTotals ? q.count + 1 : kTopTotals;
    if (q.total[0] >= q.ceiling) {
        q.reachedCeiling = true;
    }
    return i;
}

void addLastWord(TopTotals &q, int32_t i, uint32_t word)
{
    uint32_t *words = q.lastWords[i];
    int32_t &n = q.lastCount[i];
    int32_t p = 0;
    while (p < n && words[p] > word) {
        ++p;
    }
    if (n == kSlotCount) {
        q.moreWords[i] = true;
        if (p == kSlotCount) {
            return;
        }
        --n;
    }
    for (int32_t j = n; j > p; --j) {
        words[j] = words[j - 1];
    }
    words[p] = word;
    ++n;
}

// Totals below this cannot enter the list any more.
bool belowTopTotals(const TopTotals &q, double total)
{
    return q.count == kTopTotals && total < q.total[kTopTotals - 1];
}

// Entries of the whole sorted list topByScan may look at before it leaves
// the node to the searches per count.
constexpr int32_t kTopScan = 64;

// topAtTable on the exact path with a full list and only some low counts
// allowed.  On dense sums the list's cut-off leaves a handful of low words
// between it and the largest fitting total, so walking down the whole sorted
// list from there (count test included) offers the same words as one search
// per allowed count, for much less.  Every total at or above the current
// cut-off is offered in full: its equal-total stretch of the sorted list holds
// its words in ascending order, so the allowed ones are met from the largest
// down.  False, with nothing changed, when the stretch above the cut-off is
// longer than kTopScan.
bool topByScan(TopTotals &q, const LowTables &t, const HighPart &hp, uint32_t word, int32_t jlo,
               int32_t jhi, int32_t any)
{
    const double *sorted = t.sorted;
    // The cut-off only rises as totals are added, so everything that can
    // still enter lies in [end + 1, any).
    const double cutOff = q.total[kTopTotals - 1] - hp.sum;  // exact, like every key
    int32_t end = any - 1;
    while (end >= 0 && !(sorted[end] < cutOff)) {
        if (any - end > kTopScan) {
            return false;
        }
        --end;
    }
    int32_t i = any - 1;
    while (i > end && !q.reachedCeiling) {
        const double low = sorted[i];
        const double total = hp.total(low);
        if (belowTopTotals(q, total)) {
            break;
        }
        int32_t g = i;
        while (g - 1 > end && sorted[g - 1] == low) {
            --g;
        }
        // Allowed words of this total, largest first.
        uint32_t allowed[kSlotCount];
        int32_t allowedCount = 0;
        bool more = false;
        uint32_t lowest = 0;
        for (int32_t j = i; j >= g; --j) {
            const uint32_t w = t.byTotal[j];
            const int32_t c = bitCount(w);
            if (c < jlo || c > jhi) {
                continue;
            }
            lowest = w;
            if (allowedCount < kSlotCount) {
                allowed[allowedCount++] = w;
            } else {
                more = true;
            }
        }
        if (allowedCount > 0) {
            const int32_t entry = addTopTotal(q, total, word | lowest);
            if (entry >= 0) {
                for (int32_t s = 0; s < allowedCount; ++s) {
                    addLastWord(q, entry, word | allowed[s]);
                }
                if (more) {
                    q.moreWords[entry] = true;
                }
            }
        }
        i = g - 1;
    }
    return true;
}

// `known`: the first rank above the ceiling, already found by the caller on
// the exact path (-1: not yet searched).
NOINLINE void topAtTable(TopTotals &q, const LowTables &table, uint32_t word, int32_t chosen,
                         double sum, int32_t known)
{
    const FiniteItems &fi = *q.fi;
    const LowTables *t = &table;
    int32_t jlo, jhi;
    openCounts(fi, t->bits, chosen, &jlo, &jhi);
    if (jlo > jhi) {
        return;
    }
    const HighPart hp(fi, word, t->bits, sum);
    const int32_t words = 1 << t->bits;
    const Ordering all{t, nullptr};
    const int32_t any = known >= 0 ? known : firstReaching(all, 0, words, hp, q.ceiling, true);
    if (any == 0 || belowTopTotals(q, hp.total(t->sorted[any - 1]))) {
        return;
    }
    if (hp.exact && q.count == kTopTotals && !(jlo == 0 && jhi == t->bits) &&
        topByScan(q, *t, hp, word, jlo, jhi, any)) {
        return;
    }
    forEachStretch(*t, jlo, jhi, [&](const Ordering &order, int32_t from, int32_t to) {
        // The whole sorted list was searched for this limit just above.
        int32_t i =
            order.ranks == nullptr ? any : firstReaching(order, from, to, hp, q.ceiling, true);
        while (i > from && !q.reachedCeiling) {
            const double total = hp.total(order.total(i - 1));
            if (belowTopTotals(q, total)) {
                break;
            }
            // The stretch of this total: on the exact path one running
            // total, whose words are in ascending order; otherwise several
            // running totals may round to it, so look at each word.
            const int32_t r = firstReaching(order, from, i, hp, total, false);
            uint32_t low = order.word(r);
            if (!fi.exact) {
                for (int32_t j = r; j < i; ++j) {
                    low = order.word(j) < low ? order.word(j) : low;
                }
            }
            const int32_t entry = addTopTotal(q, total, word | low);
            if (entry >= 0) {
                const int32_t first = fi.exact && i - r > kSlotCount ? i - kSlotCount : r;
                for (int32_t j = i - 1; j >= first; --j) {
                    addLastWord(q, entry, word | order.word(j));
                }
                if (first > r) {
                    q.moreWords[entry] = true;
                }
            }
            i = r;
        }
    });
}

// A table node of topSearch: the high part `word` with `chosen` items and
// sum `sum`.
inline void topAtHighPart(TopTotals &q, const LowTables &t, uint32_t word, int32_t chosen,
                          double sum)
{
    // Most high parts of a dense sum end at the first look: no low total
    // puts them at or above the list's cut-off without passing the ceiling.
    // On the exact path (a word's total is its low running total plus `sum`,
    // exactly) that look is made here, without the table level's frame.
    if (q.fi->exact && t.bucketWidth > 0.0) {
        const int32_t any = bucketedRank(t, q.ceiling - sum, true);
        if (any == 0 || belowTopTotals(q, t.sorted[any - 1] + sum)) {
            return;
        }
        topAtTable(q, t, word, chosen, sum, any);
        return;
    }
    topAtTable(q, t, word, chosen, sum, -1);
}

void topSearch(TopTotals &q, int32_t k, uint32_t word, int32_t chosen, double sum)
{
    const FiniteItems &fi = *q.fi;
    if (q.reachedCeiling) {
        return;
    }
    if (k < 0) {
        if (chosen < fi.minCount || chosen > fi.maxCount) {
            return;
        }
        const double total = fi.exact ? sum : literalTotal(fi, word);
        if (total <= fi.target) {
            const int32_t entry = addTopTotal(q, total, word);
            if (entry >= 0) {
                addLastWord(q, entry, word);
            }
        }
        return;
    }
    // The table level tests the count and the totals itself, each exactly:
    // the bounds below would only repeat that.
    const LowTables *t = fi.low;
    if (t != nullptr && k == t->bits - 1) {
        topAtHighPart(q, *t, word, chosen, sum);
        return;
    }
    double low, high;
    if (!nodeBounds(fi, k, chosen, sum, &low, &high) || low > fi.target ||
        belowTopTotals(q, high)) {
        return;
    }
    if (t != nullptr && k == t->bits) {
        // Both children are table nodes: taken here, a call level fewer for
        // each of the many high parts.
        topAtHighPart(q, *t, word | (1u << k), chosen + 1, sum + fi.value[k]);
        if (!q.reachedCeiling) {
            topAtHighPart(q, *t, word, chosen, sum);
        }
        return;
    }
    topSearch(q, k - 1, word | (1u << k), chosen + 1, sum + fi.value[k]);
    topSearch(q, k - 1, word, chosen, sum);
}

// Fills the list over every word.  False when no word fits.
bool findTopTotals(const FiniteItems &fi, TopTotals *q)
{
    q->fi = &fi;
    q->count = 0;
    q->reachedCeiling = false;
    if (fi.count == 0) {
        return false;
    }
    double floorTotal = -INFINITY;
    q->ceiling = fi.target;
    if (!snapToSteps(fi, &floorTotal, &q->ceiling)) {
        return false;
    }
    topSearch(*q, fi.count - 1, 0, 0, 0.0);
    return q->count > 0;
}

// largestTotalUpTo(fi, hi, total), answered from the list where it can be.
bool largestTotalFromTop(const FiniteItems &fi, const TopTotals &top, uint32_t hi, double *total)
{
    if (hi == 0) {
        return false;
    }
    if (!top.reachedCeiling) {
        for (int32_t i = 0; i < top.count; ++i) {
            if (top.word[i] <= hi) {
                *total = top.total[i];
                return true;
            }
        }
        if (top.count < kTopTotals) {
            return false;  // the list holds every fitting total: none below hi
        }
    }
    return largestTotalUpTo(fi, hi, total);
}

// findWord(fi, lo, hi, lowTotal, highTotal, forward, word), answered from the
// list when the list holds every fitting total in [lowTotal, highTotal] and
// each of them has its first (forward) or last word inside the word range
// on the side the query starts from; otherwise the query runs.
bool findWordFromTop(const FiniteItems &fi, const TopTotals &top, uint32_t lo, uint32_t hi,
                     double lowTotal, double highTotal, bool forward, uint32_t *word)
{
    const bool covered = !top.reachedCeiling &&
                         (top.count < kTopTotals || top.total[kTopTotals - 1] < lowTotal);
    if (covered && lo <= hi && lowTotal <= highTotal) {
        bool usable = true;
        bool have = false;
        uint32_t best = 0;
        for (int32_t i = 0; i < top.count; ++i) {
            if (top.total[i] < lowTotal || top.total[i] > highTotal) {
                continue;
            }
            // Forward: the smallest word of the total, if not below lo, is
            // its first word in [lo, hi] when it is not above hi, and no word
            // of it lies there otherwise.  Backward: the largest listed word
            // not above hi is its last word up to hi (a larger one would be
            // listed); with none listed there, only a complete list of its
            // words says that it has none.
            if (top.word[i] > hi || (top.lastCount[i] > 0 && top.lastWords[i][0] < lo)) {
                continue;  // every word of this total lies outside [lo, hi]
            }
            uint32_t w = 0;
            if (forward) {
                w = top.word[i];
                if (w < lo) {
                    usable = false;
                    break;
                }
            } else {
                int32_t p = 0;
                while (p < top.lastCount[i] && top.lastWords[i][p] > hi) {
                    ++p;
                }
                if (p == top.lastCount[i]) {
                    if (top.moreWords[i]) {
                        usable = false;
                        break;
                    }
                    continue;
                }
                w = top.lastWords[i][p];
            }
            if (forward ? w <= hi : w >= lo) {
                if (!have || (forward ? w < best : w > best)) {
                    best = w;
                    have = true;
                }
            }
        }
        if (usable) {
            *word = best;
            return have;
        }
    }
    return findWord(fi, lo, hi, lowTotal, highTotal, forward, word);
}

// ---- the word queries, behind one interface -----------------------------------

// Answered by the pruned search over bits, with the low tables and, for the
// search from the end, the list of largest totals.
struct TableQueries {
    const FiniteItems *fi;
    TopTotals top;

    // The largest fitting total of all; prepares the list for the queries below.
    bool largestTotal(double *total)
    {
        if (!findTopTotals(*fi, &top)) {
            return false;
        }
        *total = top.total[0];
        return true;
    }
    bool find(uint32_t lo, uint32_t hi, double lowTotal, double highTotal, bool forward,
              uint32_t *word)
    {
        return findWordFromTop(*fi, top, lo, hi, lowTotal, highTotal, forward, word);
    }
    bool largestTotalUpTo(uint32_t hi, double *total)
    {
        return largestTotalFromTop(*fi, top, hi, total);
    }
    // A forward query that gives up after `budget` nodes (null: never).
    bool first(uint32_t lo, uint32_t hi, double lowTotal, double highTotal, uint32_t *word,
               int64_t *budget, bool *exhausted)
    {
        return findWord(*fi, lo, hi, lowTotal, highTotal, true, word, budget, exhausted);
    }
};

// Answered over the count vectors of the runs of equal values: every query
// costs one pass over the vectors, so none needs a budget.
struct VectorQueries {
    const RunView *view;
    uint32_t fullWord;

    bool largestTotal(double *total) { return runsLargestTotalUpTo(*view, fullWord, total); }
    bool find(uint32_t lo, uint32_t hi, double lowTotal, double highTotal, bool forward,
              uint32_t *word)
    {
        return runsFindWord(*view, lo, hi, lowTotal, highTotal, forward, word);
    }
    bool largestTotalUpTo(uint32_t hi, double *total)
    {
        return hi != 0 && runsLargestTotalUpTo(*view, hi, total);
    }
    bool first(uint32_t lo, uint32_t hi, double lowTotal, double highTotal, uint32_t *word,
               int64_t *, bool *)
    {
        return runsFindWord(*view, lo, hi, lowTotal, highTotal, true, word);
    }
};

// ---- the list as the walk keeps it ------------------------------------------

struct ListState {
    BestSlot slot[kSlotCount];
};

void pushAcceptance(ListState *s, uint32_t mask, float remainder)
{
    for (int32_t i = kSlotCount - 1; i > 0; --i) {
        s->slot[i] = s->slot[i - 1];
    }
    s->slot[0].mask = mask;
    s->slot[0].remainder = remainder;
}

// ---- the words that hold both infinities -------------------------------------

struct BothInfinities {
    int32_t itemCount;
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

// After the finite region: every word holding both infinities whose count is
// in range is accepted (NaN passes both tests); five NaN remainders, or an
// earlier slot 4 within the tolerance, end the walk.
void finishWithBothInfinities(const ItemList &list, int32_t minusCount, int32_t plusCount,
                              float tolerance, ListState *state)
{
    if (minusCount == 0 || plusCount == 0) {
        return;
    }
    BothInfinities q{list.itemCount, minusCount, list.itemCount - plusCount, list.minCount,
                     list.maxCount, 1u, 0};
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

// ---- non-finite target: the first acceptance ends the walk -------------------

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

// ---- positive finite target ---------------------------------------------------

float storedRemainder(const FiniteItems &fi, uint32_t word)
{
    return static_cast<float>(fi.target - literalTotal(fi, word));
}

// The early stop: it comes with the fifth acceptance whose stored remainder
// is within the tolerance.  Before the first of them every stored remainder
// is above the tolerance, so the first word with float(r) <= tolerance is
// accepted whatever came before; after it, words with float(r) above the
// tolerance have r above the stored remainder and are rejected, so the walk
// from there on is the literal one: accept r <= stored remainder.
enum class EarlyStop { Stops, DoesNotStop, Undecided };

// Stops: *state is the final list.  Undecided: the budget ran out first.
template <typename Queries>
EarlyStop earlyStop(Queries &queries, const FiniteItems &fi, int32_t shift, float tolerance,
                    ListState *state, int64_t *budget)
{
    double bound = largestRoundingTo(tolerance);
    int32_t accepted = 0;
    uint32_t from = 1;
    for (;;) {
        uint32_t word;
        bool outOfBudget = false;
        if (!queries.first(from, fi.fullWord, lowestTotalFor(fi.target, bound), fi.target, &word,
                           budget, &outOfBudget)) {
            return outOfBudget ? EarlyStop::Undecided : EarlyStop::DoesNotStop;
        }
        const float stored = storedRemainder(fi, word);
        pushAcceptance(state, word << shift, stored);
        if (++accepted == kSlotCount) {
            return EarlyStop::Stops;
        }
        bound = static_cast<double>(stored);
        if (word == fi.fullWord) {
            return EarlyStop::DoesNotStop;
        }
        from = word + 1;
    }
}

// No early stop: the list is the last five acceptances, found from the end.
// With X the end of the part still to explain: m = the smallest remainder of
// a valid word <= X and v the first word reaching it.  Every valid word in
// (v, X] sees the minimum m, so it is accepted iff r <= float(m); v itself is
// accepted iff m <= float(minimum before v), which is the next step's m.
template <typename Queries>
void lastAcceptances(Queries &queries, const FiniteItems &fi, int32_t shift, ListState *state)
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
// with an early stop.  `best` holds the empty list.
template <typename Queries>
bool searchFiniteRegion(Queries &queries, const FiniteItems &fi, int32_t shift, float tolerance,
                        const BestList *best, ListState *state)
{
    const double target = fi.target;
    if (!(target > static_cast<double>(tolerance))) {
        // Target <= 0: the first acceptance stops the walk.
        uint32_t word;
        if (queries.first(1, fi.fullWord, lowestTotalFor(target, target), target, &word, nullptr,
                          nullptr)) {
            pushAcceptance(state, word << shift, storedRemainder(fi, word));
            return true;
        }
        return false;
    }
    // The forward search for the early stop is quick when there is
    // one to find; when it is not found soon, the search from the end
    // comes first, and it tells whether there is an early stop: the
    // last five acceptances of a walk without it are all within the
    // tolerance exactly when the walk with it stops.
    int64_t budget = kEarlyStopBudget;
    const EarlyStop early = earlyStop(queries, fi, shift, tolerance, state, &budget);
    if (early == EarlyStop::Stops) {
        return true;
    }
    ListState fromEnd;
    for (int32_t s = 0; s < kSlotCount; ++s) {
        fromEnd.slot[s] = best->slot[s];
    }
    lastAcceptances(queries, fi, shift, &fromEnd);
    bool allWithin = true;
    for (const BestSlot &slot : fromEnd.slot) {
        allWithin = allWithin && !(slot.remainder > tolerance);
    }
    if (early == EarlyStop::Undecided && allWithin) {
        for (int32_t s = 0; s < kSlotCount; ++s) {
            state->slot[s] = best->slot[s];
        }
        return earlyStop(queries, fi, shift, tolerance, state, nullptr) == EarlyStop::Stops;
    }
    *state = fromEnd;
    return false;
}

}  // namespace

namespace {

// The search proper, in a function of its own: its frame holds the tables
// (over 50 KB), and a call with few items, which only walks, should not
// have to set up and run below a frame that size.
#if defined(_MSC_VER) && !defined(__clang__)
#define SUBSETPICK_NOINLINE __declspec(noinline)
#else
#define SUBSETPICK_NOINLINE __attribute__((noinline))
#endif

SUBSETPICK_NOINLINE void searchWithTables(const ItemList &list, BestList *best)
{
    clearBestList(list, best);
    ListState state;
    for (int32_t s = 0; s < kSlotCount; ++s) {
        state.slot[s] = best->slot[s];
    }
    const double target = static_cast<double>(list.target);
    const float tolerance = toleranceFor(list.target);

    int32_t minusCount = 0;
    while (minusCount < list.itemCount && list.values[minusCount] == -INFINITY) {
        ++minusCount;
    }
    int32_t plusCount = 0;
    while (plusCount < list.itemCount - minusCount &&
           list.values[list.itemCount - 1 - plusCount] == INFINITY) {
        ++plusCount;
    }

    if (!std::isfinite(target)) {
        // tolerance is then +inf, -inf or NaN: slot 4 still holding the
        // target stops the walk at the first acceptance.
        FirstAccepted q{&list, target, 0};
        if (firstAcceptedSearch(q, list.itemCount - 1, 0, 0)) {
            pushAcceptance(&state, q.found, static_cast<float>(target - 0.0));
        }
    } else {
        FiniteItems fi;
        const int32_t viewCount =
            fittingCount(list, minusCount, list.itemCount - minusCount - plusCount);
        prepareFiniteItems(list, minusCount, viewCount, absorbedCount(list, minusCount, viewCount),
                           &fi);
        bool stopped;
        RunView runs;
        if (prepareRunView(fi.value, fi.count, fi.minCount, fi.maxCount, fi.target, kVectorLimit,
                           &runs)) {
            VectorQueries queries{&runs, fi.fullWord};
            stopped = searchFiniteRegion(queries, fi, minusCount, tolerance, best, &state);
        } else {
            LowTables low;
            buildLowTables(fi, &low);
            fi.low = low.bits > 0 ? &low : nullptr;
            TableQueries queries{&fi, {}};
            stopped = searchFiniteRegion(queries, fi, minusCount, tolerance, best, &state);
        }
        if (!stopped) {
            finishWithBothInfinities(list, minusCount, plusCount, tolerance, &state);
        }
    }
    for (int32_t s = 0; s < kSlotCount; ++s) {
        best->slot[s] = state.slot[s];
    }
}

}  // namespace

void searchFast(const ItemList &list, BestList *best)
{
    if (list.itemCount <= kPlainWalkItems) {
        searchPlainWalk(list, best);
        return;
    }
    searchWithTables(list, best);
}

}  // namespace subsetpick_detail
