// The test of a node from its open items' float errors beside their
// decimals (decimal_grid.h).
#include "search/decimal_grid.h"

#include "search/noinline.h"
#include "search/sizes.h"

#include <cmath>

namespace subsetpick_detail {

namespace {

// Deviations followed, at most: more leave the bounds too wide to pay.
constexpr int32_t kMostDeviations = 8;

// Keeps in kept[0..*count) the kMostDeviations largest of the values
// offered, in descending order.
void keepLargest(double *kept, int32_t *count, double v)
{
    int32_t i = *count < kMostDeviations ? (*count)++ : kMostDeviations;
    for (; i > 0 && kept[i - 1] < v; --i) {
        if (i < kMostDeviations) {
            kept[i] = kept[i - 1];
        }
    }
    if (i < kMostDeviations) {
        kept[i] = v;
    }
}

// The most the deviations on one side (up: those that raise the value,
// else those that lower it) can move the value when their errors add up
// to at most `budget`: the bound of the fractional knapsack, which takes
// them in the order of value moved per error and the last one in part,
// and which no set of whole deviations exceeds.  Each deviation's error
// is taken at its least (|e| less the tolerance) and its value at its
// magnitude, which only widens the bound; a deviation whose least error
// is not positive (an item on its decimal) is not one.
double knapsackReach(const FiniteItems &fi, int32_t open, double scale, bool up, double budget)
{
    double gain[kMaxItems];
    double cost[kMaxItems];
    int32_t n = 0;
    for (int32_t k = 0; k < open; ++k) {
        const double v = fi.value[k];
        const double e = itemError(v, scale);
        const double tolerance = std::fabs(v) * 0x1p-50;
        // An above item left out moves the value by -v, a below one taken
        // in by +v.
        const double deviation = e > tolerance ? -v : (e < -tolerance ? v : 0.0);
        if (!(up ? deviation > 0.0 : deviation < 0.0)) {
            continue;
        }
        const double g = std::fabs(v);
        const double c = std::fabs(e) - tolerance;
        // Insertion by g / c descending, compared as products.
        int32_t i = n++;
        for (; i > 0 && gain[i - 1] * c < g * cost[i - 1]; --i) {
            gain[i] = gain[i - 1];
            cost[i] = cost[i - 1];
        }
        gain[i] = g;
        cost[i] = c;
    }
    double reach = 0.0;
    double left = budget;
    for (int32_t i = 0; i < n && left > 0.0; ++i) {
        if (cost[i] <= left) {
            reach += gain[i];
            left -= cost[i];
        } else {
            reach += gain[i] * (left / cost[i]);
            left = 0.0;
        }
    }
    return reach;
}

}  // namespace

// Each open item is v = n / 10^d + e (n = nearbyint(v 10^d), e as
// itemError forms it, to within 2^-52 |v|): above its decimal (e > 0),
// below it, or on it (|e| within 2^-50 |v|, counted as an error of at most
// |e| + 2^-50 |v| either way).  A word's open items S have an error E_S,
// the sum of theirs, and N_S, that of their n: its total is
// sum + N_S / 10^d + E_S.  E_S is at least the below items' errors and
// the on items' bound, so a total up to `high` has N_S at most nMax; and
// then E_S is at least low - sum - nMax / 10^d.  E_S is the above items'
// errors, H, less the errors of those S leaves out and the magnitudes of
// the below ones it takes in (its deviations), plus the on items' it
// takes in: the deviations' errors add up to at most dMax, and each is at
// least `unit`, so S has at most dMax / unit of them.  Its value is then
// that of all the above items, plus a subset of the on items, plus at most
// that many deviations (-v for an above item left out, +v for a below one
// taken in): between the sums of the most negative and of the most
// positive of them.  On the exact path those sums, signed sums of distinct
// items, are exact; the errors' roundings are far inside the 2^-50 and
// the 2^-40 of the slack.
// Where the deviations' errors differ (3.8e-7 on -8.9, 2.4e-8 on 1.4),
// their count bounds them poorly; their errors' sum bounds the value they
// move as a knapsack does (knapsackReach), which shuts the nodes of signed
// tenths whose largest totals need nearly every error above.  Its greedy
// sums are within 2^-45 of the bound (each rounding of the budget left is
// within 2^-53 of the budget, which the items before the part taken fill
// at a ratio no lower than its own), far inside the 2^-40 of the slack.
SUBSETPICK_NOINLINE bool errorsExclude(const FiniteItems &fi, int32_t open, double sum,
                                       double low, double high)
{
    const double scale = fi.low->gridScale;
    double above = 0.0;    // H, bounded above
    double below = 0.0;    // the below items' errors, bounded below
    double onError = 0.0;  // the on items' errors' magnitudes, bounded above
    double unit = INFINITY;
    double value = 0.0;  // the above items' values
    double onLow = 0.0, onHigh = 0.0;
    double down[kMostDeviations];  // the most negative deviations' magnitudes, descending
    double up[kMostDeviations];    // the most positive, descending
    int32_t downs = 0, ups = 0;
    for (int32_t k = 0; k < open; ++k) {
        const double v = fi.value[k];
        const double e = itemError(v, scale);
        const double tolerance = std::fabs(v) * 0x1p-50;
        double deviation;
        if (e > tolerance) {
            above += e + tolerance;
            unit = e - tolerance < unit ? e - tolerance : unit;
            value += v;
            deviation = -v;
        } else if (e < -tolerance) {
            below += e - tolerance;
            unit = -e - tolerance < unit ? -e - tolerance : unit;
            deviation = v;
        } else {
            onError += std::fabs(e) + tolerance;
            (v < 0.0 ? onLow : onHigh) += v;
            continue;
        }
        if (deviation < 0.0) {
            keepLargest(down, &downs, -deviation);
        } else if (deviation > 0.0) {
            keepLargest(up, &ups, deviation);
        }
    }
    constexpr double kSlack = 0x1p-40;
    const double x = (high - sum - below + onError) * scale;
    const double nMax = std::floor(x + kSlack * (std::fabs(x) + 1.0));
    const double rest = low - sum - nMax / scale;
    const double dMax = above + onError - rest + kSlack * (std::fabs(low - sum) + std::fabs(rest) + 1.0);
    if (!(dMax >= 0.0)) {
        return dMax < 0.0;  // no word reaches the range (NaN: no test)
    }
    const double most = dMax / unit * (1.0 + kSlack);
    if (most < static_cast<double>(kMostDeviations)) {
        const int32_t deviations = static_cast<int32_t>(most);
        double lowest = value + onLow;
        for (int32_t i = 0; i < deviations && i < downs; ++i) {
            lowest -= down[i];
        }
        double highest = value + onHigh;
        for (int32_t i = 0; i < deviations && i < ups; ++i) {
            highest += up[i];
        }
        if (sum + highest < low || sum + lowest > high) {
            return true;
        }
    }
    const double budget = dMax * (1.0 + kSlack);
    const double margin = kSlack * (std::fabs(sum) + std::fabs(value) + onHigh - onLow + 1.0);
    const double upReach = knapsackReach(fi, open, scale, true, budget);
    if (sum + value + onHigh + upReach * (1.0 + kSlack) + margin < low) {
        return true;
    }
    const double downReach = knapsackReach(fi, open, scale, false, budget);
    return sum + value + onLow - downReach * (1.0 + kSlack) - margin > high;
}

}  // namespace subsetpick_detail
