// A closed all-quad mesh of any size for the benchmarks.
#ifndef QELSUBD_BENCH_SUPPORT_TORUS_MESH_H
#define QELSUBD_BENCH_SUPPORT_TORUS_MESH_H

#include <memory>

#include "core/QelSubdImpl.h"
#include "topology/TopologyBuild.h"

namespace qelsubd::bench {

/// Torus of n x m quads (n * m vertices, 2 n m edges, every vertex of
/// valence 4), with one texture coordinate per vertex and a seam along
/// each of the two wrap-around cuts.
std::unique_ptr<QelSubdImpl> torusMesh(int n, int m);

}  // namespace qelsubd::bench

#endif
