/*
 * Builds an open quad mesh for the evaluation benchmarks and picks one sample face from it for
 * each kind of patch. bentGrid fills plain index arrays with a mix of quads and triangles;
 * openQuadMesh hands them to the library, refines once to get quads only, and copies the result as
 * a new control mesh. findPatchFaces then scans such a mesh by the valence of its corners, which
 * needs the topology to be built first.
 */
#include "support/EvalBenchMeshes.h"

#include <cmath>
#include <vector>

#include "core/QelSubdImpl.h"

namespace qelsubd::bench {

namespace {

constexpr int kChartSquares = 16;

// Flat arrays: three floats per position, two per texture coordinate. corners and uvCorners run in
// parallel, and counts says how many entries of both belong to each face.
struct PolygonMesh {
    std::vector<float> positions;
    std::vector<float> uvs;
    std::vector<int> counts;
    std::vector<int> corners;
    std::vector<int> uvCorners;
    std::vector<int> tags;
};

// Squares left out: small holes scattered over the grid, never touching.
bool isHole(int x, int y) { return x % 23 == 11 && y % 19 == 9; }

PolygonMesh bentGrid(int n) {
    PolygonMesh mesh;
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
    // The chart count per side is rounded up: n = 20 gives 2 x 2 charts, and the outer ones are
    // only partly used by faces.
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
            // Goes around the square in one direction, with rows n + 1 apart: for n = 20, square
            // (1, 0) gets 1, 2, 23, 22.
            const int v[4] = {v0, v0 + 1, v0 + n + 2, v0 + n + 1};
            const int chart = (y / kChartSquares) * charts + x / kChartSquares;
            const int i = x % kChartSquares;
            const int j = y % kChartSquares;
            // For n = 40 there are 3 charts per side. Square (17, 1) lies in chart 1 at i = 1, j =
            // 1, so t0 = 289 + 17 + 1 = 307.
            const int t0 = chart * perChart + j * (kChartSquares + 1) + i;
            const int t[4] = {t0, t0 + 1, t0 + kChartSquares + 2, t0 + kChartSquares + 1};
            const int tag = y * n + x;
            // The pattern shifts by 3 per row, so two split squares never share a vertex and a
            // vertex gains at most one diagonal.
            if ((x + 3 * y) % 7 == 0) {
                mesh.counts.insert(mesh.counts.end(), {3, 3});
                mesh.corners.insert(mesh.corners.end(), {v[0], v[1], v[2], v[0], v[2], v[3]});
                mesh.uvCorners.insert(mesh.uvCorners.end(), {t[0], t[1], t[2], t[0], t[2], t[3]});
                mesh.tags.insert(mesh.tags.end(), {tag, tag});
            } else {
                mesh.counts.push_back(4);
                mesh.corners.insert(mesh.corners.end(), v, v + 4);
                mesh.uvCorners.insert(mesh.uvCorners.end(), t, t + 4);
                mesh.tags.push_back(tag);
            }
        }
    }
    return mesh;
}

bool isRegularCorner(const VertexInfo& info) {
    return info.isBoundary ? info.valence == 3 : info.valence == 4;
}

}  // namespace

std::unique_ptr<QelSubd> openQuadMesh(int targetQuads) {
    // One step makes 4 quads of a square and 6 of a split one (1 in 7).
    const int n = static_cast<int>(std::sqrt(targetQuads / (4.0 + 2.0 / 7.0)));
    const PolygonMesh grid = bentGrid(n);
    std::unique_ptr<QelSubd> mixed(
        QelSubd::build(static_cast<int>(grid.positions.size() / 3), grid.positions.data(),
                       static_cast<int>(grid.uvs.size() / 2), grid.uvs.data(),
                       static_cast<int>(grid.counts.size()), grid.counts.data(),
                       grid.corners.data(), grid.uvCorners.data(), grid.tags.data(), false, false));
    mixed->subdivide(1);
    return std::unique_ptr<QelSubd>(QelSubd::build(mixed.get()));
}

PatchFaces findPatchFaces(QelSubd& mesh) {
    // The cast is unchecked, so the mesh must really be a QelSubdImpl. The loops below read four
    // corners per face, so it must also be all quads.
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
        // A second pass, because the tests need the totals over all four corners. The first match
        // of each kind is kept, and the corner index c serves as the quadrant number.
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

}  // namespace qelsubd::bench
