// Control meshes for the refinement tests: polygons, meshes with
// extraordinary vertices, open and closed, and texture seams.
#ifndef QELSUBD_TESTS_SUPPORT_REFINE_MESHES_H
#define QELSUBD_TESTS_SUPPORT_REFINE_MESHES_H

#include "core/QelSubdImpl.h"
#include "support/TestMeshes.h"

namespace qelsubd::test {

/// The implementation behind an object made by the factories.
QelSubdImpl& impl(QelSubd& mesh);

/// One regular polygon of n corners in the z = 0 plane, texture
/// coordinates equal to the positions' x and y.
MeshData polygonMesh(int n);
/// A triangle, a quad and a pentagon in a strip, each sharing an edge with
/// the next.
MeshData mixedPolygonMesh();
/// n bumpy quads around one interior vertex of valence n; the outer ring
/// is the boundary, every second ring vertex a corner.
MeshData fanMesh(int n);
/// The cube without its top face: a boundary loop of four edges, no
/// corners, every vertex of valence 3.
MeshData openBoxMesh();
/// The cube with its vertices moved off the symmetric places, so that no
/// sum cancels by accident.
MeshData skewedCubeMesh();

/// The all-quad mesh of a slightly irregular icosahedron refined once: closed,
/// with twelve vertices of valence 5 and twenty of valence 3.
MeshData icosahedronQuadMesh();

/// 2 x 2 grid of unit quads (faces 0 1 / 2 3, vertex 4 in the centre) with
/// texture seams along the edges 1-4 and 4-7, and with `threeSeams` also
/// along 4-5. Coordinates 9, 10, 11 are those of vertices 1, 4, 7 in the
/// right-hand faces, 12 and 13 those of 4 and 5 in face 3.
MeshData seamGridMesh(bool threeSeams);

}  // namespace qelsubd::test

#endif
