// Connectivity of any face list: the current mesh, or the base mesh kept
// for position updates of a logical level-1 mesh.
#ifndef QELSUBD_TOPOLOGY_CONNECTIVITY_BUILD_H
#define QELSUBD_TOPOLOGY_CONNECTIVITY_BUILD_H

#include <utility>
#include <vector>

#include "topology/MeshArrays.h"
#include "topology/TopologyTypes.h"

namespace qelsubd {

struct ConnectivityInput {
    int numVertices = 0;
    int numUVs = 0;
    int numFaces = 0;
    const int* faceVertexCounts = nullptr;
    const int* faceOffsets = nullptr;
    const int* faceVertexIndices = nullptr;
    const int* faceUVIndices = nullptr;  // null: texture coordinates take no part
    // Vertex pairs (lo < hi) whose two sides stay two boundary edges even
    // where they would join; null for none.
    const std::vector<std::pair<int, int>>* keptApart = nullptr;
};

/// Replaces every list of `out` and starts every record at zero;
/// out.hasUVTopology goes in as "still usable" and is cleared on any bad
/// texture-coordinate index.
void buildConnectivity(const ConnectivityInput& in, Topology& out);

/// The whole current mesh as the input of a build.
ConnectivityInput connectivityInputOf(const MeshArrays& mesh);

/// Finds or adds the edge from va to vb leaving `corner` of `face` (ta, tb
/// the texture coordinates at its ends) and returns its index. Counts
/// valences and seams; clears out.hasUVTopology on a texture coordinate
/// outside out.uvInfos.
int addConnectivityEdge(Topology& out, int face, int corner, int va, int vb, int ta, int tb);

}  // namespace qelsubd

#endif
