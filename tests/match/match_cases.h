// The table of small cases, each checked against every subset.  Shared by
// the native tests and the Windows test host.
#ifndef SUBSETPICK_MATCH_CASES_H
#define SUBSETPICK_MATCH_CASES_H

#include "match_reference.h"

#include <vector>

namespace match_cases {

// Supplies a fixed table of matching requests, each with a phrase naming the situation it covers,
// and hands it out by reference. req fills in a request, so a row spells out no more settings than
// it needs, and cases() builds the table on its first call. No expected answers are stored: the
// caller gives the request to the routine under test and to solve in match_reference.h and
// compares the two. As solve goes over all subsets, a new row has to stay short; the longest ones
// here have 20 amounts.
struct Case {
    const char *why;
    match_reference::Request request;
};

// The arguments are positional, so a row that sets a late one has to write out those before it:
// req({1, 2, 3}, 6, 10, 1, 2, 0, {U, U, U}) is limit 10, sizes 1 to 2, tolerance 0, all three
// amounts forced. A max_items of 0 means no upper bound. usage is either empty, for all amounts
// free, or has one entry per amount, since solve indexes it by the amount's position. The defaults
// repeat the initialisers of Request and should change together with them.
inline match_reference::Request req(std::vector<int64_t> amounts, int64_t target, int32_t limit = 10,
                                    int32_t min_items = 1, int32_t max_items = 0, int64_t tolerance = 0,
                                    std::vector<uint8_t> usage = {})
{
    match_reference::Request q;
    q.amounts = std::move(amounts);
    q.target = target;
    q.limit = limit;
    q.min_items = min_items;
    q.max_items = max_items;
    q.tolerance = tolerance;
    q.usage = std::move(usage);
    return q;
}

// Short marks let a usage list be read position by position against its amounts. With amounts 1 to
// 6, target 6 and {F, F, F, F, F, X}, the 6 is barred, which leaves {1, 5}, {2, 4} and {1, 2, 3}.
constexpr uint8_t F = SUBSETPICK_MATCH_FREE, U = SUBSETPICK_MATCH_MUST_USE, X = SUBSETPICK_MATCH_MUST_NOT_USE;

// The parameterised test takes both its range and its rows from here, so an added row is run
// without further changes. A row's position is its test parameter: inserting one in the middle
// renumbers those after it.
inline const std::vector<Case> &cases()
{
    // A static inside the function is built when first asked for, which matters because the test
    // suite reads the size while its own globals are still being set up. The reference stays valid
    // afterwards. The phrases can be checked by hand: in {0, 0, 250, 250} against 250, either 250
    // goes with any of the four choices of zeros, giving 8 exact combinations, all within the
    // default limit of 10.
    static const std::vector<Case> table = {
        {"one amount equal to the target", req({500}, 500)},
        {"no amounts at all", req({}, 0)},
        {"target 0: the empty combination is not one", req({3, 5, 7}, 0)},
        {"target 0 reached by a credit note and an invoice", req({300, -300, 125}, 0)},
        {"zeros double every combination", req({0, 0, 250, 250}, 250)},
        {"only zeros, target 0", req({0, 0, 0}, 0)},
        {"duplicates: equal amounts are different combinations", req({100, 100, 100, 200}, 300)},
        {"order: fewer amounts first, then smaller labels", req({1, 2, 3, 4, 5, 6}, 6)},
        {"lexicographic, not by sum of labels: {1,5} before {2,3}", req({1, 9, 2, 5, 8}, 10)},
        {"target out of reach above: closest totals listed", req({120, 340, 560}, 10000)},
        {"target below every amount: nothing closest", req({120, 340, 560}, 100)},
        {"target below every total with negatives", req({-50, 20}, -60)},
        {"negative target reached by credit notes", req({-120, -80, 50, 200}, -150)},
        {"only credit notes", req({-5, -7, -11, -13}, -18)},
        {"limit 1 keeps only the first", req({1, 2, 3, 4, 5, 6}, 6, 1)},
        {"limit 0 counts without listing", req({1, 2, 3, 4, 5, 6}, 6, 0)},
        {"min items skips the small ones", req({1, 2, 3, 4, 5, 6}, 6, 10, 3)},
        {"max items drops the large ones", req({1, 2, 3, 4, 5, 6}, 10, 10, 1, 2)},
        {"min equals max", req({1, 2, 3, 4, 5, 6, 7}, 12, 10, 3, 3)},
        {"no combination of the allowed size, closest of that size", req({1, 2, 3, 4}, 10, 10, 1, 2)},
        {"tolerance: near totals apart, below first on a tie", req({100, 205, 295, 310, 395}, 500, 10, 1, 0, 10)},
        {"tolerance with no exact total: closest too", req({104, 197, 311}, 500, 10, 1, 0, 5)},
        {"tolerance wider than every total", req({3, 4, 5}, 6, 10, 1, 0, 100)},
        {"must use one amount", req({1, 2, 3, 4, 5, 6}, 6, 10, 1, 0, 0, {F, U, F, F, F, F})},
        {"must not use one amount", req({1, 2, 3, 4, 5, 6}, 6, 10, 1, 0, 0, {F, F, F, F, F, X})},
        {"must use every amount", req({1, 2, 3}, 6, 10, 1, 0, 0, {U, U, U})},
        {"must use more than max items allows", req({1, 2, 3}, 6, 10, 1, 2, 0, {U, U, U})},
        {"must use a credit note with the target below it", req({-40, 10, 20, 30}, -10, 10, 1, 0, 0, {U, F, F, F})},
        {"forced amounts count toward min items", req({5, 1, 4, 2, 3}, 10, 10, 3, 0, 0, {U, F, F, F, F})},
        {"common divisor: 1/10000 units of two-decimal money",
         req({1234500, 987600, 222200, 1000000, 765400}, 2222100)},
        {"common divisor does not divide the target", req({200, 400, 600}, 1001)},
        {"tolerance with a common divisor", req({200, 400, 600}, 1001, 10, 1, 0, 300)},
        {"large amounts, long range", req({1000000007, 2000000011, 3000000019, 999999937, 5000000029},
                                          6000000026)},
        {"amounts near the 64-bit limit", req({INT64_MAX / 4, INT64_MAX / 4, -(INT64_MAX / 4)}, INT64_MAX / 4)},
        {"invoices and credit notes in cents",
         req({12550, 8999, -2500, 4450, 30000, -999, 15600, 7725, 2575}, 35600)},
        // Targets near the top of the range: the combinations are found
        // through what they leave out.
        {"target the sum of all: only every amount", req({3, 5, 7}, 15)},
        {"just under the sum of all: the fewest left out", req({31, 41, 59, 26, 53, 58, 97, 93, 23, 84}, 560)},
        {"above the sum of all: the largest totals, fewest amounts each",
         req({12, 7, 12, 30, 7, 25, 19}, 1000)},
        {"above the sum of all with zeros and credit notes", req({15, -7, 0, 22, 31, -19, 8, 0}, 1000, 12)},
        {"near the top, zeros double each match", req({0, 10, 20, 30, 0}, 55)},
        {"the sum of all, credit notes cancelling: four ways", req({5, -5, 3, -3, 40, 2}, 42)},
        {"closest list down to 0, where taking nothing is not a combination",
         req({100, -100, 1, 50}, 120, 10)},
        {"near the top, total 0 made only by taking nothing is skipped", req({-60, 50, 40}, 45, 3)},
        {"near the top, limit 0 counts only", req({31, 41, 59, 26, 53, 58}, 258, 0)},
        {"every subset of 20 ones and twos",
         req({1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2}, 15, 25)},
        {"20 amounts, target half their sum",
         req({31, 41, 59, 26, 53, 58, 97, 93, 23, 84, 62, 64, 33, 83, 27, 95, 2, 88, 41, 97}, 528, 15)},
        {"20 amounts with negatives and zeros, tolerance",
         req({15, -7, 0, 22, 31, -19, 8, 0, 44, -3, 12, 27, -25, 9, 16, 0, 38, -11, 5, 21}, 50, 12, 1, 0, 2)},
        {"20 amounts, sizes bounded, some forced",
         req({15, 7, 10, 22, 31, 19, 8, 4, 44, 3, 12, 27, 25, 9, 16, 1, 38, 11, 5, 21}, 90, 12, 4, 6, 0,
             {F, F, U, F, F, F, F, F, F, X, F, F, F, F, F, F, F, X, F, F})},
    };
    return table;
}

}  // namespace match_cases

#endif
