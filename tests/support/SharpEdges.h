// Sharp edges for the crease tests, as the vertex pairs setEdgeSharpness
// takes.
#ifndef QELSUBD_TESTS_SUPPORT_SHARP_EDGES_H
#define QELSUBD_TESTS_SUPPORT_SHARP_EDGES_H

#include <utility>
#include <vector>

#include "support/TestMeshes.h"

namespace qelsubd::test {

/// Vertex (i, j) of bumpyGrid(6, 6) or gridMesh(6, 6): 7j + i.
inline int gridVertex(int i, int j) { return 7 * j + i; }

/// The edges of bumpyGrid(6, 6) along straight (or diagonal-free) runs
/// between the points.
std::vector<int> gridChain(const std::vector<std::pair<int, int>>& points);

/// Every edge of a mesh, once.
std::vector<int> everyEdge(const MeshData& mesh);

}  // namespace qelsubd::test

#endif
