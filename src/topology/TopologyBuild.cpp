// Connectivity of the current mesh, built once per mesh state.
#include "topology/TopologyBuild.h"

#include <algorithm>

#include "topology/ConnectivityBuild.h"

namespace qelsubd {

// Builds connectivity at most once per mesh state: both overloads stop at the built flag, and
// otherwise fill the records and hand them to the publishing step. After a shape change the
// topology must be released first, or the old records stay in use.
void buildTopology(MeshArrays& mesh, Topology& topology) {
    if (topology.topologyBuilt.load()) return;
    buildConnectivity(connectivityInputOf(mesh), topology);
    publishTopology(mesh, topology);
}

void buildTopology(MeshArrays& mesh, Topology& topology,
                   const std::vector<std::pair<int, int>>& keptApart) {
    // On a topology already built, keptApart has no effect.
    if (topology.topologyBuilt.load()) return;
    ConnectivityInput in = connectivityInputOf(mesh);
    in.keptApart = &keptApart;
    buildConnectivity(in, topology);
    publishTopology(mesh, topology);
}

void publishTopology(MeshArrays& mesh, Topology& topology) {
    const bool nonQuads = std::any_of(mesh.faceVertexCounts.begin(), mesh.faceVertexCounts.end(),
                                      [](int n) { return n != 4; });
    mesh.hasNonQuads.store(nonQuads);
    const std::vector<Float2>& uvs = mesh.uvs;
    // An empty list never reaches front(), and all_of then yields true, so a mesh without texture
    // coordinates counts as uniform.
    topology.hasUniformUVs =
        std::all_of(uvs.begin(), uvs.end(), [&uvs](const Float2& uv) { return uv == uvs.front(); });
    // Published last: a reader that sees the flag sees finished records.
    topology.topologyBuilt.store(!topology.edges.empty());
}

}  // namespace qelsubd
