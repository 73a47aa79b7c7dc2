// The child mesh's connectivity read off the parent's: each parent edge
// splits in two and each face of n corners adds n interior edges, so the
// records that a hash build of the child would find follow from arrays.
#ifndef QELSUBD_REFINE_CHILD_CONNECTIVITY_H
#define QELSUBD_REFINE_CHILD_CONNECTIVITY_H

#include "refine/PointPasses.h"
#include "topology/MeshArrays.h"
#include "topology/TopologyTypes.h"

namespace qelsubd {

/// A mesh about to be refined, its connectivity and where the step puts its
/// new points; its face lists are still the parent's.
struct ParentLevel {
    const MeshArrays& mesh;
    const Topology& topology;
    const PointBases& bases;
    bool gridCellOrder = false;
    // Without them the child's texture records are left empty: for a child
    // that is refined once more and whose texture coordinates are all zero,
    // which its step neither moves nor derives further.
    bool childUVRecords = true;
};

/// Whether the child's connectivity follows from the parent's: every edge
/// joins two different vertices and lies on one face or on two different
/// faces. An edge on three faces keeps only its last second side, and the
/// children of an edge from a vertex to itself, or used twice by one face,
/// coincide; such meshes are hashed again.
bool childConnectivityDerivable(const ParentLevel& parent);

/// Edges, corner edges, vertex and texture records, seams and
/// hasUVTopology of the child mesh, exactly as buildConnectivity would find
/// them on it, numbering included (the texture records only with
/// parent.childUVRecords). hasUniformUVs and topologyBuilt are left to the
/// caller, which has the child's points.
void deriveChildConnectivity(const ParentLevel& parent, Topology& child);

/// The vertex and texture records alone (part of the above); the texture
/// records only with parent.childUVRecords.
void deriveChildRecords(const ParentLevel& parent, Topology& child);

}  // namespace qelsubd

#endif
