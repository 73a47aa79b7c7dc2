// Face and edge points of one Catmull-Clark step, computed on demand.
#include "gather/CornerRing.h"
#include "gather/Gathering.h"
#include "refine/SubdivisionRules.h"

namespace qelsubd {

// Computes face and edge points straight from the mesh, storing nothing, with an invalid id giving
// zeros.
Float3 facePointOf(const PositionSpace& space, int face) {
    if (!space.validFace(face)) return {};
    return facePointRule<3>(space.faceSize(face),
                            [&](int c) { return space.point(space.cornerIndex(face, c)); });
}

Float2 facePointOf(const UVSpace& space, int face) {
    if (!space.validFace(face)) return {};
    const int n = space.faceSize(face);
    // One bad coordinate index drops the whole point, as a partial average would be wrong.
    for (int c = 0; c < n; ++c)
        if (!space.validIndex(space.cornerIndex(face, c))) return {};
    return facePointRule<2>(n, [&](int c) { return space.point(space.cornerIndex(face, c)); });
}

Float3 computeFacePoint(const GatherMesh& g, int face) {
    return facePointOf(PositionSpace(g.mesh, g.topology), face);
}

Float2 computeFacePointUV(const GatherMesh& g, int face) {
    // A UV index list shorter than the vertex index list cannot cover each corner, so it is not
    // read.
    if (g.mesh.faceUVIndices.size() < g.mesh.faceVertexIndices.size()) return {};
    return facePointOf(UVSpace(g.mesh, g.topology), face);
}

Float3 computeEdgePoint(const GatherMesh& g, int edge) {
    const PositionSpace space(g.mesh, g.topology);
    if (!space.validEdge(edge)) return {};
    // The face points are computed only if the edge has a second face; a boundary edge uses its
    // midpoint.
    return edgePointOf(space, space.edge(edge), [&](int f) { return facePointOf(space, f); });
}

}  // namespace qelsubd
