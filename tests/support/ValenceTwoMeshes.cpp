/*
 * Builds control meshes in which some interior vertices have only two edges, and finds such
 * vertices in any mesh. They come about in three ways: a new vertex put into an edge, two quads
 * back to back on the same corners, and one grid cell replaced by two quads around a new vertex.
 * Each builder places vertices and faces first and makes the texture coordinates last, because
 * faces use their vertex numbers as texture corners and the coordinates are computed from the
 * final positions. The collected list holds all-quad meshes, with the others quadrangulated on the
 * way in.
 */
#include "support/ValenceTwoMeshes.h"

#include <array>
#include <cstddef>
#include <map>
#include <set>
#include <utility>

#include "support/EvalMeshes.h"

namespace qelsubd::test {

namespace {

int addVertex(MeshData& mesh, float x, float y, float z) {
    mesh.positions.insert(mesh.positions.end(), {x, y, z});
    return mesh.numVertices() - 1;
}

void addPolygon(MeshData& mesh, const std::vector<int>& corners) {
    addFace(mesh, corners, corners, mesh.numFaces());
}

// Texture coordinates from x and y, one per vertex.
void vertexUVs(MeshData& mesh) {
    // Must run after the last vertex is added, or faces would name coordinates that do not exist.
    // The share of z in u keeps vertices apart that differ only in height: cube corners 0 and 4
    // get u = 0.38 and 0.42.
    mesh.uvs.clear();
    for (int v = 0; v < mesh.numVertices(); ++v) {
        const float* p = &mesh.positions[3 * static_cast<std::size_t>(v)];
        mesh.uvs.insert(mesh.uvs.end(), {0.5f + 0.1f * p[0] + 0.02f * p[2], 0.5f + 0.1f * p[1]});
    }
}

// Inserts a new vertex at `at` into edge (a, b) of every face that has it.
int splitEdge(MeshData& mesh, int a, int b, const std::array<float, 3>& at) {
    // The new vertex goes at the end, so existing vertex numbers stay valid across several splits.
    const int m = addVertex(mesh, at[0], at[1], at[2]);
    std::vector<int> indices;
    int offset = 0;
    for (int f = 0; f < mesh.numFaces(); ++f) {
        const int n = mesh.faceVertexCounts[static_cast<std::size_t>(f)];
        int added = 0;
        for (int c = 0; c < n; ++c) {
            const int from = mesh.faceVertexIndices[static_cast<std::size_t>(offset + c)];
            const int to = mesh.faceVertexIndices[static_cast<std::size_t>(offset + (c + 1) % n)];
            indices.push_back(from);
            // Both directions are tested because neighbouring faces run a shared edge opposite
            // ways. Splitting edge 0-1 of the cube with new vertex 8 turns face 0 2 3 1 into 0 2 3
            // 1 8, and face 0 1 5 4 into 0 8 1 5 4.
            if ((from == a && to == b) || (from == b && to == a)) {
                indices.push_back(m);
                ++added;
            }
        }
        mesh.faceVertexCounts[static_cast<std::size_t>(f)] = n + added;
        // Steps by the old corner count, since the old index array is read until the loop ends.
        offset += n;
    }
    mesh.faceVertexIndices = indices;
    // Overwrites the texture corners with the vertex corners, so this only suits meshes that have
    // one texture coordinate per vertex.
    mesh.faceUVIndices = indices;
    return m;
}

std::array<float, 3> between(const MeshData& mesh, int a, int b, float t, float lift) {
    std::array<float, 3> p{};
    for (int k = 0; k < 3; ++k)
        p[k] = (1 - t) * mesh.positions[3 * static_cast<std::size_t>(a) + k] +
               t * mesh.positions[3 * static_cast<std::size_t>(b) + k];
    p[2] += lift;
    return p;
}

// The vertices of `mesh` without its faces.
MeshData verticesOf(const MeshData& mesh) {
    MeshData out;
    out.positions = mesh.positions;
    return out;
}

// n x m grid of bent unit quads; vertex (i, j) is i + (n + 1) j.
MeshData bentGrid(int n, int m) {
    MeshData mesh;
    for (int j = 0; j <= m; ++j)
        for (int i = 0; i <= n; ++i) addVertex(mesh, float(i), float(j), 0.0f);
    for (int j = 0; j < m; ++j)
        for (int i = 0; i < n; ++i) {
            const int a = i + (n + 1) * j;
            addPolygon(mesh, {a, a + 1, a + n + 2, a + n + 1});
        }
    bendAndJitter(mesh, 0.05f);
    return mesh;
}

}  // namespace

MeshData splitEdgeCube() {
    MeshData mesh;
    // Bits 0, 1 and 2 of the vertex number choose the side in x, y and z, so vertex 5 is (1, -1,
    // 1). The faces below all wind outwards.
    for (int v = 0; v < 8; ++v)
        addVertex(mesh, (v & 1) ? 1.0f : -1.0f, (v & 2) ? 1.0f : -1.0f, (v & 4) ? 1.0f : -1.0f);
    for (const std::vector<int>& f : std::vector<std::vector<int>>{
             {0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}})
        addPolygon(mesh, f);
    // Off the middle and off the edge, so that nothing is symmetric.
    splitEdge(mesh, 0, 1, {0.2f, -1.1f, -0.95f});
    vertexUVs(mesh);
    return mesh;
}

MeshData pillows() {
    MeshData mesh;
    for (int p = 0; p < 4; ++p) {
        const float x = 3.0f * static_cast<float>(p);
        const float w = 0.3f * static_cast<float>(p);
        const int a = addVertex(mesh, x, 0.0f, 0.0f);
        const int b = addVertex(mesh, x + 2.0f, 0.1f + w, 0.5f);
        const int c = addVertex(mesh, x + 2.2f, 2.0f, -0.2f - w);
        const int d = addVertex(mesh, x - 0.1f, 1.8f + w, 0.7f);
        addPolygon(mesh, {a, b, c, d});
        // The same corners run backwards, so the two quads share all four edges in opposite
        // directions. Each pillow is closed, and each of its corners has two edges and two faces.
        addPolygon(mesh, {a, d, c, b});
    }
    vertexUVs(mesh);
    return mesh;
}

MeshData splitEdgeSheet() {
    MeshData grid = bentGrid(7, 7);
    // Seven quads split along a diagonal: 56 faces, valences up to 6.
    MeshData mesh = verticesOf(grid);
    const std::set<int> split = {8, 10, 16, 24, 30, 33, 40};
    for (int f = 0; f < grid.numFaces(); ++f) {
        const int* c = &grid.faceVertexIndices[4 * static_cast<std::size_t>(f)];
        if (split.count(f) == 0) {
            addPolygon(mesh, {c[0], c[1], c[2], c[3]});
        } else {
            addPolygon(mesh, {c[0], c[1], c[2]});
            addPolygon(mesh, {c[0], c[2], c[3]});
        }
    }
    // Interior edges (i, j) - (i + 1, j) or (i, j) - (i, j + 1), apart.
    const int row = 8;
    // No two of these edges share a vertex, and none is a diagonal. Each pair is therefore still a
    // direct edge when its turn comes, whatever was split before it.
    const std::pair<int, int> edges[11] = {
        {1 + row, 2 + row},         {4 + row, 4 + 2 * row},     {6 + row, 6 + 2 * row},
        {2 + 3 * row, 3 + 3 * row}, {5 + 2 * row, 5 + 3 * row}, {1 + 4 * row, 1 + 5 * row},
        {3 + 5 * row, 4 + 5 * row}, {6 + 4 * row, 6 + 5 * row}, {2 + 6 * row, 3 + 6 * row},
        {5 + 6 * row, 6 + 6 * row}, {4 + 3 * row, 4 + 4 * row}};
    for (int e = 0; e < 11; ++e) {
        const auto [a, b] = edges[e];
        const float step = static_cast<float>(e);
        // The place and lift change with each edge, from t = 0.35 raised by 0.1 to t = 0.65
        // lowered by 0.1, so the new vertices do not all sit alike on their edges.
        splitEdge(mesh, a, b, between(mesh, a, b, 0.35f + 0.03f * step, 0.1f - 0.02f * step));
    }
    vertexUVs(mesh);
    return mesh;
}

MeshData twoQuadFanInGrid() {
    MeshData grid = bentGrid(4, 4);
    MeshData mesh = verticesOf(grid);
    const int cell = 5;  // corners (1,1), (2,1), (2,2), (1,2)
    const int* c = &grid.faceVertexIndices[4 * cell];
    const std::array<float, 3> inside = between(grid, c[0], c[2], 0.45f, 0.2f);
    // Moved off the diagonal between corners 0 and 2, so the two quads differ in shape.
    const int v = addVertex(mesh, inside[0] + 0.15f, inside[1] - 0.1f, inside[2]);
    for (int f = 0; f < grid.numFaces(); ++f) {
        const int* g = &grid.faceVertexIndices[4 * static_cast<std::size_t>(f)];
        if (f != cell) {
            addPolygon(mesh, {g[0], g[1], g[2], g[3]});
        } else {
            // Both quads use the edges from the new vertex to corners 0 and 2, in opposite
            // directions, and these are its only edges. The cell's outer edges stay as they were,
            // so its neighbours still fit.
            addPolygon(mesh, {g[0], g[1], g[2], v});
            addPolygon(mesh, {g[2], g[3], g[0], v});
        }
    }
    vertexUVs(mesh);
    return mesh;
}

std::vector<ValenceTwoMesh> valenceTwoMeshes() {
    std::vector<ValenceTwoMesh> out;
    auto add = [&out](const char* name, const MeshData& mesh, bool closed) {
        bool quads = true;
        for (int n : mesh.faceVertexCounts) quads = quads && n == 4;
        // The face count is taken before quadrangulation, so for the split cube it is 6 although
        // the stored mesh has more faces.
        out.push_back({name, mesh.numFaces(), quads ? mesh : quadrangulate(mesh), closed});
    };
    add("SplitEdgeCube", splitEdgeCube(), true);
    add("Pillows", pillows(), true);
    add("SplitEdgeSheet", splitEdgeSheet(), false);
    add("TwoQuadFanInGrid", twoQuadFanInGrid(), false);
    return out;
}

// Counts the faces on each edge, then the distinct edges at each vertex. The result is in
// ascending order; for the split cube before quadrangulation it is just vertex 8.
std::vector<int> interiorValenceTwoVertices(const MeshData& mesh) {
    std::map<std::pair<int, int>, int> faceCount;
    int offset = 0;
    for (int f = 0; f < mesh.numFaces(); ++f) {
        const int n = mesh.faceVertexCounts[static_cast<std::size_t>(f)];
        for (int c = 0; c < n; ++c) {
            const int a = mesh.faceVertexIndices[static_cast<std::size_t>(offset + c)];
            const int b = mesh.faceVertexIndices[static_cast<std::size_t>(offset + (c + 1) % n)];
            // Ordering the pair gives both directions of an edge the same key.
            ++faceCount[{std::min(a, b), std::max(a, b)}];
        }
        offset += n;
    }
    std::vector<int> edges(static_cast<std::size_t>(mesh.numVertices()), 0);
    std::vector<bool> boundary(static_cast<std::size_t>(mesh.numVertices()), false);
    for (const auto& [edge, count] : faceCount) {
        for (int v : {edge.first, edge.second}) {
            ++edges[static_cast<std::size_t>(v)];
            // An edge with one face is a border, and one with three or more is not an ordinary
            // interior edge either; both rule out their end vertices. This drops the corners of an
            // open grid, which also have just two edges.
            if (count != 2) boundary[static_cast<std::size_t>(v)] = true;
        }
    }
    std::vector<int> out;
    for (int v = 0; v < mesh.numVertices(); ++v)
        if (edges[static_cast<std::size_t>(v)] == 2 && !boundary[static_cast<std::size_t>(v)])
            out.push_back(v);
    return out;
}

}  // namespace qelsubd::test
