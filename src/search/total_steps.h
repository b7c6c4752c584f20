// The steps the view's totals lie on (total_steps.cpp): found once when a
// view is made, then used to narrow every range a query asks about.
#ifndef SUBSETPICK_SEARCH_TOTAL_STEPS_H
#define SUBSETPICK_SEARCH_TOTAL_STEPS_H

#include "search/finite_items.h"

#include <cstdint>

namespace subsetpick_detail {

// The greatest common divisor of the values other than those of `skip`
// (a mask), all multiples of 2^lowest with |value| / 2^lowest below 2^52.
double commonStep(const double *value, int32_t count, uint32_t skip, int lowest);
// Exact path: the residues that the few items off a coarser grid leave
// (fi->residue*); none when they leave every multiple of the step reachable.
void findResidues(FiniteItems *fi, int lowest);
// Inexact path: the grid all but a few tiny items lie on (fi->gridStep,
// fi->gridBand), when there is one.
void findGrid(FiniteItems *fi, double magnitude);

// The multiples of fi.step in [low, high] that the residues allow (exact
// path), or the bands around the multiples of fi.gridStep (inexact, near a
// grid): the range is narrowed to its first and last; false when it holds
// none.
bool snapToSteps(const FiniteItems &fi, double *low, double *high);

}  // namespace subsetpick_detail

#endif
