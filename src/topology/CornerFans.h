// The fans of faces around each vertex (or texture coordinate): the corners
// that share it and reach one another across joined edges.
#ifndef QELSUBD_TOPOLOGY_CORNER_FANS_H
#define QELSUBD_TOPOLOGY_CORNER_FANS_H

#include <vector>

#include "topology/ConnectivityBuild.h"
#include "topology/MeshArrays.h"
#include "topology/TopologyTypes.h"

namespace qelsubd {

/// Whether some vertex, and whether some texture coordinate, of the mesh has
/// its corners in more than one fan. The texture answer holds only when the
/// vertices have one fan each.
struct FanCheck {
    bool vertices = false;
    bool uvs = false;
};
FanCheck checkFans(const MeshArrays& mesh, const Topology& topology, bool withUVs);

/// Which corner list the fans are of: vertices cross the edges that join two
/// faces, texture coordinates only those that are no seam either.
enum class FanSpace { Vertices, UVs };

/// Gives every fan after the first of an index a new index from `count` on,
/// rewrites the corners of that fan to it and appends the index it came from
/// to `origins`.
void splitFans(MeshArrays& mesh, const Topology& topology, FanSpace space, int count,
               std::vector<int>& origins);

}  // namespace qelsubd

#endif
