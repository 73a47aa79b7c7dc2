// Boxes of faces of a mesh with the one-ring of faces around their corners:
// the control points that a face's limit patch depends on.
#ifndef QELSUBD_TOPOLOGY_FACE_BOXES_H
#define QELSUBD_TOPOLOGY_FACE_BOXES_H

#include "base/Box.h"
#include "topology/MeshArrays.h"
#include "topology/TopologyTypes.h"

namespace qelsubd {

/// Box of a face and of the faces around its corners; left unset for a face
/// that does not exist or has no corners. The topology must be built.
void boundFaceWithRing(const MeshArrays& mesh, const Topology& topology, int face, Box& box);

/// A face inside the mesh that touches a texture seam: texture patches
/// reach across the seam's neighbourhood, so its box takes the one-ring.
bool isSeamFace(const MeshArrays& mesh, const Topology& topology, int face);

}  // namespace qelsubd

#endif
