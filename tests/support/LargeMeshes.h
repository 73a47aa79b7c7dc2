// Control meshes of about 100,000 quads for the benchmarks, and the faces
// of one that show each kind of patch.
#ifndef QELSUBD_TESTS_SUPPORT_LARGE_MESHES_H
#define QELSUBD_TESTS_SUPPORT_LARGE_MESHES_H

#include <memory>

#include "QelSubd.h"

namespace qelsubd::test {

/// A closed all-quad mesh of about `targetQuads` quads with many
/// extraordinary vertices: a torus grid with every eighth quad split into
/// two triangles, refined once. With `seams` the texture coordinates come
/// in charts of 8 x 8 grid quads, so that every chart border is a seam;
/// otherwise every vertex has one texture coordinate. The result is a
/// level-0 object whose topology is not built yet.
std::unique_ptr<QelSubd> closedQuadMesh(int targetQuads, bool seams);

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

}  // namespace qelsubd::test

#endif
