// Refined meshes written out by hand, with the records a first refinement
// step keeps, so that the id mappings can be checked on their own.
#ifndef QELSUBD_TESTS_SUPPORT_HAND_REFINED_H
#define QELSUBD_TESTS_SUPPORT_HAND_REFINED_H

#include <memory>

#include "QelSubd.h"

namespace qelsubd::test {

/// triangleAndQuadMesh() after one default-order step: 13 vertices, seven
/// quads (0..2 from the triangle, 3..6 from the quad), level 1, with the
/// base and logical tables filled.
std::unique_ptr<QelSubd> levelOneTriangleAndQuad();

/// gridMesh(2, 2) at level 2 in grid order: 64 cells, those of base face b
/// at 16b + 4r + c, the nine cage vertices numbered 0..8 before the others.
std::unique_ptr<QelSubd> gridOrderedLevelTwoGrid();

}  // namespace qelsubd::test

#endif
