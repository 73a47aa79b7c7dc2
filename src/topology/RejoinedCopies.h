// One refinement step of a working mesh seen as the caller's mesh again: the
// copies of a non-manifold vertex and the edge points of a cut edge's sides
// all stand for one point, which the step moves to one place.
#ifndef QELSUBD_TOPOLOGY_REJOINED_COPIES_H
#define QELSUBD_TOPOLOGY_REJOINED_COPIES_H

#include <vector>

#include "topology/MeshArrays.h"
#include "topology/TopologyTypes.h"
#include "topology/WorkingMesh.h"

namespace qelsubd {

/// The new index of every point of the refined mesh and their count.
struct RejoinMap {
    std::vector<int> target;
    int count = 0;
};

/// Some copy in `ids` is of a non-manifold vertex, or some edge was cut.
bool rejoinsCopies(const CallerIds& ids);

/// For a step from the working mesh `ids` describes, with `faceCount` faces
/// and `edges` its connectivity's edges: a caller vertex keeps its index and
/// takes the copies its fans made at a non-manifold vertex; the copies of a
/// face that named a vertex twice move apart in the step and stay apart,
/// after the caller's vertices; then the face
/// points; then one edge point per edge, the sides of a cut edge sharing one.
RejoinMap rejoinMap(const CallerIds& ids, int faceCount, const std::vector<EdgeInfo>& edges);

/// Renumbers the positions and corner lists of the refined mesh.
void applyRejoin(MeshArrays& mesh, const RejoinMap& map);

}  // namespace qelsubd

#endif
