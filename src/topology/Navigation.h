// Crossing the edges of a mesh with its connectivity.
#ifndef QELSUBD_TOPOLOGY_NAVIGATION_H
#define QELSUBD_TOPOLOGY_NAVIGATION_H

#include <vector>

#include "topology/MeshArrays.h"
#include "topology/TopologyTypes.h"

namespace qelsubd {

/// Edge leaving `corner` of `face` (wrapped into the face), or a negative
/// value when it has none; otherFace/otherCorner name the face across it
/// and the corner where the edge leaves that face, -1 at a boundary.
int getAdjacentFace(const MeshArrays& mesh, const Topology& topology, int face, int corner,
                    int& otherFace, int& otherCorner);
/// The same in texture space: a seam ends the walk as a boundary does.
int getAdjacentUVFace(const MeshArrays& mesh, const Topology& topology, int face, int corner,
                      int& otherFace, int& otherCorner);
/// Entries of `cornerList` at the two ends of the edge leaving `corner`.
void getCornerEdgeEnds(const MeshArrays& mesh, int face, int corner,
                       const std::vector<int>& cornerList, int& a, int& b);

}  // namespace qelsubd

#endif
