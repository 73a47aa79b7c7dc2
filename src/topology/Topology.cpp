// Dropping the connectivity of a mesh that changes shape.
#include "topology/TopologyTypes.h"

namespace qelsubd {

void Topology::release() {
    topologyBuilt.store(false);
    std::vector<VertexInfo>().swap(vertexInfos);
    std::vector<UVInfo>().swap(uvInfos);
    std::vector<int>().swap(cornerEdges);
    std::vector<EdgeInfo>().swap(edges);
    edgeLookup.clear();
}

}  // namespace qelsubd
