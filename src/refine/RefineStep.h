// One step of a refinement, for subdivideMesh and for the tests that hold
// its derived connectivity against a hash build.
#ifndef QELSUBD_REFINE_REFINE_STEP_H
#define QELSUBD_REFINE_REFINE_STEP_H

#include "refine/Refinement.h"

namespace qelsubd {

/// Refines the mesh once. With `deriveNext` the child mesh's connectivity
/// is derived from this step's where it can be and left built for the next
/// step; otherwise, and where it cannot be, the topology is left released.
/// Returns whether the child's connectivity was derived.
bool refineStep(const RefinableMesh& target, const RefineOptions& options, bool firstStep,
                bool deriveNext);

}  // namespace qelsubd

#endif
