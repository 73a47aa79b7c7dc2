/*
 * Builds a closed torus mesh with many extraordinary vertices for the refinement benchmarks.
 * makeTorus lays out positions, texture coordinates and faces in plain arrays, with vertexAt and
 * uvAt turning grid places into indices. closedQuadMesh chooses the grid size, passes the arrays
 * to the library, refines once so that the triangles become quads too, and returns a copy as a new
 * control mesh.
 */
#include "support/RefineBenchMeshes.h"

#include <cmath>
#include <vector>

namespace qelsubd::bench {

namespace {

constexpr int kChart = 8;

struct Torus {
    int n;  // quads around the tube's sweep
    int m;  // quads around the tube
    std::vector<float> positions;
    std::vector<float> uvs;
    std::vector<int> counts;
    std::vector<int> corners;
    std::vector<int> uvCorners;
    std::vector<int> ids;
};

// Both directions wrap, which closes the surface: with n = 10 and m = 6, place (10, 6) is vertex 0
// again.
int vertexAt(const Torus& t, int i, int j) { return (j % t.m) * t.n + (i % t.n); }

// Without seams: one coordinate per vertex. With seams: every chart has its
// own (kChart + 1)^2 coordinates.
int uvAt(const Torus& t, int i, int j, int chartI, int chartJ, bool seams) {
    if (!seams) return vertexAt(t, i, j);
    const int chartsAcross = (t.n + kChart - 1) / kChart;
    const int chart = chartJ * chartsAcross + chartI;
    // The chart is passed in rather than derived from i and j, because a quad's far corners may
    // lie on the chart's last column or row. With n = 20, corner i = 8 of the quad at i = 7 is
    // index 8 in chart 0; taken from chart 1 it would be 81, and the quad would span two charts.
    return chart * (kChart + 1) * (kChart + 1) + (j - chartJ * kChart) * (kChart + 1) +
           (i - chartI * kChart);
}

Torus makeTorus(int n, int m, bool seams) {
    Torus t{n, m, {}, {}, {}, {}, {}, {}};
    for (int j = 0; j < m; ++j) {
        for (int i = 0; i < n; ++i) {
            const double u = 2.0 * M_PI * i / n, v = 2.0 * M_PI * j / m;
            // The tube has radius 0.35 around a ring of radius 1, with a ripple of 0.02 repeated
            // seven times. r stays at 0.63 or more, so the surface never reaches the axis.
            const double r = 1.0 + 0.35 * std::cos(v) + 0.02 * std::sin(7.0 * u);
            t.positions.insert(t.positions.end(),
                               {static_cast<float>(r * std::cos(u)), static_cast<float>(r * std::sin(u)),
                                static_cast<float>(0.35 * std::sin(v))});
        }
    }
    if (seams) {
        const int chartsAcross = (n + kChart - 1) / kChart, chartsAround = (m + kChart - 1) / kChart;
        // The cast comes first so that the whole product is computed in size_t.
        t.uvs.resize(static_cast<size_t>(chartsAcross) * chartsAround * (kChart + 1) * (kChart + 1) * 2);
        for (size_t k = 0; k < t.uvs.size() / 2; ++k) {
            // Must follow the same row order as uvAt: local 10 is column 1, row 1 of its chart,
            // giving (0.125, 0.125).
            const int local = static_cast<int>(k % ((kChart + 1) * (kChart + 1)));
            t.uvs[2 * k] = static_cast<float>(local % (kChart + 1)) / kChart;
            t.uvs[2 * k + 1] = static_cast<float>(local / (kChart + 1)) / kChart;
        }
    } else {
        for (int j = 0; j < m; ++j)
            for (int i = 0; i < n; ++i)
                t.uvs.insert(t.uvs.end(), {static_cast<float>(i) / n, static_cast<float>(j) / m});
    }
    for (int j = 0; j < m; ++j) {
        for (int i = 0; i < n; ++i) {
            const int ci = i / kChart, cj = j / kChart;
            const int v[4] = {vertexAt(t, i, j), vertexAt(t, i + 1, j), vertexAt(t, i + 1, j + 1),
                              vertexAt(t, i, j + 1)};
            const int w[4] = {uvAt(t, i, j, ci, cj, seams), uvAt(t, i + 1, j, ci, cj, seams),
                              uvAt(t, i + 1, j + 1, ci, cj, seams), uvAt(t, i, j + 1, ci, cj, seams)};
            const int face = j * n + i;
            if (face % 8 == 3) {
                // Split along a diagonal: valence 5 at its ends, 3 at the
                // triangles' face points after the first step.
                t.counts.insert(t.counts.end(), {3, 3});
                t.corners.insert(t.corners.end(), {v[0], v[1], v[2], v[0], v[2], v[3]});
                t.uvCorners.insert(t.uvCorners.end(), {w[0], w[1], w[2], w[0], w[2], w[3]});
                // Both triangles keep the id of the quad they came from, so ids holds one entry
                // per face, not per grid quad.
                t.ids.insert(t.ids.end(), {face, face});
            } else {
                t.counts.push_back(4);
                t.corners.insert(t.corners.end(), v, v + 4);
                t.uvCorners.insert(t.uvCorners.end(), w, w + 4);
                t.ids.push_back(face);
            }
        }
    }
    return t;
}

}  // namespace

std::unique_ptr<QelSubd> closedQuadMesh(int targetQuads, bool seams) {
    // One step turns a grid quad into 4 quads and a split one into 6, so
    // the torus needs targetQuads / 4.25 grid quads, about 5 : 3 in shape.
    const double gridQuads = targetQuads / 4.25;
    // The lower bound of 3 keeps the two neighbours of a vertex in each direction distinct despite
    // the wrap. For a target of 10000, gridQuads is 2352.9, m = 37 and n = 63, which gives 2331
    // grid quads and 9906 quads after the step.
    const int m = std::max(3, static_cast<int>(std::sqrt(gridQuads * 3.0 / 5.0)));
    const int n = std::max(3, static_cast<int>(gridQuads / m));
    const Torus t = makeTorus(n, m, seams);
    std::unique_ptr<QelSubd> mixed(QelSubd::build(
        static_cast<int>(t.positions.size() / 3), t.positions.data(), static_cast<int>(t.uvs.size() / 2),
        t.uvs.data(), static_cast<int>(t.counts.size()), t.counts.data(), t.corners.data(),
        t.uvCorners.data(), t.ids.data(), false, false));
    mixed->subdivide(1);
    return std::unique_ptr<QelSubd>(QelSubd::build(mixed.get()));
}

}  // namespace qelsubd::bench
