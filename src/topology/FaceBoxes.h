// Boxes of faces of a mesh with the one-ring of faces around their corners:
// the control points that a face's limit patch depends on.
#ifndef QELSUBD_TOPOLOGY_FACE_BOXES_H
#define QELSUBD_TOPOLOGY_FACE_BOXES_H

#include <vector>

#include "base/Box.h"
#include "topology/MeshArrays.h"
#include "topology/TopologyTypes.h"

namespace qelsubd {

/// Merges into `box` the corners of `faces` and of the faces around their
/// corners (ids outside the mesh add nothing). The topology must be built.
/// The fan of a vertex is walked once for all the listed faces at it, and
/// each face's corners are read once: many faces around one vertex of many
/// edges cost about the faces they reach, not their product.
void boundFacesWithRings(const MeshArrays& mesh, const Topology& topology,
                         const std::vector<int>& faces, Box& box);

/// A face inside the mesh that touches a texture seam: texture patches
/// reach across the seam's neighbourhood, so its box takes the one-ring.
bool isSeamFace(const MeshArrays& mesh, const Topology& topology, int face);

}  // namespace qelsubd

#endif
