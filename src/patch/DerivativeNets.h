// First and second derivatives of an extraordinary patch from the double
// net of the sub-patch at the point, built once per thread and kept while
// the thread evaluates around the same records: an evaluation then costs a
// bicubic sum instead of an eigenbasis sum per point.
#ifndef QELSUBD_PATCH_DERIVATIVE_NETS_H
#define QELSUBD_PATCH_DERIVATIVE_NETS_H

#include "patch/Curvature.h"
#include "patch/EigenPatchSum.h"

namespace qelsubd {

/// Derivatives at (U, V) of the patch's own frame, given back in the frame
/// (s, t) = (U, V), or (V, U) when `transposed`. False, with `d` unset, at
/// the corner and where no net is kept (a level below the table's, or more
/// coefficients than a kept record holds): the eigenbasis sum answers there.
bool derivativesFromNet(const EigenPatch<3>& patch, double U, double V, bool transposed,
                        PatchDerivatives& d);

}  // namespace qelsubd

#endif
