// Ring blocks decomposed through their symmetry, in about (ring size)^2
// operations where the general solver needs (ring size)^4: what makes
// large valences affordable at run time. The result is the general
// decomposition's (same order, clusters, bases and signs) up to rounding.
//
// Interior valence N: the ring is invariant under rotation, so each
// frequency w of the edge and face points is a 2 x 2 block (w = 0 a 3 x 3
// one with the vertex) with eigenvalues (5 + c +- sqrt((c+1)(c+9)))/16,
// c = cos(2 pi w / N).
//
// Boundary valence n: sine modes E_j = sin(j m pi/(n-1)), F_j = b sin((j +
// 1/2) m pi/(n-1)), m = 1..n-2, vanish on both boundary edges and the
// vertex and span an invariant subspace with the same 2 x 2 blocks. What is
// left is a 4 x 4 block on the vertex, the two boundary edges and the
// alternating face vector; its eigenvectors are lifted into the ring by
// solving in the sine modes, which is where Jordan chains arise when an
// eigenvalue of both meets.
#ifndef QELSUBD_EIGENBASIS_RING_SYMMETRY_H
#define QELSUBD_EIGENBASIS_RING_SYMMETRY_H

#include "eigenbasis/Eigenstructure.h"

namespace qelsubd::tables {

BlockEigen decomposeInteriorRing(int N);

/// S: the ring block (2n x 2n) of boundary valence n >= 2.
BlockEigen decomposeBoundaryRing(int n, const Matrix& S);

}  // namespace qelsubd::tables

#endif
