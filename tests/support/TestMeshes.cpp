// Filling and building mesh arrays, and the small shared meshes.
#include "support/TestMeshes.h"

namespace qelsubd::test {

namespace {

// Keeps the per-face and per-corner arrays in step: a face's corners start at the sum of the
// counts before it. The pointers must not lead into the mesh's own index arrays, which the
// insertions may reallocate.
void appendFace(MeshData& mesh, const int* corners, const int* uvCorners, int n, int id) {
    mesh.faceVertexCounts.push_back(n);
    mesh.faceVertexIndices.insert(mesh.faceVertexIndices.end(), corners, corners + n);
    mesh.faceUVIndices.insert(mesh.faceUVIndices.end(), uvCorners, uvCorners + n);
    mesh.faceIds.push_back(id);
}

}  // namespace

void addFace(MeshData& mesh, std::initializer_list<int> corners,
             std::initializer_list<int> uvCorners, int id) {
    // The length comes from corners alone, so uvCorners must hold at least as many entries.
    appendFace(mesh, corners.begin(), uvCorners.begin(), static_cast<int>(corners.size()), id);
}

void addFace(MeshData& mesh, const std::vector<int>& corners, const std::vector<int>& uvCorners,
             int id) {
    appendFace(mesh, corners.data(), uvCorners.data(), static_cast<int>(corners.size()), id);
}

void addQuad(MeshData& mesh, int a, int b, int c, int d) {
    // numFaces is read before the face is appended, so the first quad gets id 0.
    addFace(mesh, {a, b, c, d}, {a, b, c, d}, mesh.numFaces());
}

// Leaves the faces' texture indices alone, so the result fits only where these equal the vertex
// indices.
void planarUVs(MeshData& mesh) {
    mesh.uvs.clear();
    for (int v = 0; v < mesh.numVertices(); ++v)
        mesh.uvs.insert(mesh.uvs.end(), {mesh.positions[3 * v], mesh.positions[3 * v + 1]});
}

MeshData withUnevenUVs(MeshData mesh) {
    for (int t = 0; t < mesh.numUVs(); ++t) {
        // u moves by 0 to 0.08 and v by 0 to 0.06, in patterns of length 5 and 4 that repeat
        // together only after 20 coordinates. Coordinate 2 moves by (0.08, 0.04).
        mesh.uvs[2 * t] += 0.02f * static_cast<float>((t * 7) % 5);
        mesh.uvs[2 * t + 1] += 0.02f * static_cast<float>((t * 3) % 4);
    }
    return mesh;
}

std::unique_ptr<QelSubd> buildMesh(const MeshData& mesh, bool gridCellOrder, bool recordBaseFaces) {
    // The returned pointer takes ownership of the object that build hands out.
    return std::unique_ptr<QelSubd>(QelSubd::build(
        mesh.numVertices(), mesh.positions.data(), mesh.numUVs(), mesh.uvs.data(), mesh.numFaces(),
        mesh.faceVertexCounts.data(), mesh.faceVertexIndices.data(), mesh.faceUVIndices.data(),
        mesh.faceIds.data(), gridCellOrder, recordBaseFaces));
}

std::unique_ptr<QelSubdImpl> buildImpl(const MeshData& mesh, bool withTopology) {
    // The constructor takes the face ids before the counts, whereas QelSubd::build takes them
    // last. All are int pointers, so the compiler would not notice a swap.
    auto impl = std::make_unique<QelSubdImpl>(
        mesh.numVertices(), mesh.positions.data(), mesh.numUVs(), mesh.uvs.data(), mesh.numFaces(),
        mesh.faceIds.data(), mesh.faceVertexCounts.data(), mesh.faceVertexIndices.data(),
        mesh.faceUVIndices.data(), false, false);
    if (withTopology) impl->ensureTopology();
    return impl;
}

// Builds the object without topology, puts the caller's arrays back over what the constructor made
// of them, and only then builds the topology.
std::unique_ptr<QelSubdImpl> unrepairedImpl(const MeshData& data) {
    auto impl = buildImpl(data, false);
    MeshArrays& mesh = impl->mesh;
    // Entries here are whole points, not single floats, so the size is the vertex count. Anything
    // beyond the caller's vertices is cut off.
    mesh.positions.resize(static_cast<size_t>(data.numVertices()));
    mesh.uvs.resize(static_cast<size_t>(data.numUVs()));
    mesh.faceVertexIndices = data.faceVertexIndices;
    mesh.faceUVIndices = data.faceUVIndices;
    impl->callerIds = CallerIds();
    // Has to come before ensureTopology, so that the topology is built from the restored indices.
    impl->discardConnectivity(true);
    impl->ensureTopology();
    return impl;
}

// n and m must be at least 1, because the texture coordinates divide by them. Vertices run row by
// row, n + 1 to a row.
MeshData gridMesh(int n, int m) {
    MeshData mesh;
    for (int y = 0; y <= m; ++y) {
        for (int x = 0; x <= n; ++x) {
            mesh.positions.insert(mesh.positions.end(),
                                  {static_cast<float>(x), static_cast<float>(y), 0.0f});
            mesh.uvs.insert(mesh.uvs.end(), {static_cast<float>(x) / static_cast<float>(n),
                                             static_cast<float>(y) / static_cast<float>(m)});
        }
    }
    for (int y = 0; y < m; ++y) {
        for (int x = 0; x < n; ++x) {
            const int v0 = y * (n + 1) + x;
            // Counterclockwise from the lower left corner: with n = 2 the square at x = 1, y = 0
            // is 1, 2, 5, 4.
            addFace(mesh, {v0, v0 + 1, v0 + n + 2, v0 + n + 1},
                    {v0, v0 + 1, v0 + n + 2, v0 + n + 1}, 0);
        }
    }
    return mesh;
}

MeshData cubeMesh() {
    MeshData mesh;
    mesh.positions = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1};
    // Each face runs counterclockwise seen from outside, so the normals point outwards.
    mesh.faceVertexIndices = {0, 3, 2, 1, 4, 5, 6, 7, 0, 1, 5, 4,
                              1, 2, 6, 5, 2, 3, 7, 6, 3, 0, 4, 7};
    const float square[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    for (int f = 0; f < 6; ++f) {
        mesh.uvs.insert(mesh.uvs.end(), square, square + 8);
        // Face f owns coordinates 4f to 4f + 3. The faces repeat the same unit square, but their
        // indices differ, and that makes the edges seams.
        for (int c = 0; c < 4; ++c) mesh.faceUVIndices.push_back(4 * f + c);
        mesh.faceVertexCounts.push_back(4);
        mesh.faceIds.push_back(f);
    }
    return mesh;
}

MeshData triangleAndQuadMesh() {
    MeshData mesh;
    mesh.positions = {0, 0, 0, 1, 0, 0, 0.5f, 1, 0, 2, 0, 0, 1.5f, 1, 0};
    mesh.uvs = {0, 0, 0.5f, 0, 0.25f, 0.5f, 1, 0, 0.75f, 0.5f};
    mesh.faceVertexCounts = {3, 4};
    // The triangle runs along the shared edge from 1 to 2 and the quad closes from 2 to 1, so both
    // have the same orientation. The texture indices match these, so the edge is no seam.
    mesh.faceVertexIndices = {0, 1, 2, 1, 3, 4, 2};
    mesh.faceUVIndices = {0, 1, 2, 1, 3, 4, 2};
    mesh.faceIds = {0, 1};
    return mesh;
}

}  // namespace qelsubd::test
