// One Catmull-Clark step on the lattice of a slot layout: the subdivision
// matrix A (finer points at the same slots) and the 4 x 4 nets of the
// three sub-patches, each as rows of weights on the coarse slots.
//
//   fine lattice (half the coarse step)     sub-patch b: net (col, row) is
//    y                                       fine point (x0 + col - 1,
//    2 +-------+-------+                                 y0 + row - 1)
//      |   2   |   1   |                     (x0, y0) = (1,0), (1,1), (0,1)
//    1 +-------+-------+                     for b = 0, 1, 2
//      |(next) |   0   |
//    0 +-------+-------+ x
//      0       1       2
#ifndef QELSUBD_EIGENBASIS_SUBDIVISION_H
#define QELSUBD_EIGENBASIS_SUBDIVISION_H

#include "eigenbasis/Real.h"
#include "eigenbasis/SlotLayout.h"

namespace qelsubd::tables {

/// K x K: row s gives the finer point of slot s.
Matrix subdivisionMatrix(const SlotLayout& layout);

/// 16 x K: net entry 4*row + col of sub-patch b, given A of the layout.
Matrix subPatchNet(const SlotLayout& layout, const Matrix& A, int block);

}  // namespace qelsubd::tables

#endif
