// The fans, grids and broken neighbourhoods of the gathering tests.
#include "support/GatherMeshes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace qelsubd::test {

namespace {

// Builds meshes for neighbourhood gathering, both regular fans and grids and ones whose
// connectivity is broken on purpose. For fans, FanLattice::vertex turns sector coordinates into
// indices, fanOfGrids fills positions and quads from a placing function, and starMesh and
// smoothFan supply that function. Several of the others start from a grid or a cube and then edit
// its index lists directly, which relies on four corners per face. Heights from bump and offsets
// from jitter depend on the vertex index, so the order in which vertices are added is part of the
// shape.
constexpr double kPi = 3.14159265358979323846;

// A fixed pseudo-random number in [-1, 1] per vertex and salt.
double jitter(int vertex, uint32_t salt) {
    // The salt gives one vertex several unrelated numbers: 0 is used for height, 1 for x and 2 for
    // y. The remainder runs from 0 to 2000, so results come in steps of 0.001.
    uint32_t h = static_cast<uint32_t>(vertex) * 2654435761u + salt * 40503u + 12345u;
    h ^= h >> 13;
    h *= 2246822519u;
    h ^= h >> 16;
    return (h % 2001u) / 1000.0 - 1.0;
}

// A smooth wave plus a small offset per vertex; the height stays within 0.35 of zero.
float bump(float x, float y, int vertex) {
    return static_cast<float>(0.3 * std::sin(0.9 * x + 0.3) * std::cos(0.6 * y - 0.2) +
                              0.05 * jitter(vertex, 0));
}

}  // namespace

// i counts steps along spoke s and j along the next one. A spoke point thus has two names: in a
// closed fan of 5 sectors and 3 rings, vertex(4, 0, 2) wraps to spoke 0 and gives 2, as does
// vertex(0, 2, 0). Inner points follow all spokes, sector by sector, with i running fastest.
int FanLattice::vertex(int s, int i, int j) const {
    auto spokeVertex = [&](int p, int d) { return 1 + (p % spokes()) * rings + (d - 1); };
    if (i == 0 && j == 0) return 0;
    if (j == 0) return spokeVertex(s, i);
    if (i == 0) return spokeVertex(closed ? (s + 1) % sectors : s + 1, j);
    return 1 + spokes() * rings + (s * rings + (j - 1)) * rings + (i - 1);
}

// place is called for every lattice point of every sector, so it is asked several times for the
// centre and for shared spokes. It must give the same point under each name of a vertex, since the
// last answer overwrites the earlier ones.
MeshData fanOfGrids(const FanLattice& fan,
                    const std::function<std::array<float, 3>(int s, int i, int j)>& place) {
    MeshData mesh;
    mesh.positions.assign(3 * static_cast<std::size_t>(fan.numVertices()), 0.0f);
    const int R = fan.rings;
    for (int s = 0; s < fan.sectors; ++s) {
        for (int j = 0; j <= R; ++j) {
            for (int i = 0; i <= R; ++i) {
                const std::array<float, 3> p = place(s, i, j);
                std::copy(p.begin(), p.end(), &mesh.positions[3 * fan.vertex(s, i, j)]);
            }
        }
    }
    for (int s = 0; s < fan.sectors; ++s)
        for (int j = 0; j < R; ++j)
            for (int i = 0; i < R; ++i)
                addQuad(mesh, fan.vertex(s, i, j), fan.vertex(s, i + 1, j),
                        fan.vertex(s, i + 1, j + 1), fan.vertex(s, i, j + 1));
    planarUVs(mesh);
    return mesh;
}

StarMesh starMesh(int sectors, int rings, bool closed) {
    StarMesh star;
    // These fields must be set before the fan is built, because the numbering and the placing
    // function below read them.
    star.sectors = sectors;
    star.rings = rings;
    star.closed = closed;
    const double angle = closed ? 2.0 * kPi / sectors : (sectors == 1 ? kPi / 2.0 : kPi / sectors);
    const int spokes = star.spokes();
    star.data = fanOfGrids(star, [&](int s, int i, int j) {
        // The jitter is keyed by the vertex and not by (s, i, j), so both sectors at a spoke
        // compute the same point. Wrapping the spoke number before the multiplication likewise
        // gives them the identical angle, without rounding differences.
        const int v = star.vertex(s, i, j);
        const double a0 = (s % spokes) * angle;
        const double a1 = ((s + 1) % spokes) * angle;
        // Off the origin and jittered, so that no sum over a ring vanishes.
        const double x = 0.3 + i * std::cos(a0) + j * std::cos(a1) + 0.04 * jitter(v, 1);
        const double y = -0.2 + i * std::sin(a0) + j * std::sin(a1) + 0.04 * jitter(v, 2);
        return std::array<float, 3>{static_cast<float>(x), static_cast<float>(y),
                                    bump(static_cast<float>(x), static_cast<float>(y), v)};
    });
    return star;
}

MeshData smoothFan(int sectors, bool closed) {
    const FanLattice fan{sectors, 3, closed};
    // Pi to 15 digits, as the gather benchmarks have always had it: with
    // kPi a few coordinates round differently and the figures would
    // compare different meshes.
    const double angle = (closed ? 2.0 : 1.0) * 3.14159265358979 / sectors;
    // Without jitter the height depends on x and y alone, so unlike in starMesh the vertex numbers
    // have no influence on the shape.
    return fanOfGrids(fan, [&](int s, int i, int j) {
        const double a0 = (s % fan.spokes()) * angle;
        const double a1 = ((s + 1) % fan.spokes()) * angle;
        const double x = i * std::cos(a0) + j * std::cos(a1);
        const double y = i * std::sin(a0) + j * std::sin(a1);
        return std::array<float, 3>{static_cast<float>(x), static_cast<float>(y),
                                    static_cast<float>(0.2 * std::sin(x) * std::cos(y))};
    });
}

// Only z is replaced; x and y remain those of the regular grid.
MeshData bumpyGrid(int n, int m) {
    MeshData mesh = gridMesh(n, m);
    for (int v = 0; v < mesh.numVertices(); ++v)
        mesh.positions[3 * v + 2] = bump(mesh.positions[3 * v], mesh.positions[3 * v + 1], v);
    return mesh;
}

// The grid has 5 texture coordinates per row and 4 rows, numbered 0 to 19. Column 2 is copied to
// 20 to 23, one per row, and the faces to its right are moved to the copies.
MeshData seamGrid() {
    MeshData mesh = bumpyGrid(4, 3);
    for (int y = 0; y <= 3; ++y)
        mesh.uvs.insert(mesh.uvs.end(), {mesh.uvs[2 * (5 * y + 2)], mesh.uvs[2 * (5 * y + 2) + 1]});
    for (int t = 0; t < mesh.numUVs(); ++t) {
        // Columns 3 and 4 and the copies shift together, so the right half keeps its shape in
        // texture space. The copies have to exist before this loop to be shifted with it.
        const bool rightOnly = t >= 20 || t % 5 > 2;
        if (rightOnly) mesh.uvs[2 * t] += 0.5f;
    }
    for (int f = 0; f < mesh.numFaces(); ++f) {
        if (f % 4 < 2) continue;
        for (int c = 0; c < 4; ++c) {
            int& t = mesh.faceUVIndices[4 * f + c];
            // The row number selects the copy: index 7, row 1 of column 2, becomes 21.
            if (t % 5 == 2) t = 20 + t / 5;
        }
    }
    return mesh;
}

// Five faces around vertex 0: triangle, quad, pentagon, quad, triangle. Angles are given in fifths
// of a turn, so 1.5 lies halfway between spokes 1 and 2.
MeshData mixedFan() {
    MeshData mesh;
    auto add = [&](double radius, double angle) {
        // The index is taken before the point is appended, as it also seeds the jitter.
        const int v = mesh.numVertices();
        const float x = static_cast<float>(0.2 + radius * std::cos(angle) + 0.04 * jitter(v, 1));
        const float y = static_cast<float>(0.1 + radius * std::sin(angle) + 0.04 * jitter(v, 2));
        mesh.positions.insert(mesh.positions.end(), {x, y, bump(x, y, v)});
        return v;
    };
    // Has to come first, since the faces name the centre as vertex 0.
    add(0.0, 0.0);
    int spoke[5];
    for (int k = 0; k < 5; ++k) spoke[k] = add(1.0, 2 * kPi * k / 5);
    auto face = [&](const std::vector<int>& corners) {
        addFace(mesh, corners, corners, mesh.numFaces());
    };
    face({0, spoke[0], spoke[1]});
    // A braced list is evaluated from left to right, and the new outer point becomes vertex 6,
    // after the centre and five spokes.
    face({0, spoke[1], add(1.5, 2 * kPi * 1.5 / 5), spoke[2]});
    const int a = add(1.4, 2 * kPi * 2.33 / 5), b = add(1.4, 2 * kPi * 2.67 / 5);
    face({0, spoke[2], a, b, spoke[3]});
    face({0, spoke[3], add(1.5, 2 * kPi * 3.5 / 5), spoke[4]});
    face({0, spoke[4], spoke[0]});
    planarUVs(mesh);
    return mesh;
}

// The edge between vertices 0 and 1 has three quads. The first runs from 0 to 1 and the other two
// from 1 to 0, so the first is consistently oriented with either of them.
MeshData threeFacesOnOneEdge() {
    MeshData mesh;
    mesh.positions = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, -1, 0, 1, -1, 0, 1, 0, 1, 0, 0, 1};
    addQuad(mesh, 0, 1, 2, 3);
    addQuad(mesh, 1, 0, 4, 5);
    addQuad(mesh, 1, 0, 7, 6);
    planarUVs(mesh);
    return mesh;
}

// The quads lie in opposite quadrants and share vertex 0 but no edge, so walking from face to face
// across edges around it cannot reach one from the other.
MeshData twoFansAtOneVertex() {
    MeshData mesh;
    mesh.positions = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, -1, 0, 0, -1, -1, 0, 0, -1, 0};
    addQuad(mesh, 0, 1, 2, 3);
    addQuad(mesh, 0, 4, 5, 6);
    planarUVs(mesh);
    return mesh;
}

MeshData gridWithFlippedFace() {
    MeshData mesh = bumpyGrid(5, 5);
    // Face 12, in the middle of the 5 x 5 grid, starts at entry 48. Swapping its corners 1 and 3
    // reverses the winding and keeps corner 0 in place.
    const int first = 4 * (2 * 5 + 2);
    std::swap(mesh.faceVertexIndices[first + 1], mesh.faceVertexIndices[first + 3]);
    // The texture indices swap too, so every vertex of the face keeps its texture coordinate.
    std::swap(mesh.faceUVIndices[first + 1], mesh.faceUVIndices[first + 3]);
    return mesh;
}

MeshData cubeWithFlippedFace() {
    MeshData mesh = cubeMesh();
    // Corners 1 and 3 of face 2, entries 9 and 11.
    std::swap(mesh.faceVertexIndices[2 * 4 + 1], mesh.faceVertexIndices[2 * 4 + 3]);
    std::swap(mesh.faceUVIndices[2 * 4 + 1], mesh.faceUVIndices[2 * 4 + 3]);
    return mesh;
}

MeshData boxMappedCube() {
    MeshData mesh = cubeMesh();
    // Eight floats are four texture coordinates, which all six faces then share, corner c using
    // number c. One vertex can therefore have different texture indices in different faces.
    mesh.uvs.resize(8);
    for (int f = 0; f < 6; ++f)
        for (int c = 0; c < 4; ++c) mesh.faceUVIndices[4 * f + c] = c;
    return mesh;
}

MeshData cubesAndQuadAtOneVertex() {
    MeshData mesh = cubeMesh();
    const MeshData cube = cubeMesh();
    // The second cube's corner 6 is (1, 1, 1): moved to the origin it is
    // vertex 0 of the first.
    std::vector<int> vertex(8);
    for (int v = 0; v < 8; ++v) {
        // Corner 6 is not added; its entry in the table stays 0 and so already names the shared
        // vertex. The other seven become vertices 8 to 14.
        if (v == 6) continue;
        vertex[v] = mesh.numVertices();
        for (int k = 0; k < 3; ++k) mesh.positions.push_back(cube.positions[3 * v + k] - 1.0f);
    }
    const int uvBase = mesh.numUVs();
    mesh.uvs.insert(mesh.uvs.end(), cube.uvs.begin(), cube.uvs.end());
    for (int f = 0; f < cube.numFaces(); ++f) {
        std::vector<int> corners, uvCorners;
        for (int c = 0; c < 4; ++c) {
            corners.push_back(vertex[cube.faceVertexIndices[4 * f + c]]);
            uvCorners.push_back(uvBase + cube.faceUVIndices[4 * f + c]);
        }
        addFace(mesh, corners, uvCorners, 6 + f);
    }
    const int q = mesh.numVertices();
    mesh.positions.insert(mesh.positions.end(), {-1, 0.5f, 0.5f, -1, 1.5f, 0.6f, 0, 1, 0.5f});
    const int t = mesh.numUVs();
    mesh.uvs.insert(mesh.uvs.end(), {0, 0, 1, 0, 1, 1, 0, 1});
    // The quad takes only vertex 0 from the cubes; its other corners 15, 16 and 17 are new, so it
    // shares no edge with them.
    addFace(mesh, {0, q, q + 1, q + 2}, {t, t + 1, t + 2, t + 3}, 12);
    return mesh;
}

MeshData cubeWithFin() {
    MeshData mesh = cubeMesh();
    mesh.positions.insert(mesh.positions.end(), {1, -1, -0.5f, 0, -1, -0.5f});
    const int uv = mesh.numUVs();
    mesh.uvs.insert(mesh.uvs.end(), {0, 0, 1, 0, 1, 1, 0, 1});
    // The fin uses vertices 0 and 1 of the cube and the new ones 8 and 9. Its own texture
    // coordinates share nothing with the cube's.
    addFace(mesh, {0, 1, 8, 9}, {uv, uv + 1, uv + 2, uv + 3}, 6);
    return mesh;
}

MeshData gridWithRepeatedCorners() {
    MeshData mesh = bumpyGrid(3, 3);
    int* centre = &mesh.faceVertexIndices[4 * 4];
    // The middle face repeats two adjacent corners, which collapses one of its edges, while face 0
    // below repeats two opposite corners. Texture indices are left alone, so they no longer repeat
    // along with the vertices.
    centre[0] = centre[1];
    int* first = &mesh.faceVertexIndices[0];
    first[2] = first[0];
    return mesh;
}

MeshData threeSheetsOnALine() {
    MeshData mesh;
    for (int i = 0; i < 3; ++i) mesh.positions.insert(mesh.positions.end(), {0, 0, float(i)});
    // Row j = 0 is the common line, vertices 0 to 2, whatever the sheet. The rest is numbered in
    // the order of the loops below: at(1, 2, 0) is 3 + 6 + 3 = 12.
    const auto at = [](int sheet, int j, int i) {
        return j == 0 ? i : 3 + 6 * sheet + 3 * (j - 1) + i;
    };
    for (int sheet = 0; sheet < 3; ++sheet) {
        const float angle = 2.1f * static_cast<float>(sheet) + 0.3f;
        for (int j = 1; j <= 2; ++j) {
            const float r = static_cast<float>(j) * (1.0f + 0.15f * static_cast<float>(sheet));
            for (int i = 0; i < 3; ++i) {
                // Offset at right angles to the sheet's direction. It grows with the square of j
                // and would be 0 on the line, so the sheets curve but still meet there.
                const float bend = 0.2f * static_cast<float>(j * j) * (i == 1 ? 1.0f : 0.5f);
                mesh.positions.insert(mesh.positions.end(),
                                      {r * std::cos(angle) - bend * std::sin(angle),
                                       r * std::sin(angle) + bend * std::cos(angle),
                                       static_cast<float>(i) + 0.1f * static_cast<float>(j)});
            }
        }
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i)
                addQuad(mesh, at(sheet, j, i), at(sheet, j + 1, i), at(sheet, j + 1, i + 1),
                        at(sheet, j, i + 1));
    }
    planarUVs(mesh);
    return mesh;
}

}  // namespace qelsubd::test
