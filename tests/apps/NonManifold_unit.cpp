// Tessellations of meshes that are no manifold, on the library's limit
// surface: every face is covered, and the surface is open only along the
// mesh boundary and the edges whose face sides cannot pair up.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "cli/commands/CommandSupport.h"
#include "cli/commands/LibraryTessellation.h"
#include "support/Scratch.h"

namespace qelsubd::cli {
namespace {

const std::string kCube =
    "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 1\nv 1 0 1\nv 1 1 1\nv 0 1 1\n";

struct Case {
    const char* name;
    std::string obj;
    bool onlyCoverage;  // coincident corners: no shape to count
};

const Case kCases[] = {
    {"fin",
     "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 -1 0\nv 1 -1 0\nv 0 0 1\nv 1 0 1\n"
     "f 1 2 3 4\nf 2 1 5 6\nf 2 1 7 8\n",
     false},
    {"bowtie",
     "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv -1 0 0\nv -1 -1 0\nv 0 -1 0\n"
     "f 1 2 3 4\nf 1 5 6 7\n",
     false},
    {"cube with a flipped face",
     kCube + "f 1 4 3 2\nf 5 6 7 8\nf 1 5 6 2\nf 2 3 7 6\nf 3 4 8 7\nf 4 1 5 8\n", false},
    {"box-mapped cube",
     kCube + "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
             "f 1/1 4/2 3/3 2/4\nf 5/1 6/2 7/3 8/4\nf 1/1 2/2 6/3 5/4\nf 2/1 3/2 7/3 6/4\n"
             "f 3/1 4/2 8/3 7/4\nf 4/1 1/2 5/3 8/4\n",
     false},
    {"repeated corner",
     "v 0 0 0\nv 1 0 0\nv 2 0 0\nv 0 1 0\nv 1 1 0\nv 2 1 0\n"
     "f 1 2 5 4\nf 2 3 3 5\nf 2 3 6 5\n",
     true},
};

CollectedTessellation collect(const PreparedMesh& p, int n) {
    EdgeRates rates;
    rates.n = n;
    return collectTessellation(p, rates, 2, TriangleOutput{});
}

PreparedMesh preparedFrom(const std::string& obj) {
    const test::Scratch scratch;
    const std::string path = scratch.path("mesh.obj");
    std::ofstream(path) << obj;
    InputOptions input;
    input.mesh = path;
    return prepareMesh(input);
}

// Border segments of the welded mesh, and edges used twice the same way or
// more than twice.
std::pair<long, long> openAndBadEdges(const TriangleMesh& mesh) {
    std::map<std::pair<int, int>, std::pair<int, int>> uses;
    for (int t = 0; t < mesh.triangleCount(); ++t)
        for (int k = 0; k < 3; ++k) {
            const int a = mesh.triangles[3 * t + k];
            const int b = mesh.triangles[3 * t + (k + 1) % 3];
            auto& use = uses[{std::min(a, b), std::max(a, b)}];
            (a < b ? use.first : use.second)++;
        }
    long open = 0, bad = 0;
    for (const auto& [edge, use] : uses) {
        open += use.first + use.second == 1;
        bad += use.first > 1 || use.second > 1;
    }
    return {open, bad};
}

// Every side of a boundary or cut edge of the mesh as read is a border of n
// segments, and so is each side of a texture seam of the split mesh.
long expectedBorders(const PreparedMesh& p, int n) {
    long sides = 0;
    for (const QelSubd::Edge& edge : p.edges.edges)
        if (edge.isBoundary() || edge.nonManifold) sides += edge.faceSides;
    if (p.repaired)
        for (const QelSubd::Edge& edge : p.welding.edges.edges) sides += edge.textureSeam ? 2 : 0;
    return sides * n;
}

TEST(NonManifoldTessellation, CoversEveryFaceAndOpensOnlyAlongCuts) {
    constexpr int n = 3;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const PreparedMesh p = preparedFrom(c.obj);
        const CollectedTessellation t = collect(p, n);
        EXPECT_EQ(t.run.failed, 0u);
        const TriangleMesh& mesh = t.mesh;
        const std::set<int> covered(mesh.triangleFaces.begin(), mesh.triangleFaces.end());
        EXPECT_EQ(static_cast<int>(covered.size()), p.layout.count());
        if (c.onlyCoverage) continue;
        EXPECT_EQ(mesh.triangleCount(), 2 * n * n * p.loaded.mesh.numFaces());
        const auto [open, bad] = openAndBadEdges(mesh);
        EXPECT_EQ(bad, 0);
        EXPECT_EQ(open, expectedBorders(p, n));
    }
}

// Two open fans of ten quads meet at vertex 1: 22 edges there, past the
// boundary tables, but each fan's own vertex has 11, which the library
// evaluates once it has split them.
TEST(NonManifoldTessellation, ValencesAreThoseOfTheSplitMesh) {
    std::string obj = "v 0 0 0\n";
    int next = 2;
    std::string faces;
    for (const double side : {1.0, -1.0}) {
        const int spokes = next;
        for (int i = 0; i <= 10; ++i)
            obj += "v " + std::to_string(std::cos(i * 0.3)) + " " +
                   std::to_string(side * std::sin(i * 0.3)) + " " + std::to_string(side) + "\n";
        const int outer = spokes + 11;
        for (int i = 0; i < 10; ++i)
            obj += "v " + std::to_string(2 * std::cos(i * 0.3 + 0.15)) + " " +
                   std::to_string(2 * side * std::sin(i * 0.3 + 0.15)) + " " +
                   std::to_string(side) + "\n";
        for (int i = 0; i < 10; ++i)
            faces += "f 1 " + std::to_string(spokes + i) + " " + std::to_string(outer + i) + " " +
                     std::to_string(spokes + i + 1) + "\n";
        next = outer + 10;
    }
    const PreparedMesh p = preparedFrom(obj + faces);
    EXPECT_EQ(p.support.unsupportedCount(), 0);
    const CollectedTessellation t = collect(p, 2);
    EXPECT_EQ(t.run.failed, 0u);
    EXPECT_EQ(t.mesh.triangleCount(), 2 * 2 * 2 * 20);
}

}  // namespace
}  // namespace qelsubd::cli
