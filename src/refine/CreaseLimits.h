// Limit positions of the vertices that sharpness reaches.
#ifndef QELSUBD_REFINE_CREASE_LIMITS_H
#define QELSUBD_REFINE_CREASE_LIMITS_H

#include <vector>

#include "refine/Creases.h"

namespace qelsubd {

/// Overwrites the limits of every vertex that is sharp or ends a sharp
/// interior edge. Its one-ring is refined on its own until no finite
/// sharpness is left at it (a vertex's next ring needs nothing beyond its
/// ring); then an infinitely sharp crease gives the limit of its curve, a
/// corner stays put, and a dart, whose sharp edge keeps changing its ring,
/// is refined on until the ring has shrunk below single precision.
void applyCreaseLimits(const MeshArrays& mesh, bool hardCorners, const Creases& creases,
                       std::vector<Float3>& limitPositions);

}  // namespace qelsubd

#endif
