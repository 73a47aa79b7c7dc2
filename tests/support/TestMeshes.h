// Small control meshes shared by the tests.
#ifndef QELSUBD_TESTS_SUPPORT_TEST_MESHES_H
#define QELSUBD_TESTS_SUPPORT_TEST_MESHES_H

#include <memory>
#include <vector>

#include "QelSubd.h"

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

std::unique_ptr<QelSubd> buildMesh(const MeshData& mesh, bool gridCellOrder = false,
                                   bool recordBaseFaces = false);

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
