// Control meshes with interior vertices of valence 2: two faces folded
// around a vertex, on closed and open meshes and inside a larger one.
// Texture coordinates are one per vertex, so they have the same vertices
// of valence 2.
#ifndef QELSUBD_TESTS_SUPPORT_VALENCE_TWO_MESHES_H
#define QELSUBD_TESTS_SUPPORT_VALENCE_TWO_MESHES_H

#include <ostream>
#include <string>
#include <vector>

#include "support/TestMeshes.h"

namespace qelsubd::test {

/// A cube with one edge split at a point: four quads and two pentagons,
/// the new vertex of valence 2, the others of valence 3.
MeshData splitEdgeCube();

/// Four pillows, each two quads back to back on the same four vertices:
/// eight quads, every vertex of valence 2.
MeshData pillows();

/// An open bent sheet of 56 faces (quads and triangles) with 11 interior
/// edges split at a point: valences 2 to 6.
MeshData splitEdgeSheet();

/// A bent grid in which one interior quad is replaced by two quads folded
/// around a new vertex of valence 2.
MeshData twoQuadFanInGrid();

struct ValenceTwoMesh {
    std::string name;
    int faces;      // of the mesh as built above
    MeshData mesh;  // quadrangulated where it has other faces than quads
    bool closed;    // without boundaries, so without texture-space corners
};

/// The four meshes above.
std::vector<ValenceTwoMesh> valenceTwoMeshes();

/// Test names: the mesh's name.
inline void PrintTo(const ValenceTwoMesh& m, std::ostream* out) { *out << m.name; }

/// Vertices of `mesh` that are interior (every edge at two faces) with two
/// edges.
std::vector<int> interiorValenceTwoVertices(const MeshData& mesh);

}  // namespace qelsubd::test

#endif
