// The words holding a view's top items (1e20 over cents, beside -1e20),
// which come after every word without them: bounds on their totals by
// which huge items they hold, so that the view below those items can be
// searched alone where none of their words is accepted after the others.
#ifndef SUBSETPICK_SEARCH_TOP_ITEMS_LEFT_OUT_H
#define SUBSETPICK_SEARCH_TOP_ITEMS_LEFT_OUT_H

#include "selection.h"

#include <cstdint>

namespace subsetpick_detail {

// Top items whose words are bounded so, one below the other, at most.
constexpr int32_t kMaxTopsLeftOut = 4;

// The largest fitting total, *largest (-inf: none), of the words holding
// the item at `top` and none above it, bounded by which huge items between
// `first` and `top` they hold; false where the words holding none of
// them may fit, where there are too many of them, or where one of their
// kinds may reach the target itself (the argument is in the .cpp).
bool boundWordsWithTop(const ItemList &list, int32_t first, int32_t top, double *largest);

// Whether the search of the view below the top items (from `below`,
// `keeps` items) is worth making first, where the words of the items at
// first..end-1 may have to be searched again (see the .cpp).
bool worthSearchingBelow(const ItemList &list, int32_t first, int32_t end, double bound,
                         int32_t below, int32_t keeps);

}  // namespace subsetpick_detail

#endif
