#include "support/GatherMeshes.h"

#include <cmath>
#include <cstdint>
#include <utility>

namespace qelsubd::test {

namespace {

// A fixed pseudo-random number in [-1, 1] per vertex and salt.
double jitter(int vertex, uint32_t salt) {
    uint32_t h = static_cast<uint32_t>(vertex) * 2654435761u + salt * 40503u + 12345u;
    h ^= h >> 13;
    h *= 2246822519u;
    h ^= h >> 16;
    return (h % 2001u) / 1000.0 - 1.0;
}

float bump(float x, float y, int vertex) {
    return static_cast<float>(0.3 * std::sin(0.9 * x + 0.3) * std::cos(0.6 * y - 0.2) +
                              0.05 * jitter(vertex, 0));
}

void addQuad(MeshData& mesh, int a, int b, int c, int d) {
    mesh.faceVertexCounts.push_back(4);
    mesh.faceVertexIndices.insert(mesh.faceVertexIndices.end(), {a, b, c, d});
    mesh.faceUVIndices.insert(mesh.faceUVIndices.end(), {a, b, c, d});
    mesh.faceIds.push_back(static_cast<int>(mesh.faceIds.size()));
}

// Texture coordinates equal to (x, y) of every vertex.
void planarUVs(MeshData& mesh) {
    mesh.uvs.clear();
    for (int v = 0; v < mesh.numVertices(); ++v)
        mesh.uvs.insert(mesh.uvs.end(), {mesh.positions[3 * v], mesh.positions[3 * v + 1]});
}

}  // namespace

StarMesh starMesh(int sectors, int rings, bool closed) {
    StarMesh star;
    star.sectors = sectors;
    star.rings = rings;
    star.closed = closed;
    const double pi = 3.14159265358979323846;
    const double angle = closed ? 2.0 * pi / sectors : (sectors == 1 ? pi / 2.0 : pi / sectors);
    const int spokes = closed ? sectors : sectors + 1;
    const int R = rings;

    auto spokeVertex = [&](int p, int d) { return 1 + (p % spokes) * R + (d - 1); };
    auto vertexOf = [&](int s, int i, int j) {
        if (i == 0 && j == 0) return 0;
        if (j == 0) return spokeVertex(s, i);
        if (i == 0) return spokeVertex(closed ? (s + 1) % sectors : s + 1, j);
        return 1 + spokes * R + (s * R + (j - 1)) * R + (i - 1);
    };

    const int count = 1 + spokes * R + sectors * R * R;
    star.data.positions.assign(3 * count, 0.0f);
    auto place = [&](int s, int i, int j) {
        const int v = vertexOf(s, i, j);
        const double a0 = (s % spokes) * angle;
        const double a1 = ((s + 1) % spokes) * angle;
        // Off the origin and jittered, so that no sum over a ring vanishes.
        const double x = 0.3 + i * std::cos(a0) + j * std::cos(a1) + 0.04 * jitter(v, 1);
        const double y = -0.2 + i * std::sin(a0) + j * std::sin(a1) + 0.04 * jitter(v, 2);
        star.data.positions[3 * v] = static_cast<float>(x);
        star.data.positions[3 * v + 1] = static_cast<float>(y);
        star.data.positions[3 * v + 2] = bump(static_cast<float>(x), static_cast<float>(y), v);
    };
    for (int s = 0; s < sectors; ++s)
        for (int j = 0; j <= R; ++j)
            for (int i = 0; i <= R; ++i) place(s, i, j);
    for (int s = 0; s < sectors; ++s)
        for (int j = 0; j < R; ++j)
            for (int i = 0; i < R; ++i)
                addQuad(star.data, vertexOf(s, i, j), vertexOf(s, i + 1, j),
                        vertexOf(s, i + 1, j + 1), vertexOf(s, i, j + 1));
    planarUVs(star.data);
    return star;
}

MeshData bumpyGrid(int n, int m) {
    MeshData mesh = gridMesh(n, m);
    for (int v = 0; v < mesh.numVertices(); ++v)
        mesh.positions[3 * v + 2] = bump(mesh.positions[3 * v], mesh.positions[3 * v + 1], v);
    return mesh;
}

MeshData seamGrid() {
    MeshData mesh = bumpyGrid(4, 3);
    for (int y = 0; y <= 3; ++y)
        mesh.uvs.insert(mesh.uvs.end(), {mesh.uvs[2 * (5 * y + 2)], mesh.uvs[2 * (5 * y + 2) + 1]});
    for (int t = 0; t < mesh.numUVs(); ++t) {
        const bool rightOnly = t >= 20 || t % 5 > 2;
        if (rightOnly) mesh.uvs[2 * t] += 0.5f;
    }
    for (int f = 0; f < mesh.numFaces(); ++f) {
        if (f % 4 < 2) continue;
        for (int c = 0; c < 4; ++c) {
            int& t = mesh.faceUVIndices[4 * f + c];
            if (t % 5 == 2) t = 20 + t / 5;
        }
    }
    return mesh;
}

std::unique_ptr<QelSubdImpl> buildImpl(const MeshData& mesh) {
    auto impl = std::make_unique<QelSubdImpl>(
        mesh.numVertices(), mesh.positions.data(), mesh.numUVs(), mesh.uvs.data(),
        mesh.numFaces(), mesh.faceIds.data(), mesh.faceVertexCounts.data(),
        mesh.faceVertexIndices.data(), mesh.faceUVIndices.data(), false, false);
    impl->ensureTopology();
    return impl;
}

MeshData mixedFan() {
    MeshData mesh;
    const double pi = 3.14159265358979323846;
    auto add = [&](double radius, double angle) {
        const int v = mesh.numVertices();
        const float x = static_cast<float>(0.2 + radius * std::cos(angle) + 0.04 * jitter(v, 1));
        const float y = static_cast<float>(0.1 + radius * std::sin(angle) + 0.04 * jitter(v, 2));
        mesh.positions.insert(mesh.positions.end(), {x, y, bump(x, y, v)});
        return v;
    };
    add(0.0, 0.0);
    int spoke[5];
    for (int k = 0; k < 5; ++k) spoke[k] = add(1.0, 2 * pi * k / 5);
    auto addFace = [&](std::vector<int> corners) {
        mesh.faceVertexCounts.push_back(static_cast<int>(corners.size()));
        mesh.faceVertexIndices.insert(mesh.faceVertexIndices.end(), corners.begin(), corners.end());
        mesh.faceUVIndices.insert(mesh.faceUVIndices.end(), corners.begin(), corners.end());
        mesh.faceIds.push_back(static_cast<int>(mesh.faceIds.size()));
    };
    addFace({0, spoke[0], spoke[1]});
    addFace({0, spoke[1], add(1.5, 2 * pi * 1.5 / 5), spoke[2]});
    const int a = add(1.4, 2 * pi * 2.33 / 5), b = add(1.4, 2 * pi * 2.67 / 5);
    addFace({0, spoke[2], a, b, spoke[3]});
    addFace({0, spoke[3], add(1.5, 2 * pi * 3.5 / 5), spoke[4]});
    addFace({0, spoke[4], spoke[0]});
    planarUVs(mesh);
    return mesh;
}

MeshData threeFacesOnOneEdge() {
    MeshData mesh;
    mesh.positions = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, -1, 0, 1, -1, 0, 1, 0, 1, 0, 0, 1};
    addQuad(mesh, 0, 1, 2, 3);
    addQuad(mesh, 1, 0, 4, 5);
    addQuad(mesh, 1, 0, 7, 6);
    planarUVs(mesh);
    return mesh;
}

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
    const int first = 4 * (2 * 5 + 2);
    std::swap(mesh.faceVertexIndices[first + 1], mesh.faceVertexIndices[first + 3]);
    std::swap(mesh.faceUVIndices[first + 1], mesh.faceUVIndices[first + 3]);
    return mesh;
}

}  // namespace qelsubd::test
