// The creases evaluation reads: with is3dBndHard, a corner with one face is
// an infinitely sharp vertex, as refinement and the limit positions keep it.
#ifndef QELSUBD_CORE_HARD_CORNERS_H
#define QELSUBD_CORE_HARD_CORNERS_H

#include "refine/Creases.h"
#include "topology/MeshArrays.h"

namespace qelsubd {

/// `creases` with every vertex of exactly one face corner infinitely sharp,
/// its creased faces marked; false, with `out` left alone, when the mesh has
/// no such vertex.
bool hardCornerCreases(const MeshArrays& mesh, const Creases& creases, Creases& out);

}  // namespace qelsubd

#endif
