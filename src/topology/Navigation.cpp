// Walking across the edges of the current mesh.
#include "core/QelSubdImpl.h"

namespace qelsubd {

namespace {

// -1 is the last corner; larger indices wrap around.
int wrapCorner(int corner, int count) {
    if (corner < 0) corner += count;
    return corner % count;
}

}  // namespace

int QelSubdImpl::getAdjacentFace(int face, int corner, int& otherFace, int& otherCorner) const {
    const int c = wrapCorner(corner, faceVertexCounts[face]);
    const int e = cornerEdges[faceOffsets[face] + c];
    if (e < 0) return e;
    const EdgeInfo& edge = edges[e];
    if (edge.face0 == face) {
        otherFace = edge.face1;
        otherCorner = edge.corner1;
    } else {
        otherFace = edge.face0;
        otherCorner = edge.corner0;
    }
    return e;
}

int QelSubdImpl::getAdjacentUVFace(int face, int corner, int& otherFace,
                                   int& otherCorner) const {
    const int e = getAdjacentFace(face, corner, otherFace, otherCorner);
    // A seam ends the walk in texture space just as a boundary does.
    if (e >= 0 && edges[e].isUVBoundary) {
        otherFace = -1;
        otherCorner = -1;
    }
    return e;
}

void QelSubdImpl::getCornerEdgeEnds(int face, int corner, const std::vector<int>& cornerList,
                                    int& a, int& b) const {
    const int n = faceVertexCounts[face];
    const int c = wrapCorner(corner, n);
    const int first = faceOffsets[face];
    a = cornerList[first + c];
    b = cornerList[first + (c + 1) % n];
}

}  // namespace qelsubd
