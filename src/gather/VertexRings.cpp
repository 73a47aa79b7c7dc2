// The vertex point of one step with its ring, as the gathering's callers
// read them: the ring's face and edge ids for positions, its face and edge
// points for texture coordinates.
#include <tuple>

#include "gather/CornerRing.h"
#include "gather/GatherSpace.h"
#include "gather/Gathering.h"

namespace qelsubd {

namespace {

// The references reach into the caller's ring, so filling the lists fills the ring itself. The
// overload on the ring type picks ids for positions and points for texture coordinates.
std::tuple<std::vector<int>&, std::vector<int>&> listsOf(VertexRing& ring) {
    return {ring.faces, ring.edges};
}

std::tuple<std::vector<Float2>&, std::vector<Float2>&> listsOf(VertexRingUV& ring) {
    return {ring.facePoints, ring.edgePoints};
}

// Same order as listsOf, faces before edges. The pointers look into `walked`, so the lists must be
// copied while it is alive.
std::tuple<const int*, const int*> keptOf(const CornerRing<Float3>& walked) {
    return {walked.ids.faces, walked.ids.edges};
}

std::tuple<const Float2*, const Float2*> keptOf(const CornerRing<Float2>& walked) {
    return {walked.facePoints, walked.edgePoints};
}

template <class Ring, class Point>
bool vertexPointWithRing(const GatherMesh& g, int face, int corner, Ring& ring,
                         bool startAtBoundary, Point& point) {
    auto [faces, edges] = listsOf(ring);
    // The ring is emptied before the walk can fail, so a false return leaves an empty ring and
    // `point` untouched.
    ring.count = 0;
    faces.clear();
    edges.clear();
    const auto space = spaceOf<Point>(g);
    CornerRing<Point> walked;
    if (!space.ready() || !walkCorner(space, face, corner, walked)) return false;
    point = walked.vertex;
    ring.count = walked.walk.count;
    const auto [keptFaces, keptEdges] = keptOf(walked);
    // The id counts give the length of the texture coordinate lists too, since each kept point
    // stands beside one id.
    faces.assign(keptFaces, keptFaces + walked.ids.faceCount);
    edges.assign(keptEdges, keptEdges + walked.ids.edgeCount);
    // Only the caller's copies are rotated, after both are filled; with startAtBoundary they keep
    // the walk's order.
    if (!startAtBoundary)
        rotateRingToFace(faces.data(), walked.ids.faceCount, edges.data(), walked.ids.edgeCount,
                         ring.count);
    return true;
}

}  // namespace

bool computeVertexPoint(const GatherMesh& g, int face, int corner, VertexRing& ring,
                        bool startAtBoundary, Float3& point) {
    return vertexPointWithRing(g, face, corner, ring, startAtBoundary, point);
}

bool computeVertexPoint(const GatherMesh& g, int face, int corner, VertexRingUV& ring,
                        bool startAtBoundary, Float2& point) {
    return vertexPointWithRing(g, face, corner, ring, startAtBoundary, point);
}

}  // namespace qelsubd
