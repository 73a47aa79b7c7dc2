// Gathered patch data, cached per face or per (face, quadrant).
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
};

/// A whole regular face: its 16-point net in the frame rotated so that
/// corner `rotation` sits at (0,0), or unrotated when rotation is -1.
template <class Point>
struct FacePatchRecord {
    int32_t rotation = -1;
    std::vector<Point> points;
};

/// One quadrant of a face, in the quadrant frame (s,t) with the quadrant's
/// corner at (0,0).
template <class Point>
struct QuadrantPatchRecord {
    int32_t kind = RegularPatch;
    int32_t valence = 0;
    int32_t k = 0;            // face position of a boundary patch
    bool transposed = false;  // boundary patch evaluated at (U,V) = (t,s)
    std::vector<Point> points;
};

}  // namespace qelsubd

#endif
