// Connectivity of the current mesh and the flags that describe the mesh.
#ifndef QELSUBD_TOPOLOGY_TOPOLOGY_BUILD_H
#define QELSUBD_TOPOLOGY_TOPOLOGY_BUILD_H

#include <utility>
#include <vector>

#include "topology/MeshArrays.h"
#include "topology/TopologyTypes.h"

namespace qelsubd {

/// Builds `topology` for the mesh unless it is built already, and sets
/// mesh.hasNonQuads. A mesh without edges (no faces) is not marked built, so
/// it is looked at again next time. Not thread-safe: the caller serialises.
void buildTopology(MeshArrays& mesh, Topology& topology);
/// The same with the two sides of each of `keptApart`'s vertex pairs
/// (lo < hi) left apart, as boundary edges of their faces.
void buildTopology(MeshArrays& mesh, Topology& topology,
                   const std::vector<std::pair<int, int>>& keptApart);

/// The part of buildTopology after the records: sets mesh.hasNonQuads and
/// topology.hasUniformUVs, then publishes the records (records made some
/// other way than by buildConnectivity go through here too).
void publishTopology(MeshArrays& mesh, Topology& topology);

}  // namespace qelsubd

#endif
