// Freeing the arrays of a large mesh from the worker threads: one thread
// handing back the pages of a refined mesh alone pays for every page.
#ifndef QELSUBD_CORE_PARALLEL_RELEASE_H
#define QELSUBD_CORE_PARALLEL_RELEASE_H

#include "topology/MeshArrays.h"
#include "topology/TopologyTypes.h"

namespace qelsubd {

/// Frees the lists of `mesh`, not the flag.
void releaseMeshInParallel(MeshArrays& mesh);
/// What Topology::release frees.
void releaseTopologyInParallel(Topology& topology);

}  // namespace qelsubd

#endif
