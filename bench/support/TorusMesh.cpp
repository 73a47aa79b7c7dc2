/*
 * Builds a torus of n x m quads directly as a QelSubdImpl, without refining. Positions wrap in
 * both directions, while texture coordinates sit on a lattice one larger each way, so the surface
 * is closed but its texture is cut. Vertex and texture indices are written in the same corner
 * order and passed on together.
 */
#include "support/TorusMesh.h"

#include <cmath>
#include <vector>

namespace qelsubd::bench {

std::unique_ptr<QelSubdImpl> torusMesh(int n, int m) {
    const double pi = 3.14159265358979323846;
    std::vector<float> positions;
    std::vector<float> uvs;
    positions.reserve(3 * static_cast<size_t>(n) * m);
    for (int j = 0; j < m; ++j) {
        for (int i = 0; i < n; ++i) {
            const double a = 2 * pi * i / n;
            const double b = 2 * pi * j / m;
            // Ring radius 3 and tube radius 1, so r stays between 2 and 4.
            const double r = 3 + std::cos(b);
            positions.insert(positions.end(), {float(r * std::cos(a)), float(r * std::sin(a)),
                                               float(std::sin(b))});
        }
    }
    // Texture coordinates on the (n+1) x (m+1) lattice, so that the last
    // row and column of faces meet the first across a seam.
    for (int j = 0; j <= m; ++j)
        for (int i = 0; i <= n; ++i) uvs.insert(uvs.end(), {float(i) / n, float(j) / m});

    const size_t faces = static_cast<size_t>(n) * m;
    std::vector<int> counts(faces, 4);
    std::vector<int> tags(faces, 0);
    std::vector<int> vertices;
    std::vector<int> uvIndices;
    vertices.reserve(4 * faces);
    uvIndices.reserve(4 * faces);
    for (int j = 0; j < m; ++j) {
        for (int i = 0; i < n; ++i) {
            const int i1 = (i + 1) % n;
            const int j1 = (j + 1) % m;
            // Only the vertex indices wrap. With n = 4 and m = 3, the last quad (3, 2) uses
            // vertices 11, 8, 0, 3 but texture coordinates 13, 14, 19, 18.
            vertices.insert(vertices.end(), {j * n + i, j * n + i1, j1 * n + i1, j1 * n + i});
            const int t = j * (n + 1) + i;
            uvIndices.insert(uvIndices.end(), {t, t + 1, t + n + 2, t + n + 1});
        }
    }
    return std::make_unique<QelSubdImpl>(n * m, positions.data(), (n + 1) * (m + 1), uvs.data(),
                                         static_cast<int>(faces), tags.data(), counts.data(),
                                         vertices.data(), uvIndices.data(), false, false);
}

}  // namespace qelsubd::bench
