// How far evaluation reaches: the largest valences whose eigenstructures
// are evaluated, and the ring sizes that follow from them. Every layer
// that decides or sizes by them reads them here.
#ifndef QELSUBD_BASE_LIMITS_H
#define QELSUBD_BASE_LIMITS_H

namespace qelsubd {

/// The largest valence, interior or boundary, that is evaluated: beyond it
/// a valence's data would take more than about 100 MB and a minute.
constexpr int kMaxValence = 512;

/// The largest corner valence evaluated. The ring block is decomposed
/// whole, in about (ring size)^3 operations, and each face position of a
/// boundary corner keeps a matrix of that size: at this valence some 0.7 s
/// for an interior corner and 2 s and 42 MB for a boundary one or a dart,
/// against 6 s and 130 MB at 192.
constexpr int kMaxCornerValence = 128;

/// The largest interior valence of a dart evaluated: its cut ring is a
/// boundary ring of valence one more, decomposed whole as a corner's is.
constexpr int kMaxDartValence = kMaxCornerValence - 1;

/// Faces and edges one walk around a vertex holds: twice the largest
/// valence that evaluates, so that the patches next to a vertex beyond it
/// still gather.
constexpr int kMaxRingIds = 2 * kMaxValence;

}  // namespace qelsubd

#endif
