// One step of a refinement, for subdivideMesh and for the tests that hold
// its derived connectivity against a hash build.
#ifndef QELSUBD_REFINE_REFINE_STEP_H
#define QELSUBD_REFINE_REFINE_STEP_H

#include "refine/CornerLists.h"
#include "refine/Refinement.h"

namespace qelsubd {

/// Refines the mesh once. `lists` are the mesh's corner lists, built here
/// unless ready. With `deriveNext` the child mesh's connectivity and corner
/// lists are derived from this step's where they can be and left for the
/// next step; otherwise, and where they cannot be, the topology is left
/// released and the lists cleared. Returns whether they were derived.
/// `childIsLast` tells that the child is refined once more and no further,
/// which needs fewer of its records.
bool refineStep(const RefinableMesh& target, const RefineOptions& options, bool firstStep,
                bool deriveNext, StepIncidence& lists, bool childIsLast = false);

}  // namespace qelsubd

#endif
