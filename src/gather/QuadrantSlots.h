// Slot placement of a quadrant patch, shared by positions and texture
// coordinates. The quadrant of corner q is a patch of the mesh after one
// step, in the frame (s,t) with corner q at (0,0), s along edge q and t
// along edge q-1; one lattice step is one edge of the finer mesh:
//
//   t
//   2  V'(q+3)  E_1(q+3)  V'(q+2)     E_j, F_j: ring of corner q
//   1  E_1      F_0       E_0(q+1)    E_j(c):   ring of corner c
//   0  V'(q)    E_0       V'(q+1)     last(q+3): last edge of that ring
//     -1 ...    0    1    2   s       (-1,2) = last(q+3), (2,-1) = E_2(q+1)
//
// A Source supplies the points of a ring: by id from the point caches for
// positions, as values for texture coordinates; canWalk tells beforehand
// whether a corner's ring can be walked, where a failed walk would leave
// points behind.
#ifndef QELSUBD_GATHER_QUADRANT_SLOTS_H
#define QELSUBD_GATHER_QUADRANT_SLOTS_H

#include <cstddef>
#include <vector>

#include "base/Messages.h"

namespace qelsubd {

/// The one message of the gathering: a corner valence beyond the tables.
inline void printValenceExceeded(int valence, int limit) {
    reportMessage("valence %d exceeds max boundary valence of %d\n", valence, limit);
}

template <class Point>
struct QuadrantCorners {
    Point vertex[4] = {};  // V'(q), V'(q+1), V'(q+2), V'(q+3)
    Point e0Next{}, e2Next{}, e1Prev{}, lastPrev{};
    bool hasE0Next = false, hasE2Next = false, hasE1Prev = false, hasLastPrev = false;
};

/// Vertex points of the four corners in the order q, q+1, q+2, q+3, the
/// ring of corner q, and the outer edge points of corners q+1 and q+3.
template <class Source>
bool gatherQuadrantCorners(Source& source, int face, int q, bool startAtBoundary,
                           typename Source::Ring& ring,
                           QuadrantCorners<typename Source::Point>& corners) {
    // A broken neighbourhood at any corner fails the gather before a single
    // point enters a cache.
    for (int c = 0; c < 4; ++c)
        if (!source.canWalk(face, q + c)) return false;
    typename Source::Ring other;
    if (!source.vertexPoint(face, q, ring, startAtBoundary, corners.vertex[0]) ||
        !source.vertexPoint(face, q + 1, other, false, corners.vertex[1]))
        return false;
    const int nextEdges = source.edgeCount(other);
    corners.hasE0Next = nextEdges > 0;
    corners.hasE2Next = nextEdges > 2;
    if (corners.hasE0Next) corners.e0Next = source.edge(other, 0);
    if (corners.hasE2Next) corners.e2Next = source.edge(other, 2);
    if (!source.vertexPoint(face, q + 2, other, false, corners.vertex[2]) ||
        !source.vertexPoint(face, q + 3, other, false, corners.vertex[3]))
        return false;
    const int prevEdges = source.edgeCount(other);
    corners.hasE1Prev = prevEdges > 1;
    corners.hasLastPrev = prevEdges > 0;
    if (corners.hasE1Prev) corners.e1Prev = source.edge(other, 1);
    if (corners.hasLastPrev) corners.lastPrev = source.edge(other, prevEdges - 1);
    return true;
}

/// A 16-point net in lattice order, index 4(j+1) + (i+1).
template <class Point>
class QuadrantNet {
public:
    explicit QuadrantNet(std::vector<Point>& net) : net_(net) { net_.assign(16, Point{}); }
    Point& at(int i, int j) { return net_[4 * (j + 1) + (i + 1)]; }
    /// (i, j) = 2 (i + di, j + dj) - (i + 2 di, j + 2 dj): a point mirrored
    /// across the boundary line next to it.
    void extrapolate(int i, int j, int di, int dj) {
        const Point& on = at(i + di, j + dj);
        const Point& in = at(i + 2 * di, j + 2 * dj);
        Point& out = at(i, j);
        for (std::size_t d = 0; d < out.size(); ++d) out[d] = 2.0f * on[d] - in[d];
    }

private:
    std::vector<Point>& net_;
};

/// The outer points that every quadrant net shares.
template <class Point>
void putOuterCorners(QuadrantNet<Point>& net, const QuadrantCorners<Point>& c) {
    net.at(0, 0) = c.vertex[0];
    net.at(2, 0) = c.vertex[1];
    net.at(2, 2) = c.vertex[2];
    net.at(0, 2) = c.vertex[3];
    net.at(2, 1) = c.e0Next;
    net.at(1, 2) = c.e1Prev;
}

/// The ring of corner q has `edges` edges and at least `faces` faces (an
/// interior vertex of valence 2 has two), and the outer points asked for
/// are there; every branch checks before it reads a list.
template <class Source, class Point>
bool ringReady(const Source& s, const typename Source::Ring& ring, int edges, int faces,
               const QuadrantCorners<Point>& c, bool needE2Next, bool needLastPrev) {
    return s.edgeCount(ring) == edges && s.faceCount(ring) >= faces && c.hasE0Next && c.hasE1Prev &&
           (!needE2Next || c.hasE2Next) && (!needLastPrev || c.hasLastPrev);
}

/// Interior corner of valence 4: a plain bicubic net.
template <class Source>
bool fillRegularInterior(Source& s, const typename Source::Ring& ring,
                         const QuadrantCorners<typename Source::Point>& c,
                         std::vector<typename Source::Point>& points) {
    if (!ringReady(s, ring, 4, 4, c, true, true)) return false;
    QuadrantNet<typename Source::Point> net(points);
    putOuterCorners(net, c);
    net.at(1, 0) = s.edge(ring, 0);
    net.at(1, 1) = s.face(ring, 0);
    net.at(0, 1) = s.edge(ring, 1);
    net.at(-1, 1) = s.face(ring, 1);
    net.at(-1, 0) = s.edge(ring, 2);
    net.at(-1, -1) = s.face(ring, 2);
    net.at(0, -1) = s.edge(ring, 3);
    net.at(1, -1) = s.face(ring, 3);
    net.at(2, -1) = c.e2Next;
    net.at(-1, 2) = c.lastPrev;
    return true;
}

/// Interior corner of valence N in the 2N+8 slots of the interior tables;
/// their ring runs against the walk (e_2 = E_0, f_1 = F_0, e_1 = E_1).
template <class Source>
bool fillInteriorRing(Source& s, const typename Source::Ring& ring,
                      const QuadrantCorners<typename Source::Point>& c, int N,
                      std::vector<typename Source::Point>& points) {
    if (N < 3 || !ringReady(s, ring, N, N, c, true, true)) return false;
    points.resize(2 * N + 8);
    points[0] = c.vertex[0];
    for (int i = 0; i < N; ++i) {
        points[2 * i + 1] = s.edge(ring, ((2 - i) % N + N) % N);
        points[2 * i + 2] = s.face(ring, ((1 - i) % N + N) % N);
    }
    points[2 * N + 1] = c.vertex[2];
    points[2 * N + 2] = c.e0Next;
    points[2 * N + 3] = c.vertex[1];
    points[2 * N + 4] = c.e2Next;
    points[2 * N + 5] = c.e1Prev;
    points[2 * N + 6] = c.vertex[3];
    points[2 * N + 7] = c.lastPrev;
    return true;
}

/// Boundary corner of valence 3: a bicubic net whose row (boundary along
/// s) or column (boundary along t) beyond the boundary is extrapolated.
template <class Source>
bool fillRegularBoundary(Source& s, const typename Source::Ring& ring,
                         const QuadrantCorners<typename Source::Point>& c, bool alongS,
                         std::vector<typename Source::Point>& points) {
    if (!ringReady(s, ring, 3, 2, c, !alongS, alongS)) return false;
    QuadrantNet<typename Source::Point> net(points);
    putOuterCorners(net, c);
    net.at(1, 0) = s.edge(ring, 0);
    net.at(1, 1) = s.face(ring, 0);
    net.at(0, 1) = s.edge(ring, 1);
    if (alongS) {
        net.at(-1, 1) = s.face(ring, 1);
        net.at(-1, 0) = s.edge(ring, 2);
        net.at(-1, 2) = c.lastPrev;
        for (int i = -1; i <= 2; ++i) net.extrapolate(i, -1, 0, 1);
    } else {
        net.at(1, -1) = s.face(ring, 1);
        net.at(0, -1) = s.edge(ring, 2);
        net.at(2, -1) = c.e2Next;
        for (int j = -1; j <= 2; ++j) net.extrapolate(-1, j, 1, 0);
    }
    return true;
}

/// Corner with one face, for the valence-2 boundary table: slots 0 (0,0),
/// 1 (0,1), 2 (1,1), 3 (1,0), 4 (2,2), 5 (2,1), 6 (2,0), 7 (1,2), 8 (0,2).
template <class Source>
bool fillCornerValence2(Source& s, const typename Source::Ring& ring,
                        const QuadrantCorners<typename Source::Point>& c,
                        std::vector<typename Source::Point>& points) {
    if (!ringReady(s, ring, 2, 1, c, false, false)) return false;
    points = {c.vertex[0], s.edge(ring, 1), s.face(ring, 0), s.edge(ring, 0), c.vertex[2],
              c.e0Next,    c.vertex[1],     c.e1Prev,        c.vertex[3]};
    return true;
}

/// Corner with one face as a bicubic net: the row and the column beyond
/// both boundaries are extrapolated, the corner (-1,-1) from row -1.
template <class Source>
bool fillRegularCorner(Source& s, const typename Source::Ring& ring,
                       const QuadrantCorners<typename Source::Point>& c,
                       std::vector<typename Source::Point>& points) {
    if (!ringReady(s, ring, 2, 1, c, false, false)) return false;
    QuadrantNet<typename Source::Point> net(points);
    putOuterCorners(net, c);
    net.at(1, 0) = s.edge(ring, 0);
    net.at(1, 1) = s.face(ring, 0);
    net.at(0, 1) = s.edge(ring, 1);
    for (int i = 0; i <= 2; ++i) net.extrapolate(i, -1, 0, 1);
    for (int j = 0; j <= 2; ++j) net.extrapolate(-1, j, 1, 0);
    net.extrapolate(-1, -1, 1, 0);
    return true;
}

struct BoundaryPlacement {
    int k = 0;
    bool transposed = false;
};

/// Boundary corner of valence n >= 4 from its ring in walk order from the
/// boundary (count = position of the face). Faces in the first half are
/// placed transposed, (U,V) = (t,s); the others with the ring reversed.
template <class Source>
bool fillBoundaryRing(Source& s, const typename Source::Ring& ring,
                      const QuadrantCorners<typename Source::Point>& c, int n, int count,
                      std::vector<typename Source::Point>& points, BoundaryPlacement& place) {
    if (n < 4 || count < 0 || count > n - 2) return false;
    place.transposed = count < (n + 1) / 2 - 1;
    place.k = place.transposed ? count : n - 2 - count;
    const bool inner = place.k >= 1;  // the patch has a face on both sides
    if (!ringReady(s, ring, n, n - 1, c, !place.transposed || inner, place.transposed || inner))
        return false;

    points.resize(place.k == 0 ? 2 * n + 6 : 2 * n + 7);
    points[0] = c.vertex[0];
    for (int j = 0; j < n; ++j)
        points[place.transposed ? 2 * j + 1 : 2 * n - 1 - 2 * j] = s.edge(ring, j);
    for (int j = 0; j < n - 1; ++j)
        points[place.transposed ? 2 * j + 2 : 2 * n - 2 - 2 * j] = s.face(ring, j);

    points[2 * n] = c.vertex[2];
    if (place.transposed) {
        points[2 * n + 1] = c.e1Prev;
        points[2 * n + 2] = c.vertex[3];
        points[2 * n + 3] = c.lastPrev;
        points[2 * n + 4] = c.e0Next;
        points[2 * n + 5] = c.vertex[1];
        if (place.k >= 1) points[2 * n + 6] = c.e2Next;
    } else {
        points[2 * n + 1] = c.e0Next;
        points[2 * n + 2] = c.vertex[1];
        points[2 * n + 3] = c.e2Next;
        points[2 * n + 4] = c.e1Prev;
        points[2 * n + 5] = c.vertex[3];
        if (place.k >= 1) points[2 * n + 6] = c.lastPrev;
    }
    return true;
}

}  // namespace qelsubd

#endif
