// The control mesh of the evaluation benchmarks and the faces it offers.
#ifndef QELSUBD_BENCH_SUPPORT_EVAL_BENCH_MESHES_H
#define QELSUBD_BENCH_SUPPORT_EVAL_BENCH_MESHES_H

#include <memory>

#include "QelSubd.h"

namespace qelsubd::bench {

/// An open all-quad mesh of about `targetQuads` quads: a bent grid with
/// holes (boundary vertices of valence 2 to 5 around them and along the
/// border), every seventh square split into two triangles (interior
/// valences 3, 5 and 6), texture charts of 16 x 16 squares (seams), refined
/// once and copied as a level-0 mesh.
std::unique_ptr<QelSubd> openQuadMesh(int targetQuads);

/// A face of `mesh` and the quadrant of (u, v) that shows each kind of
/// patch: a regular interior face (one bicubic record), a quadrant at an
/// interior extraordinary vertex, a quadrant at a boundary vertex of
/// valence 4 or more. -1 where the mesh has none.
struct PatchFaces {
    int regular = -1;
    int extraordinary = -1;
    int extraordinaryQuadrant = 0;
    int boundary = -1;
    int boundaryQuadrant = 0;
};
PatchFaces findPatchFaces(QelSubd& mesh);

}  // namespace qelsubd::bench

#endif
