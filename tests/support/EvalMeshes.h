// Procedural control meshes for the evaluation tests: extraordinary
// vertices of any valence, inside and on the boundary, closed meshes and
// texture seams. bendAndJitter makes sure that no patch is planar or
// symmetric by accident.
#ifndef QELSUBD_TESTS_SUPPORT_EVAL_MESHES_H
#define QELSUBD_TESTS_SUPPORT_EVAL_MESHES_H

#include "support/TestMeshes.h"
#include "support/TorusMesh.h"

namespace qelsubd::test {

/// `sectors` grids of m x m quads around vertex 0, flat in z = 0, each
/// sector's (u, v) running along its two spokes. Closed: vertex 0 is
/// interior with valence `sectors`. Open: vertex 0 lies on the boundary
/// with boundary valence sectors + 1 (one sector is a corner). With
/// `sectorCharts` every sector has its own texture coordinates, so every
/// spoke is a seam; otherwise texture coordinates are shared.
MeshData fanMesh(int sectors, int m, bool closed, bool sectorCharts);

/// Every face of n corners split into n quads at its centroid and edge
/// midpoints (texture coordinates likewise, seams kept), in the corner
/// order of a default refinement step.
MeshData quadrangulate(const MeshData& mesh);

/// Closed prism over an n-gon in two bands, quadrangulated: valence n at
/// the centres of both caps, valence 3 at the prism corners. With
/// `equatorSeam` the two bands have their own texture coordinates along
/// the middle ring, a seam loop that forms no texture-space corner. Bent
/// and jittered.
MeshData prismMesh(int n, bool equatorSeam);

/// Closed torus of nu x nv quads, all regular, its texture coordinates cut
/// along one loop (u = 0). Bent and jittered.
MeshData seamTorus(int nu, int nv);

/// A cylinder of radius 1 from z = -1 to 1, one band of `segments` quads,
/// closed by two caps of `segments` corners.
MeshData cylinderMesh(int segments);
/// The vertex at the centre of the top cap after one step.
int cylinderApex(int segments);

/// n x n unit squares, each split into two triangles along a diagonal;
/// flat, texture coordinates shared.
MeshData triangleGridMesh(int n);

/// Both meshes in one, b's vertices and texture coordinates after a's.
MeshData joinMeshes(const MeshData& a, const MeshData& b);

/// Length of the diagonal of the mesh's bounding box.
double meshSize(const MeshData& mesh);

/// Adds a smooth bend and a deterministic jitter of up to `amount` to
/// every position.
void bendAndJitter(MeshData& mesh, float amount);

}  // namespace qelsubd::test

#endif
