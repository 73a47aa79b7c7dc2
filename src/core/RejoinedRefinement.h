// One refinement step of a repaired mesh made one mesh again (see
// topology/RejoinedCopies.h), with its creases.
#ifndef QELSUBD_CORE_REJOINED_REFINEMENT_H
#define QELSUBD_CORE_REJOINED_REFINEMENT_H

#include <vector>

#include "refine/Creases.h"
#include "topology/MeshArrays.h"
#include "topology/TopologyTypes.h"
#include "topology/WorkingMesh.h"

namespace qelsubd {

/// The working mesh a step started from.
struct RejoinedStep {
    const CallerIds& parentIds;
    const std::vector<EdgeInfo>& parentEdges;
    int parentFaces = 0;
};

/// Makes `mesh`, a refined mesh seen as the caller's with `creases` in its
/// ids, a working mesh as a build of its text would: cut and split, its
/// creases in working ids with the repairs' sharpness. Returns how it became
/// the working mesh; leaves `topology` to be built again.
CallerIds repairRefinedMesh(MeshArrays& mesh, Creases& creases, Topology& topology);

/// Rejoins the copies of `mesh`, refined by one step, and makes it a working
/// mesh again with repairRefinedMesh.
CallerIds rejoinRefinedCopies(const RejoinedStep& step, MeshArrays& mesh, Creases& creases,
                              Topology& topology);

}  // namespace qelsubd

#endif
