// The benchmarks' large meshes.
#include "support/LargeMeshes.h"

#include <algorithm>
#include <cmath>

#include "core/QelSubdImpl.h"
#include "support/TestMeshes.h"
#include "support/TorusMesh.h"

namespace qelsubd::test {

namespace {

constexpr int kChartSquares = 16;

// Squares left out: small holes scattered over the grid, never touching.
bool isHole(int x, int y) { return x % 23 == 11 && y % 19 == 9; }

MeshData bentGrid(int n) {
    MeshData mesh;
    for (int y = 0; y <= n; ++y) {
        for (int x = 0; x <= n; ++x) {
            const float fx = static_cast<float>(x);
            const float fy = static_cast<float>(y);
            mesh.positions.insert(mesh.positions.end(),
                                  {fx, fy, 2.0f * std::sin(0.05f * fx) * std::cos(0.07f * fy)});
        }
    }
    // Each chart has its own (kChartSquares + 1)^2 coordinates, so chart
    // borders are seams.
    const int charts = (n + kChartSquares - 1) / kChartSquares;
    const int perChart = (kChartSquares + 1) * (kChartSquares + 1);
    for (int chart = 0; chart < charts * charts; ++chart) {
        for (int j = 0; j <= kChartSquares; ++j)
            for (int i = 0; i <= kChartSquares; ++i)
                mesh.uvs.insert(mesh.uvs.end(), {static_cast<float>(i) / kChartSquares,
                                                 static_cast<float>(j) / kChartSquares});
    }
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            if (isHole(x, y)) continue;
            const int v0 = y * (n + 1) + x;
            const int v[4] = {v0, v0 + 1, v0 + n + 2, v0 + n + 1};
            const int chart = (y / kChartSquares) * charts + x / kChartSquares;
            const int i = x % kChartSquares;
            const int j = y % kChartSquares;
            const int t0 = chart * perChart + j * (kChartSquares + 1) + i;
            const int t[4] = {t0, t0 + 1, t0 + kChartSquares + 2, t0 + kChartSquares + 1};
            const int tag = y * n + x;
            if ((x + 3 * y) % 7 == 0) {
                addFace(mesh, {v[0], v[1], v[2]}, {t[0], t[1], t[2]}, tag);
                addFace(mesh, {v[0], v[2], v[3]}, {t[0], t[2], t[3]}, tag);
            } else {
                addFace(mesh, {v[0], v[1], v[2], v[3]}, {t[0], t[1], t[2], t[3]}, tag);
            }
        }
    }
    return mesh;
}

bool isRegularCorner(const VertexInfo& info) {
    return info.isBoundary ? info.valence == 3 : info.valence == 4;
}

// The mesh refined once, as a level-0 object of its own.
std::unique_ptr<QelSubd> refinedOnce(const MeshData& mesh) {
    std::unique_ptr<QelSubd> mixed = buildMesh(mesh);
    mixed->subdivide(1);
    return std::unique_ptr<QelSubd>(QelSubd::build(mixed.get()));
}

}  // namespace

std::unique_ptr<QelSubd> closedQuadMesh(int targetQuads, bool seams) {
    // One step turns a grid quad into 4 quads and a split one into 6, so
    // the torus needs targetQuads / 4.25 grid quads, about 5 : 3 in shape.
    const double gridQuads = targetQuads / 4.25;
    Torus torus;
    torus.nv = std::max(3, static_cast<int>(std::sqrt(gridQuads * 3.0 / 5.0)));
    torus.nu = std::max(3, static_cast<int>(gridQuads / torus.nv));
    torus.radius = 1.0;
    torus.tube = 0.35;
    torus.ripple = 0.02;
    torus.uvs = seams ? TorusUVs::Charts : TorusUVs::PerVertex;
    torus.chart = 8;
    // Valence 5 at the ends of the diagonal, 3 at the triangles' face
    // points after the first step.
    torus.splitEvery = 8;
    torus.splitFirst = 3;
    torus.numberedFaces = true;
    return refinedOnce(torusMesh(torus));
}

std::unique_ptr<QelSubd> openQuadMesh(int targetQuads) {
    // One step makes 4 quads of a square and 6 of a split one (1 in 7).
    const int n = static_cast<int>(std::sqrt(targetQuads / (4.0 + 2.0 / 7.0)));
    return refinedOnce(bentGrid(n));
}

PatchFaces findPatchFaces(QelSubd& mesh) {
    QelSubdImpl& impl = static_cast<QelSubdImpl&>(mesh);
    impl.ensureTopology();
    PatchFaces found;
    const int faces = mesh.getNumFaces(false);
    for (int f = 0; f < faces; ++f) {
        const int* v = mesh.getFaceVertexIndices(f);
        int irregular = 0;
        int boundary = 0;
        for (int c = 0; c < 4; ++c) {
            const VertexInfo& info = impl.topology.vertexInfos[static_cast<std::size_t>(v[c])];
            irregular += !isRegularCorner(info);
            boundary += info.isBoundary != 0;
        }
        for (int c = 0; c < 4; ++c) {
            const VertexInfo& info = impl.topology.vertexInfos[static_cast<std::size_t>(v[c])];
            if (found.regular < 0 && irregular == 0 && boundary == 0) found.regular = f;
            if (found.extraordinary < 0 && !info.isBoundary && info.valence != 4 && boundary == 0) {
                found.extraordinary = f;
                found.extraordinaryQuadrant = c;
            }
            if (found.boundary < 0 && info.isBoundary && info.valence >= 4) {
                found.boundary = f;
                found.boundaryQuadrant = c;
            }
        }
    }
    return found;
}

}  // namespace qelsubd::test
