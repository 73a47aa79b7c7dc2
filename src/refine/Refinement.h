// Refinement of the stored mesh: whole levels, the logical level-1 mesh
// after a position update, and the limit positions of control vertices.
#ifndef QELSUBD_REFINE_REFINEMENT_H
#define QELSUBD_REFINE_REFINEMENT_H

#include <vector>

#include "base/PointTypes.h"
#include "refine/Creases.h"
#include "topology/FirstStepRecords.h"
#include "topology/MeshArrays.h"
#include "topology/TopologyTypes.h"

namespace qelsubd {

struct RefineOptions {
    bool linear = false;           // plain linear interpolation, positions only
    bool hardBoundary = false;     // boundary corners of positions stay put
    bool hardUVBoundary = true;    // the same in texture space
    bool gridCellOrder = false;    // cells of each base quad row-major
    bool recordBaseFaces = false;  // the first step fills the first-step records
};

/// The base mesh's connectivity and positions, kept for position updates of
/// a logical level-1 mesh.
struct LevelOneBase {
    std::vector<EdgeInfo> savedEdges;
    std::vector<VertexInfo> savedVertexInfos;
    // A partial update needs the base vertices it does not move, which the
    // level-1 mesh has smoothed.
    std::vector<Float3> savedBasePositions;
    // The base mesh's creases, for the level-1 rules.
    Creases savedCreases;
};

/// What refinement rewrites.
struct RefinableMesh {
    MeshArrays& mesh;
    Topology& topology;
    FirstStepRecords& firstStep;
    LevelOneBase& levelOneBase;
    // Handed down to every refined level; null refines without them.
    Creases* creases = nullptr;
};

/// Refines `level` times: every face of n corners becomes n quads per step.
/// The topology is left released.
void subdivideMesh(const RefinableMesh& target, const RefineOptions& options, int level);

/// Derives the level-1 mesh again from the kept base positions (put in
/// mesh.positions by the caller). The topology is left released.
void refineLogicalLevelOne(const RefinableMesh& target, const RefineOptions& options);

/// Copies `count` points (all up to `end` when negative) from `source` into
/// positions from `first` on; a range reaching past `end` is cut there
/// rather than written outside the array.
void copyPositions(std::vector<Float3>& positions, const float* source, int first, int count,
                   int end);

/// Limit positions of every vertex of the mesh; uses the topology's sums.
/// With hardCorners a corner with one face is its own limit. Vertices at
/// sharp edges or sharp themselves take the limit of their creases.
void computeLimitPositions(const MeshArrays& mesh, Topology& topology, bool hardCorners,
                           const Creases& creases, std::vector<Float3>& limitPositions);

}  // namespace qelsubd

#endif
