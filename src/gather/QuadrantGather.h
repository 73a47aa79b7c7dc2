// The quadrant gathering that positions and texture coordinates share: the
// checks at the quadrant's corner, one walk per corner that gives its
// vertex point and the edge points the slots take from it, and the choice
// of patch kind. They differ only in their Space and in their Rules.
#ifndef QELSUBD_GATHER_QUADRANT_GATHER_H
#define QELSUBD_GATHER_QUADRANT_GATHER_H

#include <algorithm>
#include <vector>

#include "base/CutPointRules.h"
#include "gather/CornerRing.h"
#include "gather/NeighbourhoodPrefetch.h"
#include "gather/QuadrantSlots.h"
#include "patch/CornerPatch.h"
#include "patch/EigenSource.h"
#include "patch/EigenTables.h"
#include "patch/PatchRecords.h"

namespace qelsubd {

struct GatherRules {
    bool cornerIsRegular;                    // a corner with one face as a bicubic net
    const uint8_t* fixedVertices = nullptr;  // by index of the space: a CutRule
    const uint8_t* movingCorners = nullptr;  // by index: 1 where a corner with one face moves
};

inline uint8_t cutRuleOf(const GatherRules& rules, int index) {
    return rules.fixedVertices ? rules.fixedVertices[index] : kCutMoves;
}

/// A corner whose point stays put keeps it after the step too, a dart moves
/// by the smooth rule; their rings' other points follow the boundary rules
/// as before. False where a dart's ring is not one.
template <class Space, class Point>
bool keepFixedVertex(const Space& space, const GatherRules& rules, CornerRing<Point>& ring) {
    const uint8_t rule = cutRuleOf(rules, ring.walk.index);
    if (rule == kCutStaysPut) ring.vertex = space.point(ring.walk.index);
    return rule != kCutDart || applyDartRule(space, ring);
}

/// Whether the corner's eigenstructure is at hand (computing it on first
/// use of a valence beyond the tables); prints why not.
inline bool eigenstructureAvailable(int n, bool interior) {
    if (n > kMaxValence) {
        printValenceExceeded(n, kMaxValence, interior);
        return false;
    }
    const bool needed = interior ? n != 4 : n == 2 || n >= 4;
    if (!needed) return true;
    EigenRefusal why;
    if (interior ? interiorEigen(n, &why) != nullptr : boundaryEigen(n, &why) != nullptr)
        return true;
    if (why.overBudget)
        printEigenBudgetExceeded(interior ? "interior" : "boundary", n, why);
    else
        printValenceUnavailable(n, interior);
    return false;
}

/// The same for a corner that stays put: interior of any valence, on a
/// boundary from valence 3 (one face is a plain net).
inline bool cornerEigenstructureAvailable(int n, bool interior) {
    if (!interior && n == 2) return true;
    if (n > kMaxCornerValence) {
        printCornerValenceExceeded(n, kMaxCornerValence);
        return false;
    }
    EigenRefusal why;
    if (interior ? interiorCornerEigen(n, &why) != nullptr
                 : boundaryCornerEigen(n, 0, &why) != nullptr)
        return true;
    if (why.overBudget)
        printEigenBudgetExceeded(interior ? "sharp interior corner" : "sharp boundary corner", n,
                                 why);
    else
        printCornerValenceUnavailable(n, interior);
    return false;
}

/// The same for a dart, boundary valence n of the cut: the cut refuses
/// darts beyond the valences with an eigenstructure, and the message names
/// the valence in the mesh, one less.
inline bool dartEigenstructureAvailable(int n) {
    EigenRefusal why;
    if (boundaryDartEigen(n, 0, &why) != nullptr) return true;
    if (why.overBudget)
        printEigenBudgetExceeded("dart", n - 1, why);
    else
        printDartValenceUnavailable(n - 1);
    return false;
}

/// The other corners of the face are walked for their points: one with
/// more edges than a walk holds refuses the quadrant too, with the message
/// its own quadrants print.
template <class Space>
bool otherCornersWalkable(const Space& space, const GatherRules& rules, int face, int q) {
    for (int i = 1; i < 4; ++i) {
        const int index = space.cornerIndex(face, (q + i) & 3);
        if (!space.validIndex(index) || space.valence(index) <= RingIds::kMax) continue;
        const int valence = space.valence(index);
        if (cutRuleOf(rules, index) == kCutStaysPut)
            printCornerValenceExceeded(valence, kMaxCornerValence);
        else
            printValenceExceeded(valence, kMaxValence, !space.isBoundary(index));
        return false;
    }
    return true;
}

/// The four corner rings of one face, each walked on first use, so that
/// the quadrants of the face gathered one after another walk each corner
/// once. The same walk gives the same bits, kept or not.
template <class Point>
struct FaceCornerWalks {
    int face = -1;
    bool walked[4] = {};
    bool ok[4] = {};
    CornerRing<Point> rings[4];
};

template <class Point>
void copyWalk(const CornerRing<Point>& from, CornerRing<Point>& to) {
    to.walk = from.walk;
    to.ids.faceCount = from.ids.faceCount;
    to.ids.edgeCount = from.ids.edgeCount;
    std::copy(from.ids.faces, from.ids.faces + from.ids.faceCount, to.ids.faces);
    std::copy(from.ids.edges, from.ids.edges + from.ids.edgeCount, to.ids.edges);
    std::copy(from.facePoints, from.facePoints + from.ids.faceCount, to.facePoints);
    std::copy(from.edgePoints, from.edgePoints + from.ids.edgeCount, to.edgePoints);
    to.vertex = from.vertex;
}

/// walkCorner, or the walk that `walks` keep of the face's corner.
template <class Space, class Point>
bool walkFaceCorner(const Space& space, int face, int corner, CornerRing<Point>& ring,
                    FaceCornerWalks<Point>* walks) {
    if (!walks || walks->face != face) return walkCorner(space, face, corner, ring);
    const int c = corner & 3;
    if (!walks->walked[c]) {
        walks->ok[c] = walkCorner(space, face, c, walks->rings[c]);
        walks->walked[c] = true;
    }
    if (walks->ok[c]) copyWalk(walks->rings[c], ring);
    return walks->ok[c];
}

/// Every corner of the face is walked already: nothing to read ahead.
template <class Point>
bool allWalked(const FaceCornerWalks<Point>* walks, int face) {
    return walks && walks->face == face && walks->walked[0] && walks->walked[1] &&
           walks->walked[2] && walks->walked[3];
}

/// Vertex points of the four corners q, q+1, q+2, q+3, the ring of corner
/// q (valence n) with its edge points, and the outer edge points of corners
/// q+1 and q+3 (their rings seen from the face). Corner q comes last, so
/// that the reads of its ring beyond the face's neighbours are under way
/// while the others are computed.
template <class Space, class Point>
bool gatherQuadrantCorners(const Space& space, const GatherRules& rules, int face, int q, int n,
                           CornerRing<Point>& ring, QuadrantCorners<Point>& corners,
                           FaceCornerWalks<Point>* walks) {
    RingTail<Space> tail(space);
    if (!allWalked(walks, face)) prefetchNeighbourhood(space, face, q, n, tail);
    CornerRing<Point>& other = ring;
    if (!walkFaceCorner(space, face, q + 1, other, walks) || !keepFixedVertex(space, rules, other))
        return false;
    tail.step();
    corners.vertex[1] = other.vertex;
    const int nextEdges = other.ids.edgeCount;
    corners.hasE0Next = nextEdges > 0;
    // Around an interior vertex of valence 2, E_2 is E_0 again.
    corners.hasE2Next = nextEdges > 2 ||
                        (nextEdges == 2 && !space.isBoundary(space.cornerIndex(face, (q + 1) & 3)));
    if (corners.hasE0Next) corners.e0Next = edgePointFromFace(space, other, 0);
    if (corners.hasE2Next) corners.e2Next = edgePointFromFace(space, other, 2);
    if (!walkFaceCorner(space, face, q + 2, other, walks) || !keepFixedVertex(space, rules, other))
        return false;
    tail.step();
    corners.vertex[2] = other.vertex;
    if (!walkFaceCorner(space, face, q + 3, other, walks) || !keepFixedVertex(space, rules, other))
        return false;
    tail.step();
    corners.vertex[3] = other.vertex;
    const int prevEdges = other.ids.edgeCount;
    corners.hasE1Prev = prevEdges > 1;
    corners.hasLastPrev = prevEdges > 0;
    if (corners.hasE1Prev) corners.e1Prev = edgePointFromFace(space, other, 1);
    if (corners.hasLastPrev) corners.lastPrev = edgePointFromFace(space, other, prevEdges - 1);
    while (tail.step()) {
    }
    if (!walkFaceCorner(space, face, q, ring, walks) || !keepFixedVertex(space, rules, ring))
        return false;
    corners.vertex[0] = ring.vertex;
    fillEdgePoints(space, ring);
    return true;
}

/// Points in the order of the tables, before projection; kept by the
/// calling thread so that a gather allocates nothing once warm.
template <class Point>
std::vector<Point>& slotScratch() {
    thread_local std::vector<Point> points;
    return points;
}

template <class Point>
bool gatherInteriorCorner(const RingPoints<Point>& ring, const QuadrantCorners<Point>& corners,
                          int n, QuadrantPatchRecord<Point>& record) {
    if (n == 4) {
        record.kind = RegularPatch;
        return fillRegularInterior(ring, corners, record.points);
    }
    std::vector<Point>& points = slotScratch<Point>();
    if (!fillInteriorRing(ring, corners, n, points)) return false;
    record.kind = InteriorPatch;
    projectInteriorPoints(n, points, record.points, record.origin);
    return true;
}

template <class Point>
bool gatherBoundaryCorner(const RingPoints<Point>& ring, int count,
                          const QuadrantCorners<Point>& corners, int n, bool edgeQIsBoundary,
                          bool cornerIsRegular, QuadrantPatchRecord<Point>& record) {
    if (n == 3 || (n == 2 && cornerIsRegular)) {
        record.kind = RegularPatch;
        return n == 3 ? fillRegularBoundary(ring, corners, edgeQIsBoundary, record.points)
                      : fillRegularCorner(ring, corners, record.points);
    }
    std::vector<Point>& points = slotScratch<Point>();
    BoundaryPlacement place;
    const bool ok = n == 2 ? fillCornerValence2(ring, corners, points)
                           : fillBoundaryRing(ring, corners, n, count, points, place);
    if (!ok) return false;
    record.kind = BoundaryPatch;
    record.k = place.k;
    record.transposed = place.transposed;
    projectBoundaryPoints(n, place.k, points, record.points, record.origin);
    return true;
}

/// A corner that stays put, interior or with several faces on its side, or
/// a dart (on the boundary of the cut).
template <class Point>
bool gatherFixedCorner(const RingPoints<Point>& ring, int count,
                       const QuadrantCorners<Point>& corners, int n, bool interior, bool dart,
                       QuadrantPatchRecord<Point>& record) {
    std::vector<Point>& points = slotScratch<Point>();
    BoundaryPlacement place;
    const bool ok = interior ? fillInteriorRing(ring, corners, n, points)
                             : fillBoundaryRing(ring, corners, n, count, points, place);
    const CornerEigenView* view = interior ? interiorCornerEigen(n)
                                  : dart   ? boundaryDartEigen(n, place.k)
                                           : boundaryCornerEigen(n, place.k);
    if (!ok || !view) return false;
    record.kind = interior ? InteriorCornerPatch : dart ? BoundaryDartPatch : BoundaryCornerPatch;
    record.k = place.k;
    record.transposed = place.transposed;
    projectCornerPoints(*view, points, record.points, record.origin);
    return true;
}

/// Where a quadrant's points are measured from: the first corner of the
/// face with a point, shared by the four quadrants so that the points they
/// share stay equal. Zero when no corner has one.
template <class Space>
typename Space::Point quadrantOrigin(const Space& space, int face) {
    for (int c = 0; c < 4; ++c) {
        const int index = space.cornerIndex(face, c);
        if (space.validIndex(index)) return space.point(index);
    }
    return {};
}

/// A record gathered less `origin`, measured from a point of float instead:
/// a regular net from `origin` itself; an extraordinary record from its
/// projection's origin (the vertex point) put back in place and rounded,
/// c_0 taking up the rounding, so that c_0 stays small beside it.
template <class Point>
void measureFrom(const Point& origin, QuadrantPatchRecord<Point>& record) {
    if (record.kind == RegularPatch) {
        record.origin = origin;
        return;
    }
    Point& constant = record.points[0];
    for (std::size_t d = 0; d < constant.size(); ++d) {
        const double exact = double(origin[d]) + double(record.origin[d]);
        record.origin[d] = static_cast<float>(exact);
        constant[d] = static_cast<float>(double(constant[d]) + (exact - record.origin[d]));
    }
}

/// An empty record that keeps its storage for the next gather.
template <class Point>
void clearRecord(QuadrantPatchRecord<Point>& record) {
    record.kind = RegularPatch;
    record.valence = 0;
    record.k = 0;
    record.transposed = false;
    record.points.clear();
    record.origin = {};
}

/// The patch of quadrant q of a quad face, its points less the face's
/// origin, which the record keeps. False when the corner's valence cannot
/// be evaluated, or another corner's is past the walks (with the message),
/// or the neighbourhood cannot be walked (silently); the record is then
/// empty.
template <class Space>
bool gatherQuadrant(const Space& mesh, const GatherRules& rules, int face, int q,
                    QuadrantPatchRecord<typename Space::Point>& record,
                    FaceCornerWalks<typename Space::Point>* walks = nullptr) {
    using Point = typename Space::Point;
    clearRecord(record);
    if (!mesh.ready() || !mesh.validFace(face) || mesh.faceSize(face) != 4 || q < 0 || q > 3)
        return false;
    // Sums of points far from (0, 0, 0) would round at their distance from
    // it, which the eigenbasis sums magnify next to the corner.
    Space space(mesh);
    const Point origin = quadrantOrigin(mesh, face);
    space.setOrigin(origin);
    const int index = space.cornerIndex(face, q);
    const int edgeQ = space.edgeOfCorner(face, q);
    if (!space.validIndex(index) || edgeQ < 0) return false;
    const int n = space.valence(index);
    const bool interior = !space.isBoundary(index);
    const uint8_t rule = cutRuleOf(rules, index);
    const bool dart = rule == kCutDart && !interior;
    const bool fixed = rule == kCutStaysPut || dart;
    const bool available = dart    ? dartEigenstructureAvailable(n)
                           : fixed ? cornerEigenstructureAvailable(n, interior)
                                   : eigenstructureAvailable(n, interior);
    if (n < 2 || !available || !otherCornersWalkable(space, rules, face, q)) return false;

    CornerRing<Point> walked;
    QuadrantCorners<Point> corners;
    if (!gatherQuadrantCorners(space, rules, face, q, n, walked, corners, walks)) return false;
    // A boundary ring of the tables runs from the boundary; every other one
    // starts at the face.
    const bool fromBoundary = !interior && (n >= 4 || (fixed && n == 3));
    const int count = walked.walk.count;
    if (!fromBoundary)
        rotateRingToFace(walked.facePoints, walked.ids.faceCount, walked.edgePoints,
                         walked.ids.edgeCount, count);
    const RingPoints<Point> ring{walked.facePoints, walked.edgePoints, walked.ids.faceCount,
                                 walked.ids.edgeCount};
    record.valence = n;
    // A corner that stays put with one face on its side is interpolated by
    // the net, as refinement leaves it; with more, or inside, it has an
    // eigenstructure of its own.
    const bool moves = rules.movingCorners && rules.movingCorners[index];
    const bool cornerIsRegular = (rules.cornerIsRegular && !moves) || fixed;
    bool ok = false;
    if (fixed && (interior || n >= 3))
        ok = gatherFixedCorner(ring, count, corners, n, interior, dart, record);
    else if (interior)
        ok = gatherInteriorCorner(ring, corners, n, record);
    else
        ok = gatherBoundaryCorner(ring, count, corners, n, space.edgeIsBoundary(edgeQ),
                                  cornerIsRegular, record);
    if (!ok) {
        clearRecord(record);
        return false;
    }
    measureFrom(origin, record);
    return true;
}

}  // namespace qelsubd

#endif
