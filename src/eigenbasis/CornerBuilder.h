// Eigenstructures at a vertex that stays put (a sharp corner): the
// subdivision matrix of the interior or boundary layout with the vertex's
// row the identity. Made at run time with the checks of the tables: the
// ring block decomposed whole (it holds any Jordan chain), the outer block
// joined to it as for the smooth tables.
//
// Their spectra differ from the smooth ones. Interior valence N: 1, then
// (3 + sqrt 5)/8 and (3 - sqrt 5)/8 of the rotation-invariant edge and
// face mode, which the fixed vertex no longer pulls in, the smooth ring's
// pairs of the other frequencies and the outer block; no Jordan chain.
// Boundary valence n: 1, 1/2 twice (the boundary edges), 1/4, the smooth
// ring's pairs of the sine modes and the outer block. For odd n a sine mode
// also has 1/2 and the three make one Jordan chain of length 2; every other
// eigenvalue has all its eigenvectors.
//
// A dart, cut open along its sharp edge, is the boundary layout with the
// centre moving by the smooth interior rule instead. Its ring's spectrum is
// real for interior valence 2 to 5 (valence 4 has 1/2 three times in one
// chain); from 6 on one pair is complex at most valences, near 1/2 and well
// below the subdominant eigenvalues. It is kept real as a rotation block.
#ifndef QELSUBD_EIGENBASIS_CORNER_BUILDER_H
#define QELSUBD_EIGENBASIS_CORNER_BUILDER_H

#include <vector>

#include "eigenbasis/TableBuilder.h"
#include "eigenbasis/ValenceData.h"

namespace qelsubd::tables {

/// One configuration, as the evaluator reads it.
using CornerConfiguration = CornerEigenData;

/// Interior valence N >= 2, K = 2N+8. Throws std::runtime_error when a
/// check fails.
CornerConfiguration interiorCorner(int N, TableReport& report);

/// Boundary valence n >= 3, every face position k < max(1, n >> 1), K =
/// 2n+6 for k = 0 and 2n+7 otherwise, in the slots of the smooth boundary
/// layout. Throws std::runtime_error when a check fails.
std::vector<CornerConfiguration> boundaryCorners(int n, TableReport& report);

/// A dart: boundary valence n >= 3 whose two boundary edges are the sides
/// of one sharp edge, the centre moving by the smooth rule of interior
/// valence n-1; the face positions and slots of boundaryCorners.
std::vector<CornerConfiguration> boundaryDarts(int n, TableReport& report);

}  // namespace qelsubd::tables

#endif
