// Which vertices of a non-manifold face list stay put: the sharp corners
// that keep every fan at a vertex meeting at one point.
#ifndef QELSUBD_TOPOLOGY_NON_MANIFOLD_CORNERS_H
#define QELSUBD_TOPOLOGY_NON_MANIFOLD_CORNERS_H

#include <vector>

namespace qelsubd {

/// Of the vertices that are non-manifold (in `split`, or an end of an edge
/// in `cutEdgeEnds`, pairs lower first), those that become infinitely sharp,
/// ascending: all but a vertex on exactly two non-manifold edges, with no
/// boundary edge and more faces than edges, which follows the crease those
/// two edges make. `counts` and `corners` are the caller's face lists.
std::vector<int> nonManifoldCorners(const std::vector<int>& counts, const std::vector<int>& corners,
                                    int vertexCount, const std::vector<int>& cutEdgeEnds,
                                    const std::vector<int>& split);

}  // namespace qelsubd

#endif
