// The arrays of a control mesh, how to fill and build them, and small
// control meshes shared by the tests and the benchmarks.
#ifndef QELSUBD_TESTS_SUPPORT_TEST_MESHES_H
#define QELSUBD_TESTS_SUPPORT_TEST_MESHES_H

#include <initializer_list>
#include <memory>
#include <vector>

#include "QelSubd.h"
#include "core/QelSubdImpl.h"

namespace qelsubd::test {

/// Arrays of a control mesh, as a host hands them to QelSubd::build.
struct MeshData {
    std::vector<float> positions;  // x y z per vertex
    std::vector<float> uvs;        // u v per texture coordinate
    std::vector<int> faceVertexCounts;
    std::vector<int> faceVertexIndices;
    std::vector<int> faceUVIndices;
    std::vector<int> faceIds;

    int numVertices() const { return static_cast<int>(positions.size() / 3); }
    int numUVs() const { return static_cast<int>(uvs.size() / 2); }
    int numFaces() const { return static_cast<int>(faceVertexCounts.size()); }
};

/// Appends a face with the given vertex and texture corners (as many of
/// each) and face id.
void addFace(MeshData& mesh, std::initializer_list<int> corners,
             std::initializer_list<int> uvCorners, int id);
void addFace(MeshData& mesh, const std::vector<int>& corners, const std::vector<int>& uvCorners,
             int id);
/// Appends a quad whose texture corners are its vertices and whose face id
/// is its index.
void addQuad(MeshData& mesh, int a, int b, int c, int d);
/// Replaces the texture coordinates by one per vertex, equal to its x and y.
void planarUVs(MeshData& mesh);
/// The mesh with every texture coordinate moved a little and unevenly:
/// planar coordinates are linear, which most rules keep, so these tell the
/// rules apart.
MeshData withUnevenUVs(MeshData mesh);

std::unique_ptr<QelSubd> buildMesh(const MeshData& mesh, bool gridCellOrder = false,
                                   bool recordBaseFaces = false);
/// The arrays as the implementation class, with its topology built unless
/// `withTopology` is false.
std::unique_ptr<QelSubdImpl> buildImpl(const MeshData& mesh, bool withTopology = true);
/// The arrays as given, not cut or split into a manifold mesh, with the
/// topology the plain build makes of them: for the layers' own handling of
/// broken neighbourhoods.
std::unique_ptr<QelSubdImpl> unrepairedImpl(const MeshData& mesh);

/// Flat n x m grid of unit quads in the z = 0 plane; texture coordinates
/// equal (x / n, y / m) and are shared across edges (no seams).
MeshData gridMesh(int n, int m);
/// Closed cube of six quads with one texture coordinate per corner of each
/// face (every edge a seam).
MeshData cubeMesh();
/// One triangle (vertices 0, 1, 2) followed by one quad (vertices 1, 3, 4, 2).
MeshData triangleAndQuadMesh();

}  // namespace qelsubd::test

#endif
