// The words the finite view leaves out.
//
// Sorted values put -inf items at the lowest positions and +inf items at the
// highest.  All words without a +inf bit come first; among them a word with
// a -inf bit has total -inf and remainder +inf: it passes the total test but
// is never accepted and never lowers the running minimum, so the walk over
// those words is the walk over the finite items alone.  After them, only
// words holding both infinities pass the total test (their total is NaN);
// each of them is accepted, and five NaN remainders end the walk, so that
// tail is simulated literally.  A target that is not finite makes the
// tolerance +inf, -inf or NaN, and slot 4 still holding the target stops the
// walk at the first acceptance.
#ifndef SUBSETPICK_SEARCH_INFINITIES_H
#define SUBSETPICK_SEARCH_INFINITIES_H

#include "selection.h"

#include <cstdint>

namespace subsetpick_detail {

// After the finite region: the words holding both infinities, pushed onto
// *state as the walk accepts them, until the walk ends.
void finishWithBothInfinities(const ItemList &list, int32_t minusCount, int32_t plusCount,
                              float tolerance, BestList *state);

// The walk's first acceptance, for a target that is not finite.
bool firstAcceptedWord(const ItemList &list, uint32_t *word);

}  // namespace subsetpick_detail

#endif
