// Renumbering the cells of refined all-quad meshes, for refinements that
// continue an earlier one.
#ifndef QELSUBD_CORE_CELL_ORDER_H
#define QELSUBD_CORE_CELL_ORDER_H

#include "topology/MeshArrays.h"

namespace qelsubd {

/// The inverse of the grid renumbering at `level`: the cells of every block
/// of 4^level, stored row-major, go back to the quadtree order in which the
/// refinement writes them (first step's corner most significant).
void toQuadtreeOrder(MeshArrays& mesh, int level);

/// Upper bounds of the counts of the mesh after `steps` more steps; false
/// when one of them could pass the int range the refinement counts in.
bool refinedCountsFit(const MeshArrays& mesh, int steps);

}  // namespace qelsubd

#endif
