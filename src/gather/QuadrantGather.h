// The quadrant gathering that positions and texture coordinates share: the
// checks at the quadrant's corner, the four vertex points, and the choice
// of patch kind. They differ only in their Source (cached ids or values)
// and in their Rules.
#ifndef QELSUBD_GATHER_QUADRANT_GATHER_H
#define QELSUBD_GATHER_QUADRANT_GATHER_H

#include <vector>

#include "gather/QuadrantSlots.h"
#include "patch/EigenTables.h"
#include "patch/PatchRecords.h"

namespace qelsubd {

struct GatherRules {
    int interiorLimit;     // last interior valence with table data in use
    bool cornerIsRegular;  // a corner with one face as a bicubic net
};

template <class Source>
bool gatherInteriorCorner(Source& source, const typename Source::Ring& ring,
                          const QuadrantCorners<typename Source::Point>& corners, int n,
                          QuadrantPatchRecord<typename Source::Point>& record) {
    if (n == 4) {
        record.kind = RegularPatch;
        return fillRegularInterior(source, ring, corners, record.points);
    }
    std::vector<typename Source::Point> points;
    if (!fillInteriorRing(source, ring, corners, n, points)) return false;
    record.kind = InteriorPatch;
    projectInteriorPoints(n, points, record.points, record.origin);
    return true;
}

template <class Source>
bool gatherBoundaryCorner(Source& source, const typename Source::Ring& ring,
                          const QuadrantCorners<typename Source::Point>& corners, int n,
                          bool edgeQIsBoundary, const GatherRules& rules,
                          QuadrantPatchRecord<typename Source::Point>& record) {
    if (n == 3 || (n == 2 && rules.cornerIsRegular)) {
        record.kind = RegularPatch;
        return n == 3 ? fillRegularBoundary(source, ring, corners, edgeQIsBoundary, record.points)
                      : fillRegularCorner(source, ring, corners, record.points);
    }
    std::vector<typename Source::Point> points;
    BoundaryPlacement place;
    const bool ok = n == 2 ? fillCornerValence2(source, ring, corners, points)
                           : fillBoundaryRing(source, ring, corners, n, ring.count, points, place);
    if (!ok) return false;
    record.kind = BoundaryPatch;
    record.k = place.k;
    record.transposed = place.transposed;
    projectBoundaryPoints(n, place.k, points, record.points, record.origin);
    return true;
}

/// The patch of quadrant q of a quad face. False when the corner's valence
/// is beyond the tables (with the message) or the neighbourhood cannot be
/// walked (silently); the record is then empty.
template <class Space, class Source>
bool gatherQuadrant(const Space& space, Source& source, const GatherRules& rules, int face, int q,
                    QuadrantPatchRecord<typename Source::Point>& record) {
    record = QuadrantPatchRecord<typename Source::Point>();
    if (!space.ready() || !space.validFace(face) || space.faceSize(face) != 4 || q < 0 || q > 3)
        return false;
    const int index = space.cornerIndex(face, q);
    const int edgeQ = space.edgeOfCorner(face, q);
    if (!space.validIndex(index) || edgeQ < 0) return false;
    const int n = space.valence(index);
    // An interior vertex of valence 2 is gathered like a corner with one face.
    const bool interior = !space.isBoundary(index) && n >= 3;
    const int limit = interior ? rules.interiorLimit : kMaxBoundaryValence;
    if (n > limit) {
        printValenceExceeded(n, limit);
        return false;
    }
    if (n < 2) return false;

    typename Source::Ring ring;
    QuadrantCorners<typename Source::Point> corners;
    const bool fromBoundary = !interior && n >= 4;
    if (!gatherQuadrantCorners(source, face, q, fromBoundary, ring, corners)) return false;
    record.valence = n;
    const bool ok = interior ? gatherInteriorCorner(source, ring, corners, n, record)
                             : gatherBoundaryCorner(source, ring, corners, n,
                                                    space.edgeIsBoundary(edgeQ), rules, record);
    if (!ok) record = QuadrantPatchRecord<typename Source::Point>();
    return ok;
}

}  // namespace qelsubd

#endif
