// The quadrant gathering that positions and texture coordinates share: the
// checks at the quadrant's corner, one walk per corner that gives its
// vertex point and the edge points the slots take from it, and the choice
// of patch kind. They differ only in their Space and in their Rules.
#ifndef QELSUBD_GATHER_QUADRANT_GATHER_H
#define QELSUBD_GATHER_QUADRANT_GATHER_H

#include <algorithm>
#include <iterator>
#include <optional>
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

/// Walks for a single quadrant: the other corners share one buffer, and
/// corner q has its own.
template <class Space, class Point>
class WalkEachCorner {
public:
    WalkEachCorner(const Space& space, const GatherRules& rules, int face, CornerRing<Point>& other,
                   CornerRing<Point>& own)
        : space_(space), rules_(rules), face_(face), other_(other), own_(own) {}

    bool walksLeft() const { return true; }
    /// The ring at `corner`, walked with its fixed vertex kept; null where
    /// it fails. `own` marks corner q, whose edge points are all filled.
    const CornerRing<Point>* ring(int corner, bool own) {
        CornerRing<Point>& ring = own ? own_ : other_;
        if (!walkCorner(space_, face_, corner, ring) || !keepFixedVertex(space_, rules_, ring))
            return nullptr;
        if (own) fillEdgePoints(space_, ring);
        return &ring;
    }

private:
    const Space& space_;
    const GatherRules& rules_;
    int face_;
    CornerRing<Point>& other_;
    CornerRing<Point>& own_;
};

/// The rings at the four corners of one face, each walked on first use and
/// kept for the face's other quadrants: the same walks give the same
/// points, so a face gathers its quadrants with four walks instead of
/// sixteen.
template <class Point>
class FaceRings {
public:
    void reset() { std::fill(std::begin(state_), std::end(state_), 0); }

    bool walksLeft() const {
        return std::find(std::begin(state_), std::end(state_), 0) != std::end(state_);
    }
    template <class Space>
    const CornerRing<Point>* ring(const Space& space, const GatherRules& rules, int face,
                                  int corner, bool own) {
        const int c = corner & 3;
        CornerRing<Point>& ring = rings_[c];
        if (state_[c] == 0) {
            const bool ok = walkCorner(space, face, c, ring) && keepFixedVertex(space, rules, ring);
            state_[c] = ok ? 1 : -1;
        }
        if (state_[c] < 0) return nullptr;
        if (own && state_[c] == 1) {
            fillEdgePoints(space, ring);
            state_[c] = 2;
        }
        return &ring;
    }

private:
    CornerRing<Point> rings_[4];
    signed char state_[4] = {0, 0, 0, 0};  // -1 failed, 1 walked, 2 edge points filled
};

/// FaceRings seen from one gather.
template <class Space, class Point>
class KeptCornerRings {
public:
    KeptCornerRings(const Space& space, const GatherRules& rules, int face, FaceRings<Point>& rings)
        : space_(space), rules_(rules), face_(face), rings_(rings) {}

    bool walksLeft() const { return rings_.walksLeft(); }
    const CornerRing<Point>* ring(int corner, bool own) {
        return rings_.ring(space_, rules_, face_, corner, own);
    }

private:
    const Space& space_;
    const GatherRules& rules_;
    int face_;
    FaceRings<Point>& rings_;
};

/// Vertex points of the four corners q, q+1, q+2, q+3, and the outer edge
/// points of corners q+1 and q+3 (their rings seen from the face); returns
/// the ring of corner q (valence n) with its edge points, null on failure.
/// Corner q comes last, so that the reads of its ring beyond the face's
/// neighbours are under way while the others are computed.
template <class Space, class Point, class Rings>
const CornerRing<Point>* gatherQuadrantCorners(const Space& space, int face, int q, int n,
                                               Rings& rings, QuadrantCorners<Point>& corners) {
    RingTail<Space> tail(space);
    if (rings.walksLeft()) prefetchNeighbourhood(space, face, q, n, tail);
    const CornerRing<Point>* other = rings.ring(q + 1, false);
    if (!other) return nullptr;
    tail.step();
    corners.vertex[1] = other->vertex;
    const int nextEdges = other->ids.edgeCount;
    corners.hasE0Next = nextEdges > 0;
    // Around an interior vertex of valence 2, E_2 is E_0 again.
    corners.hasE2Next = nextEdges > 2 ||
                        (nextEdges == 2 && !space.isBoundary(space.cornerIndex(face, (q + 1) & 3)));
    if (corners.hasE0Next) corners.e0Next = edgePointFromFace(space, *other, 0);
    if (corners.hasE2Next) corners.e2Next = edgePointFromFace(space, *other, 2);
    other = rings.ring(q + 2, false);
    if (!other) return nullptr;
    tail.step();
    corners.vertex[2] = other->vertex;
    other = rings.ring(q + 3, false);
    if (!other) return nullptr;
    tail.step();
    corners.vertex[3] = other->vertex;
    const int prevEdges = other->ids.edgeCount;
    corners.hasE1Prev = prevEdges > 1;
    corners.hasLastPrev = prevEdges > 0;
    if (corners.hasE1Prev) corners.e1Prev = edgePointFromFace(space, *other, 1);
    if (corners.hasLastPrev) corners.lastPrev = edgePointFromFace(space, *other, prevEdges - 1);
    while (tail.step()) {
    }
    const CornerRing<Point>* own = rings.ring(q, true);
    if (own) corners.vertex[0] = own->vertex;
    return own;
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

/// What decides a quadrant's patch at its corner.
struct QuadrantCase {
    int index;
    int edgeQ;
    int n;
    bool interior;
    bool dart;
    bool fixed;
};

/// The checks at corner q, with their messages: false when the corner's
/// valence cannot be evaluated or another corner's is past the walks.
template <class Space>
bool quadrantCase(const Space& space, const GatherRules& rules, int face, int q, QuadrantCase& c) {
    c.index = space.cornerIndex(face, q);
    c.edgeQ = space.edgeOfCorner(face, q);
    if (!space.validIndex(c.index) || c.edgeQ < 0) return false;
    c.n = space.valence(c.index);
    c.interior = !space.isBoundary(c.index);
    const uint8_t rule = cutRuleOf(rules, c.index);
    c.dart = rule == kCutDart && !c.interior;
    c.fixed = rule == kCutStaysPut || c.dart;
    const bool available = c.dart    ? dartEigenstructureAvailable(c.n)
                           : c.fixed ? cornerEigenstructureAvailable(c.n, c.interior)
                                     : eigenstructureAvailable(c.n, c.interior);
    return c.n >= 2 && available && otherCornersWalkable(space, rules, face, q);
}

/// The record from the walked ring of corner q (rotated here) and the
/// points of the other corners.
template <class Space>
bool quadrantRecord(const Space& space, const GatherRules& rules, const QuadrantCase& c,
                    CornerRing<typename Space::Point>& walked,
                    const QuadrantCorners<typename Space::Point>& corners,
                    QuadrantPatchRecord<typename Space::Point>& record) {
    using Point = typename Space::Point;
    const int n = c.n;
    // A boundary ring of the tables runs from the boundary; every other one
    // starts at the face.
    const bool fromBoundary = !c.interior && (n >= 4 || (c.fixed && n == 3));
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
    const bool moves = rules.movingCorners && rules.movingCorners[c.index];
    const bool cornerIsRegular = (rules.cornerIsRegular && !moves) || c.fixed;
    if (c.fixed && (c.interior || n >= 3))
        return gatherFixedCorner(ring, count, corners, n, c.interior, c.dart, record);
    if (c.interior) return gatherInteriorCorner(ring, corners, n, record);
    return gatherBoundaryCorner(ring, count, corners, n, space.edgeIsBoundary(c.edgeQ),
                                cornerIsRegular, record);
}

template <class Space>
bool validQuadrant(const Space& mesh, int face, int q) {
    return mesh.ready() && mesh.validFace(face) && mesh.faceSize(face) == 4 && q >= 0 && q <= 3;
}

/// The patch of quadrant q of a quad face, its points less the face's
/// origin, which the record keeps. False when the corner's valence cannot
/// be evaluated, or another corner's is past the walks (with the message),
/// or the neighbourhood cannot be walked (silently); the record is then
/// empty.
template <class Space>
bool gatherQuadrant(const Space& mesh, const GatherRules& rules, int face, int q,
                    QuadrantPatchRecord<typename Space::Point>& record) {
    using Point = typename Space::Point;
    clearRecord(record);
    if (!validQuadrant(mesh, face, q)) return false;
    // Sums of points far from (0, 0, 0) would round at their distance from
    // it, which the eigenbasis sums magnify next to the corner.
    Space space(mesh);
    const Point origin = quadrantOrigin(mesh, face);
    space.setOrigin(origin);
    QuadrantCase c;
    if (!quadrantCase(space, rules, face, q, c)) return false;
    CornerRing<Point> walked;
    QuadrantCorners<Point> corners;
    WalkEachCorner<Space, Point> rings(space, rules, face, walked, walked);
    if (!gatherQuadrantCorners(space, face, q, c.n, rings, corners) ||
        !quadrantRecord(space, rules, c, walked, corners, record)) {
        clearRecord(record);
        return false;
    }
    measureFrom(origin, record);
    return true;
}

/// The quadrants of one face in turn, as gatherQuadrant gathers each, with
/// the rings at its corners walked once for all four.
template <class Space>
class FaceQuadrants {
public:
    using Point = typename Space::Point;

    void start(const Space& mesh, const GatherRules& rules, int face) {
        space_.emplace(mesh);
        rules_ = rules;
        face_ = face;
        origin_ = quadrantOrigin(mesh, face);
        space_->setOrigin(origin_);
        rings_.reset();
    }

    bool gather(int q, QuadrantPatchRecord<Point>& record) {
        clearRecord(record);
        if (!validQuadrant(*space_, face_, q)) return false;
        const Space& space = *space_;
        QuadrantCase c;
        if (!quadrantCase(space, rules_, face_, q, c)) return false;
        QuadrantCorners<Point> corners;
        KeptCornerRings<Space, Point> rings(space, rules_, face_, rings_);
        const CornerRing<Point>* own = gatherQuadrantCorners(space, face_, q, c.n, rings, corners);
        if (own) copyRing(*own, walked_);
        if (!own || !quadrantRecord(space, rules_, c, walked_, corners, record)) {
            clearRecord(record);
            return false;
        }
        measureFrom(origin_, record);
        return true;
    }

private:
    // What the record reads, the lists up to their lengths: a ring's arrays
    // hold the largest valence.
    static void copyRing(const CornerRing<Point>& from, CornerRing<Point>& to) {
        to.walk = from.walk;
        to.ids.faceCount = from.ids.faceCount;
        to.ids.edgeCount = from.ids.edgeCount;
        std::copy_n(from.facePoints, from.ids.faceCount, to.facePoints);
        std::copy_n(from.edgePoints, from.ids.edgeCount, to.edgePoints);
        to.vertex = from.vertex;
    }

    std::optional<Space> space_;
    GatherRules rules_{};
    int face_ = -1;
    Point origin_{};
    FaceRings<Point> rings_;
    CornerRing<Point> walked_;
};

}  // namespace qelsubd

#endif
