// Connectivity of any face list: the current mesh, or the base mesh kept
// for position updates of a logical level-1 mesh.
#ifndef QELSUBD_TOPOLOGY_CONNECTIVITY_BUILD_H
#define QELSUBD_TOPOLOGY_CONNECTIVITY_BUILD_H

#include <vector>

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
};

/// Where the records go. Every list is replaced; every record starts at zero.
struct ConnectivityOutput {
    std::vector<VertexInfo>& vertexInfos;
    std::vector<UVInfo>& uvInfos;
    std::vector<EdgeInfo>& edges;
    std::vector<int>& cornerEdges;
    EdgeLookup& edgeLookup;
    int& seamEdgeCount;
    bool& hasUVTopology;  // in: still usable; out: cleared on any bad index
};

void buildConnectivity(const ConnectivityInput& in, const ConnectivityOutput& out);

/// Finds or adds the edge from va to vb leaving `corner` of `face` (ta, tb
/// the texture coordinates at its ends) and returns its index. Counts
/// valences and seams; clears out.hasUVTopology on a texture coordinate
/// outside out.uvInfos.
int addConnectivityEdge(const ConnectivityOutput& out, int face, int corner, int va, int vb,
                        int ta, int tb);

}  // namespace qelsubd

#endif
