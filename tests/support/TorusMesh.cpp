// The torus generator.
#include "support/TorusMesh.h"

#include <cmath>

namespace qelsubd::test {

namespace {

constexpr double kPi = 3.14159265358979323846;

}  // namespace

// Positions, texture coordinates and faces are filled in that order, and the index formulas near
// the end must match the order in which the first two were inserted. The chart size has to be
// above 0 for every layout, since the chart counts are divided out before the layout is looked at.
MeshData torusMesh(const Torus& t) {
    const int nu = t.nu;
    const int nv = t.nv;
    MeshData mesh;
    // The benchmarks' tori run to millions of faces: no regrowth.
    const std::size_t quads = static_cast<std::size_t>(nu) * nv;
    mesh.positions.reserve(3 * quads);
    mesh.faceVertexCounts.reserve(quads);
    mesh.faceVertexIndices.reserve(4 * quads);
    mesh.faceUVIndices.reserve(4 * quads);
    mesh.faceIds.reserve(quads);
    for (int j = 0; j < nv; ++j) {
        for (int i = 0; i < nu; ++i) {
            const double a = 2.0 * kPi * i / nu;
            const double b = 2.0 * kPi * j / nv;
            // The ripple makes a whole number of waves per turn, so the last column of vertices
            // runs on into the first without a step.
            const double r = t.radius + t.tube * std::cos(b) + t.ripple * std::sin(7.0 * a);
            mesh.positions.insert(mesh.positions.end(), {static_cast<float>(r * std::cos(a)),
                                                         static_cast<float>(r * std::sin(a)),
                                                         static_cast<float>(t.tube * std::sin(b))});
        }
    }

    const int k = t.chart;
    // Rounded up, so a last, narrower chart is counted too: nu = 20 with k = 8 gives 3 charts.
    // That chart still gets its full (k + 1)^2 coordinates, some of which no face uses, which
    // keeps the index formula uniform.
    const int chartsAcross = (nu + k - 1) / k;
    const int chartsAround = (nv + k - 1) / k;
    switch (t.uvs) {
        case TorusUVs::Lattice:
            for (int j = 0; j <= nv; ++j)
                for (int i = 0; i <= nu; ++i)
                    mesh.uvs.insert(mesh.uvs.end(),
                                    {static_cast<float>(i) / static_cast<float>(nu),
                                     static_cast<float>(j) / static_cast<float>(nv)});
            break;
        case TorusUVs::SeamAlongU:
            for (int j = 0; j < nv; ++j)
                for (int i = 0; i <= nu; ++i)
                    mesh.uvs.insert(mesh.uvs.end(),
                                    {static_cast<float>(i) / static_cast<float>(nu),
                                     static_cast<float>(0.5 + 0.3 * std::sin(2.0 * kPi * j / nv))});
            break;
        case TorusUVs::PerVertex:
            for (int j = 0; j < nv; ++j)
                for (int i = 0; i < nu; ++i)
                    mesh.uvs.insert(mesh.uvs.end(),
                                    {static_cast<float>(i) / static_cast<float>(nu),
                                     static_cast<float>(j) / static_cast<float>(nv)});
            break;
        case TorusUVs::Charts:
            for (int chart = 0; chart < chartsAcross * chartsAround; ++chart)
                for (int y = 0; y <= k; ++y)
                    for (int x = 0; x <= k; ++x)
                        mesh.uvs.insert(mesh.uvs.end(),
                                        {static_cast<float>(x) / static_cast<float>(k),
                                         static_cast<float>(y) / static_cast<float>(k)});
            break;
    }

    // Wrapping both indices closes the surface: with nu = nv = 8, point (8, 7) is vertex 56 and
    // point (8, 8) is vertex 0.
    auto vertex = [&](int i, int j) { return (j % nv) * nu + (i % nu); };
    // Texture coordinate of lattice point (i, j) of grid face (fi, fj).
    auto uv = [&](int i, int j, int fi, int fj) {
        switch (t.uvs) {
            case TorusUVs::Lattice: return j * (nu + 1) + i;
            case TorusUVs::SeamAlongU: return (j % nv) * (nu + 1) + i;
            case TorusUVs::PerVertex: return vertex(i, j);
            case TorusUVs::Charts: break;
        }
        // The face picks the chart, because a lattice point on a chart border has one coordinate
        // in each chart. With k = 8, nu = 16 and j = 0, point i = 8 is index 8 seen from face 7
        // but 81 seen from face 8.
        const int ci = fi / k;
        const int cj = fj / k;
        return (cj * chartsAcross + ci) * (k + 1) * (k + 1) + (j - cj * k) * (k + 1) + (i - ci * k);
    };
    for (int j = 0; j < nv; ++j) {
        for (int i = 0; i < nu; ++i) {
            const int v[4] = {vertex(i, j), vertex(i + 1, j), vertex(i + 1, j + 1),
                              vertex(i, j + 1)};
            // The lattice points go in unwrapped, so that i = nu or j = nv can reach a layout's
            // extra column or row.
            const int w[4] = {uv(i, j, i, j), uv(i + 1, j, i, j), uv(i + 1, j + 1, i, j),
                              uv(i, j + 1, i, j)};
            const int face = j * nu + i;
            const int id = t.numberedFaces ? face : 0;
            // The first test also keeps the remainder from dividing by 0. splitFirst must be below
            // splitEvery, or no face is split; 8 and 3 split faces 3, 11, 19 and so on.
            const bool split = t.splitEvery > 0 && face % t.splitEvery == t.splitFirst;
            if (split) {
                addFace(mesh, {v[0], v[1], v[2]}, {w[0], w[1], w[2]}, id);
                addFace(mesh, {v[0], v[2], v[3]}, {w[0], w[2], w[3]}, id);
            } else {
                addFace(mesh, {v[0], v[1], v[2], v[3]}, {w[0], w[1], w[2], w[3]}, id);
            }
        }
    }
    return mesh;
}

}  // namespace qelsubd::test
