// Gathered patch data of a whole face or of one quadrant of a face, as the
// gathering fills it and as evaluation reads it where it is stored.
#ifndef QELSUBD_PATCH_PATCH_RECORDS_H
#define QELSUBD_PATCH_PATCH_RECORDS_H

#include <cstdint>
#include <vector>

#include "base/PointTypes.h"

namespace qelsubd {

enum PatchKind : int32_t {
    RegularPatch = 0,   // 16-point bicubic net
    InteriorPatch = 1,  // projected interior eigen-coefficients
    BoundaryPatch = 2,  // projected boundary eigen-coefficients
    // The same where the corner stays put (a sharp corner): inside, or on
    // the boundary of its side of the creases.
    InteriorCornerPatch = 3,
    BoundaryCornerPatch = 4,
    // A dart: the boundary of the cut open along its one sharp edge, where
    // the corner moves by the smooth rule.
    BoundaryDartPatch = 5,
};

/// Records evaluated through an eigenbasis.
inline bool isEigenKind(int kind) { return kind >= InteriorPatch && kind <= BoundaryDartPatch; }

/// Records whose frame may be transposed.
inline bool isBoundaryKind(int kind) {
    return kind == BoundaryPatch || kind == BoundaryCornerPatch || kind == BoundaryDartPatch;
}

/// A whole regular face: its 16-point net in the frame rotated so that
/// corner `rotation` sits at (0,0), or unrotated when rotation is -1. When
/// every point of the net is a point of the mesh, `indices` says which (16,
/// in net order); empty when a point was made (a boundary face's
/// extrapolated row).
template <class Point>
struct FacePatchRecord {
    int32_t rotation = -1;
    std::vector<Point> points;
    std::vector<uint32_t> indices;
};

/// One quadrant of a face, in the quadrant frame (s,t) with the quadrant's
/// corner at (0,0). Its points, or the eigen-coefficients of an
/// extraordinary record, are those of the points less `origin`, a point
/// near the patch: they are gathered without rounding at the distance of
/// the patch from (0, 0, 0), and the eigen-coefficients past c_0 do not
/// cancel against it.
template <class Point>
struct QuadrantPatchRecord {
    int32_t kind = RegularPatch;
    int32_t valence = 0;
    int32_t k = 0;            // face position of a boundary patch
    bool transposed = false;  // boundary patch evaluated at (U,V) = (t,s)
    std::vector<Point> points;
    Point origin{};
};

/// A face record wherever its points live: in a gathered record or in the
/// record storage, 16 in net order; or, with `indices`, in the mesh's own
/// points: net point i is then points[indices[i]].
template <class Point>
struct FacePatchView {
    int32_t rotation = -1;
    const Point* points = nullptr;
    const uint32_t* indices = nullptr;

    const Point& operator[](int i) const { return indices ? points[indices[i]] : points[i]; }
};

/// The same for a quadrant record.
template <class Point>
struct QuadrantPatchView {
    int32_t kind = RegularPatch;
    int32_t valence = 0;
    int32_t k = 0;
    bool transposed = false;
    int32_t count = 0;
    const Point* points = nullptr;
    Point origin{};
    // Where the storage keeps what it derives from a stored record (the
    // sub-patch nets of an extraordinary one); null for a record that is
    // not stored.
    void* derived = nullptr;
};

template <class Point>
FacePatchView<Point> viewOf(const FacePatchRecord<Point>& record) {
    return {record.rotation, record.points.data()};
}

template <class Point>
QuadrantPatchView<Point> viewOf(const QuadrantPatchRecord<Point>& record) {
    return {record.kind,
            record.valence,
            record.k,
            record.transposed,
            static_cast<int32_t>(record.points.size()),
            record.points.data(),
            record.origin};
}

}  // namespace qelsubd

#endif
