// Queries over the finite items grouped into runs of equal values.
//
// After the sort, equal values sit next to each other and are added one
// after another, so a word's literal total depends only on how many items it
// takes from each run: its count vector.  Inputs with many repeats have few
// count vectors (a few thousand for 32 items of four amounts, against 2^32
// words), so a query can look at every vector, form its total literally once,
// and find the first or last word of that vector inside a word range by
// counting, without visiting any word.
#ifndef SUBSETPICK_SEARCH_COUNT_VECTORS_H
#define SUBSETPICK_SEARCH_COUNT_VECTORS_H

#include <cstdint>

namespace subsetpick_detail {

struct RunView {
    int32_t itemCount;           // positions 0..itemCount-1 of the view
    int32_t runCount;
    int32_t start[32];           // run r holds positions start[r]..start[r]+length[r]-1
    int32_t length[32];
    double value[32];            // the run's value, as the walk adds it
    int32_t runOf[32];           // position -> run
    int32_t minCount;
    int32_t maxCount;
    double target;
    // The runs below r add between belowLow[r] and belowHigh[r], those
    // from r on between restLow[r] and restHigh[r] (their negative and their
    // positive values, each run taken whole), so a query leaves out the
    // vectors whose totals cannot reach its range: on exact sums (every
    // partial sum exact, as on the exact path) by those bounds, otherwise by
    // them widened by the margin of the literal totals.
    bool exact;
    double margin;
    double belowLow[33];
    double belowHigh[33];
    double restLow[33];
    double restHigh[33];
};

// Groups the ascending `values` into runs; false when they have more than
// `vectorLimit` count vectors (the queries would cost more than the tables).
// `exact`: every partial sum of the values is exact; otherwise `margin`
// bounds how far a literal total lies from its exact sum, with room for the
// roundings of the bounds (the view's margin, 2^-40 of the magnitudes).
bool prepareRunView(const double *values, int32_t itemCount, int32_t minCount, int32_t maxCount,
                    double target, bool exact, double margin, int64_t vectorLimit,
                    RunView *view);

// First (forward) or last word in [lo, hi] whose count lies in
// [minCount, maxCount] and whose literal total lies in [lowTotal, highTotal].
bool runsFindWord(const RunView &view, uint32_t lo, uint32_t hi, double lowTotal,
                  double highTotal, bool forward, uint32_t *word);

// Largest literal total not above the target among words in [1, hi] with a
// count in range.
bool runsLargestTotalUpTo(const RunView &view, uint32_t hi, double *total);

}  // namespace subsetpick_detail

#endif
