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
// The ring of corner q comes as its points, listed from face f (or from
// the boundary, where the tables want that order).
#ifndef QELSUBD_GATHER_QUADRANT_SLOTS_H
#define QELSUBD_GATHER_QUADRANT_SLOTS_H

#include <cstddef>
#include <vector>

#include "base/Messages.h"
#include "patch/EigenBudget.h"

namespace qelsubd {

/// The messages of the gathering: a corner valence beyond what is
/// evaluated, or one whose computed eigenstructure missed its checks.
inline void printValenceExceeded(int valence, int limit, bool interior) {
    reportMessage("valence %d exceeds max %s valence of %d\n", valence,
                  interior ? "interior" : "boundary", limit);
}

inline void printValenceUnavailable(int valence, bool interior) {
    reportMessage("no eigenstructure for %s valence %d\n", interior ? "interior" : "boundary",
                  valence);
}

/// The same for a corner that stays put, whose eigenstructure is computed
/// for smaller valences only.
inline void printCornerValenceExceeded(int valence, int limit) {
    reportMessage("sharp corner valence %d exceeds max of %d\n", valence, limit);
}

inline void printCornerValenceUnavailable(int valence, bool interior) {
    reportMessage("no eigenstructure for sharp %s corner valence %d\n",
                  interior ? "interior" : "boundary", valence);
}

/// A dart's, which has no other refusal of its own.
inline void printDartValenceUnavailable(int valence) {
    reportMessage("no eigenstructure for dart valence %d\n", valence);
}

/// An eigenstructure of any kind ("boundary", "sharp interior corner",
/// "dart", ...) that the budget has no room for: refused for now.
inline void printEigenBudgetExceeded(const char* kind, int valence, const EigenRefusal& why) {
    reportMessage(
        "eigenstructure for %s valence %d (%zu bytes, %zu in use) exceeds the eigenstructure "
        "budget of %zu bytes\n",
        kind, valence, why.bytes, why.inUse, why.budget);
}

/// The face points F_j and edge points E_j of the ring of corner q.
template <class Point>
struct RingPoints {
    const Point* faces;
    const Point* edges;
    int faceCount;
    int edgeCount;
};

template <class Point>
struct QuadrantCorners {
    Point vertex[4] = {};  // V'(q), V'(q+1), V'(q+2), V'(q+3)
    Point e0Next{}, e2Next{}, e1Prev{}, lastPrev{};
    bool hasE0Next = false, hasE2Next = false, hasE1Prev = false, hasLastPrev = false;
};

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
template <class Point>
bool ringReady(const RingPoints<Point>& ring, int edges, int faces, const QuadrantCorners<Point>& c,
               bool needE2Next, bool needLastPrev) {
    return ring.edgeCount == edges && ring.faceCount >= faces && c.hasE0Next && c.hasE1Prev &&
           (!needE2Next || c.hasE2Next) && (!needLastPrev || c.hasLastPrev);
}

/// Interior corner of valence 4: a plain bicubic net.
template <class Point>
bool fillRegularInterior(const RingPoints<Point>& ring, const QuadrantCorners<Point>& c,
                         std::vector<Point>& points) {
    if (!ringReady(ring, 4, 4, c, true, true)) return false;
    QuadrantNet<Point> net(points);
    putOuterCorners(net, c);
    net.at(1, 0) = ring.edges[0];
    net.at(1, 1) = ring.faces[0];
    net.at(0, 1) = ring.edges[1];
    net.at(-1, 1) = ring.faces[1];
    net.at(-1, 0) = ring.edges[2];
    net.at(-1, -1) = ring.faces[2];
    net.at(0, -1) = ring.edges[3];
    net.at(1, -1) = ring.faces[3];
    net.at(2, -1) = c.e2Next;
    net.at(-1, 2) = c.lastPrev;
    return true;
}

/// Interior corner of valence N in the 2N+8 slots of the interior tables;
/// their ring runs against the walk (e_2 = E_0, f_1 = F_0, e_1 = E_1).
template <class Point>
bool fillInteriorRing(const RingPoints<Point>& ring, const QuadrantCorners<Point>& c, int N,
                      std::vector<Point>& points) {
    if (N < 2 || !ringReady(ring, N, N, c, true, true)) return false;
    points.resize(2 * N + 8);
    points[0] = c.vertex[0];
    // Slot pair i takes E_(2-i) and F_(1-i), indices mod N counted down.
    int e = 2 % N, f = 1;
    for (int i = 0; i < N; ++i) {
        points[2 * i + 1] = ring.edges[e];
        points[2 * i + 2] = ring.faces[f];
        e = e == 0 ? N - 1 : e - 1;
        f = f == 0 ? N - 1 : f - 1;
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
template <class Point>
bool fillRegularBoundary(const RingPoints<Point>& ring, const QuadrantCorners<Point>& c,
                         bool alongS, std::vector<Point>& points) {
    if (!ringReady(ring, 3, 2, c, !alongS, alongS)) return false;
    QuadrantNet<Point> net(points);
    putOuterCorners(net, c);
    net.at(1, 0) = ring.edges[0];
    net.at(1, 1) = ring.faces[0];
    net.at(0, 1) = ring.edges[1];
    if (alongS) {
        net.at(-1, 1) = ring.faces[1];
        net.at(-1, 0) = ring.edges[2];
        net.at(-1, 2) = c.lastPrev;
        for (int i = -1; i <= 2; ++i) net.extrapolate(i, -1, 0, 1);
    } else {
        net.at(1, -1) = ring.faces[1];
        net.at(0, -1) = ring.edges[2];
        net.at(2, -1) = c.e2Next;
        for (int j = -1; j <= 2; ++j) net.extrapolate(-1, j, 1, 0);
    }
    return true;
}

/// Corner with one face, for the valence-2 boundary table: slots 0 (0,0),
/// 1 (0,1), 2 (1,1), 3 (1,0), 4 (2,2), 5 (2,1), 6 (2,0), 7 (1,2), 8 (0,2).
template <class Point>
bool fillCornerValence2(const RingPoints<Point>& ring, const QuadrantCorners<Point>& c,
                        std::vector<Point>& points) {
    if (!ringReady(ring, 2, 1, c, false, false)) return false;
    points = {c.vertex[0], ring.edges[1], ring.faces[0], ring.edges[0], c.vertex[2],
              c.e0Next,    c.vertex[1],   c.e1Prev,      c.vertex[3]};
    return true;
}

/// Corner with one face as a bicubic net: the row and the column beyond
/// both boundaries are extrapolated, the corner (-1,-1) from row -1.
template <class Point>
bool fillRegularCorner(const RingPoints<Point>& ring, const QuadrantCorners<Point>& c,
                       std::vector<Point>& points) {
    if (!ringReady(ring, 2, 1, c, false, false)) return false;
    QuadrantNet<Point> net(points);
    putOuterCorners(net, c);
    net.at(1, 0) = ring.edges[0];
    net.at(1, 1) = ring.faces[0];
    net.at(0, 1) = ring.edges[1];
    for (int i = 0; i <= 2; ++i) net.extrapolate(i, -1, 0, 1);
    for (int j = 0; j <= 2; ++j) net.extrapolate(-1, j, 1, 0);
    net.extrapolate(-1, -1, 1, 0);
    return true;
}

struct BoundaryPlacement {
    int k = 0;
    bool transposed = false;
};

/// Boundary corner of valence n >= 4 (n = 3 for a corner that stays put)
/// from its ring in walk order from the boundary (count = position of the
/// face). Faces in the first half are placed transposed, (U,V) = (t,s);
/// the others with the ring reversed.
template <class Point>
bool fillBoundaryRing(const RingPoints<Point>& ring, const QuadrantCorners<Point>& c, int n,
                      int count, std::vector<Point>& points, BoundaryPlacement& place) {
    if (n < 3 || count < 0 || count > n - 2) return false;
    place.transposed = count < (n + 1) / 2 - 1;
    place.k = place.transposed ? count : n - 2 - count;
    const bool inner = place.k >= 1;  // the patch has a face on both sides
    if (!ringReady(ring, n, n - 1, c, !place.transposed || inner, place.transposed || inner))
        return false;

    points.resize(place.k == 0 ? 2 * n + 6 : 2 * n + 7);
    points[0] = c.vertex[0];
    for (int j = 0; j < n; ++j)
        points[place.transposed ? 2 * j + 1 : 2 * n - 1 - 2 * j] = ring.edges[j];
    for (int j = 0; j < n - 1; ++j)
        points[place.transposed ? 2 * j + 2 : 2 * n - 2 - 2 * j] = ring.faces[j];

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
