// The new points of one refinement step.
#ifndef QELSUBD_REFINE_LEVEL_POINTS_H
#define QELSUBD_REFINE_LEVEL_POINTS_H

#include "refine/CornerLists.h"
#include "refine/Creases.h"
#include "refine/PointPasses.h"
#include "refine/Refinement.h"

namespace qelsubd {

/// Face, edge and vertex points of one step into the lists, which the
/// caller has sized for the new points at `bases`; `lists` are the mesh's
/// corner lists. The same values as the face, edge and vertex passes in
/// face and edge order, bit for bit, computed in parallel.
/// Sharp edges and vertices (`creases` with its `sharpness` found for this
/// mesh, or null) follow the crease rules.
void refineLevelPoints(MeshArrays& mesh, Topology& topology, const PointBases& bases,
                       const RefineOptions& options, const StepIncidence& lists,
                       const Creases* creases, const StepSharpness* sharpness);

/// The positions alone, the same as refineLevelPoints makes them; the
/// crease rules apply with a `sharpness`.
void refineLevelPositions(MeshArrays& mesh, Topology& topology, const PointBases& bases,
                          const RefineOptions& options, const StepIncidence& lists,
                          const StepSharpness* sharpness);

/// Whether every texture coordinate is +0 in both components, bit for bit,
/// as in the form without texture coordinates: every rule keeps such
/// coordinates +0, and new points start at zero, so the texture passes can
/// be left out.
bool uvsAllZero(const std::vector<Float2>& uvs);

/// Row-major order of the cells of every start face, for grid cell order.
void reorderGridCells(MeshArrays& mesh, int level);

}  // namespace qelsubd

#endif
