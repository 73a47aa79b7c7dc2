// The new points of one refinement step.
#ifndef QELSUBD_REFINE_LEVEL_POINTS_H
#define QELSUBD_REFINE_LEVEL_POINTS_H

#include "refine/PointPasses.h"
#include "refine/Refinement.h"

namespace qelsubd {

/// Face, edge and vertex points of one step into the lists, which the
/// caller has sized for the new points at `bases`.
void refineLevelPoints(MeshArrays& mesh, Topology& topology, const PointBases& bases,
                       const RefineOptions& options);

/// Row-major order of the cells of every start face, for grid cell order.
void reorderGridCells(MeshArrays& mesh, int level);

}  // namespace qelsubd

#endif
