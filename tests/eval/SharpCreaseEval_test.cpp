// Faces beside infinitely sharp creases evaluate through the mesh cut at
// them, and agree with the refined mesh; what the cut cannot reproduce is
// refused and named.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "support/GatherMeshes.h"
#include "support/Internal.h"
#include "support/MessageCapture.h"
#include "support/OracleChecks.h"
#include "support/SharpEdges.h"
#include "support/TestMeshes.h"

namespace qelsubd::test {
namespace {

void makeSharp(QelSubd& mesh, const std::vector<int>& pairs) {
    const std::vector<float> s(pairs.size() / 2, 10.0f);
    ASSERT_TRUE(mesh.setEdgeSharpness(static_cast<int>(s.size()), pairs.data(), s.data()));
}

void makeSharpVertices(QelSubd& mesh, const std::vector<int>& vertices) {
    const std::vector<float> s(vertices.size(), 10.0f);
    ASSERT_TRUE(mesh.setVertexSharpness(static_cast<int>(s.size()), vertices.data(), s.data()));
}

struct SharpMesh {
    const char* name;
    MeshData data;
    std::vector<int> edgePairs;
    std::vector<int> vertices;
};

OracleResult againstRefined(const SharpMesh& m, int level) {
    auto original = buildMesh(m.data);
    auto refined = buildMesh(m.data, true);
    for (QelSubd* mesh : {original.get(), refined.get()}) {
        makeSharp(*mesh, m.edgePairs);
        makeSharpVertices(*mesh, m.vertices);
    }
    refined->subdivide(level);
    return compareVertexLimits(*original, *refined, level);
}

OracleResult againstRefined(const std::vector<int>& pairs, int level) {
    return againstRefined({"grid", bumpyGrid(6, 6), pairs, {}}, level);
}

// A cube pulled out of square, so that no face is flat.
MeshData skewedCube() {
    MeshData cube = cubeMesh();
    const float moves[8][3] = {{0.1f, 0, 0},     {0, 0.2f, 0.05f}, {0, 0, 0.15f}, {-0.1f, 0, 0},
                               {0, -0.1f, 0.1f}, {0.2f, 0, 0},     {0, 0, -0.2f}, {0.05f, 0.1f, 0}};
    for (int v = 0; v < 8; ++v)
        for (int d = 0; d < 3; ++d) cube.positions[3 * v + d] += moves[v][d];
    return cube;
}

// A closed loop turns at its corners with two sharp edges each: a crease
// everywhere, so every face evaluates as the refined mesh has it.
TEST(SharpCreaseEval, ClosedCreaseAgreesWithRefinement) {
    const std::vector<int> loop =
        gridChain({{1, 1}, {4, 1}, {4, 3}, {2, 3}, {2, 5}, {1, 5}, {1, 1}});
    for (int level : {1, 2}) {
        const OracleResult r = againstRefined(loop, level);
        EXPECT_EQ(r.failed, 0) << "level " << level;
        EXPECT_GT(r.compared, 0);
        EXPECT_LT(r.worst, 6e-6) << r.where;
        EXPECT_LT(r.worstAtExtraordinary, 6e-6) << r.whereExtraordinary;
    }
}

// An open crease ends in darts inside the grid: the faces at them are
// refused with the reason, the others agree with refinement.
TEST(SharpCreaseEval, CreaseEndingInsideRefusesItsDarts) {
    MessageCapture capture;
    std::vector<std::string>& messages = capture.messages;
    const std::vector<int> open = gridChain({{1, 3}, {2, 3}, {3, 3}, {4, 3}, {5, 3}});
    auto mesh = buildMesh(bumpyGrid(6, 6));
    makeSharp(*mesh, open);
    // Face (i, j) is 6j + i: the darts are corners of faces 12, 13, 18, 19
    // and 16, 17, 22, 23; the four between them lie along the crease.
    for (int f : {12, 13, 18, 19, 16, 17, 22, 23}) EXPECT_FALSE(mesh->isFaceEvaluable(f)) << f;
    for (int f : {14, 15, 20, 21}) EXPECT_TRUE(mesh->isFaceEvaluable(f)) << f;
    double p[3];
    EXPECT_FALSE(mesh->evaluatePosition(12, 0.5, 0.5, p, nullptr, nullptr));
    EXPECT_EQ(messages,
              std::vector<std::string>{"Subd::eval() on face 12: a dart is not evaluated yet\n"});

    const OracleResult r = againstRefined(open, 2);
    EXPECT_GT(r.failed, 0);
    EXPECT_GT(r.compared, r.failed);
    EXPECT_LT(r.worst, 6e-6) << r.where;
}

// A corner that stays put and has one face on its side in the cut mesh is
// interpolated by that face's patch: the cube's corners (three sharp edges
// each), a sharp corner of the grid, and the ends of a crease across the
// grid, each a boundary vertex with a sharp edge between its two faces.
TEST(SharpCreaseEval, OneFaceCornersAgreeWithRefinement) {
    const MeshData cube = skewedCube();
    const SharpMesh cases[] = {
        {"cube", cube, everyEdge(cube), {}},
        {"sharp grid corner", bumpyGrid(6, 6), {}, {gridVertex(0, 0), gridVertex(6, 6)}},
        {"crease across the grid", bumpyGrid(6, 6), gridChain({{3, 0}, {3, 6}}), {}},
    };
    for (const SharpMesh& m : cases) {
        auto mesh = buildMesh(m.data);
        makeSharp(*mesh, m.edgePairs);
        makeSharpVertices(*mesh, m.vertices);
        for (int f = 0; f < m.data.numFaces(); ++f) EXPECT_TRUE(mesh->isFaceEvaluable(f)) << m.name;
        // The sizes are about 1 (cube) and 6 (grid).
        const double tolerance = m.data.numVertices() == 8 ? 1e-6 : 6e-6;
        for (int level : {1, 2}) {
            const OracleResult r = againstRefined(m, level);
            EXPECT_EQ(r.failed, 0) << m.name << " level " << level;
            EXPECT_GT(r.compared, 0) << m.name;
            EXPECT_LT(r.worst, tolerance) << m.name << " " << r.where;
            EXPECT_LT(r.worstAtExtraordinary, tolerance) << m.name << " " << r.whereExtraordinary;
        }
    }
}

// The cage's own corner point is the limit there, seen from every face.
TEST(SharpCreaseEval, SharpCornerIsInterpolated) {
    const MeshData cube = skewedCube();
    auto mesh = buildMesh(cube);
    makeSharp(*mesh, everyEdge(cube));
    const double corner[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int f = 0; f < 6; ++f) {
        for (int c = 0; c < 4; ++c) {
            const int v = cube.faceVertexIndices[4 * f + c];
            double p[3];
            ASSERT_TRUE(mesh->evaluatePosition(f, corner[c][0], corner[c][1], p, nullptr, nullptr));
            for (int d = 0; d < 3; ++d)
                EXPECT_NEAR(p[d], cube.positions[3 * v + d], 1e-6)
                    << "face " << f << " corner " << c;
        }
    }
}

// Where the side of a corner that stays put has several faces, the faces at
// it are refused with the reason; the rest still evaluate.
TEST(SharpCreaseEval, CornersWithSeveralFacesAreRefused) {
    struct Case {
        int vertex;
        std::vector<int> refused;
        int evaluable;
    };
    // An interior vertex and a boundary one (two faces on its side).
    const Case cases[] = {{gridVertex(3, 3), {14, 15, 20, 21}, 0}, {gridVertex(3, 0), {2, 3}, 9}};
    for (const Case& c : cases) {
        MessageCapture capture;
        auto mesh = buildMesh(bumpyGrid(6, 6));
        makeSharpVertices(*mesh, {c.vertex});
        for (int f : c.refused) EXPECT_FALSE(mesh->isFaceEvaluable(f)) << f;
        EXPECT_TRUE(mesh->isFaceEvaluable(c.evaluable));
        double p[3];
        EXPECT_FALSE(mesh->evaluatePosition(c.refused[0], 0.5, 0.5, p, nullptr, nullptr));
        EXPECT_EQ(capture.messages,
                  std::vector<std::string>{"Subd::eval() on face " + std::to_string(c.refused[0]) +
                                           ": a sharp corner is not evaluated yet\n"});
    }
}

// Sharpness 0 given for every edge and vertex, or given 10 and then taken
// back to 0, leaves every result as without any, to the bit.
TEST(SharpCreaseEval, ZeroSharpnessIsNoSharpness) {
    const MeshData data = starMesh(5, 3, true).data;
    const std::vector<int> edges = everyEdge(data);
    std::vector<int> vertices(static_cast<size_t>(data.numVertices()));
    for (size_t v = 0; v < vertices.size(); ++v) vertices[v] = static_cast<int>(v);
    auto setAll = [&](QelSubd& mesh, float s) {
        const std::vector<float> edgeSharpness(edges.size() / 2, s);
        const std::vector<float> vertexSharpness(vertices.size(), s);
        ASSERT_TRUE(mesh.setEdgeSharpness(static_cast<int>(edgeSharpness.size()), edges.data(),
                                          edgeSharpness.data()));
        ASSERT_TRUE(mesh.setVertexSharpness(static_cast<int>(vertices.size()), vertices.data(),
                                            vertexSharpness.data()));
    };
    auto none = buildMesh(data);
    auto zero = buildMesh(data);
    setAll(*zero, 0.0f);
    auto takenBack = buildMesh(data);
    setAll(*takenBack, 10.0f);
    double probe[3];
    takenBack->evaluatePosition(0, 0.5, 0.5, probe, nullptr, nullptr);  // builds the cut mesh
    setAll(*takenBack, 0.0f);

    // Corners, edges and insides of every face, the centre's faces included.
    const double params[][2] = {{0, 0}, {1, 0}, {0.5, 0}, {0.3, 0.7}, {1e-6, 1e-6}, {1, 1}};
    struct Result {
        double values[13] = {};
        bool ok[3] = {};
        bool operator==(const Result& o) const {
            return std::equal(values, values + 13, o.values) && std::equal(ok, ok + 3, o.ok);
        }
    };
    auto evaluateAt = [](QelSubd& mesh, int f, double u, double v) {
        Result r;
        double* x = r.values;
        r.ok[0] = mesh.evaluatePosition(f, u, v, x, x + 3, x + 6);
        r.ok[1] = mesh.evaluateUV(f, u, v, x + 9, x + 10);
        r.ok[2] = mesh.evaluateCurvature(f, u, v, x + 11, x + 12);
        return r;
    };
    for (int f = 0; f < data.numFaces(); ++f) {
        for (const auto& p : params) {
            const Result expected = evaluateAt(*none, f, p[0], p[1]);
            EXPECT_TRUE(expected.ok[0]);
            EXPECT_TRUE(evaluateAt(*zero, f, p[0], p[1]) == expected) << f;
            EXPECT_TRUE(evaluateAt(*takenBack, f, p[0], p[1]) == expected) << f;
        }
    }

    for (QelSubd* mesh : {none.get(), zero.get(), takenBack.get()}) mesh->subdivide(1);
    const int count = none->getNumVertices(false);
    for (int v = 0; v < count; ++v) {
        const float* expected = none->getLimitPosition(static_cast<unsigned>(v));
        for (QelSubd* mesh : {zero.get(), takenBack.get()}) {
            const float* limit = mesh->getLimitPosition(static_cast<unsigned>(v));
            EXPECT_TRUE(std::equal(limit, limit + 3, expected)) << v;
        }
    }
    const int uvCount = none->getNumUVs();
    for (QelSubd* mesh : {zero.get(), takenBack.get()}) {
        ASSERT_EQ(mesh->getNumUVs(), uvCount);
        for (int t = 0; t < uvCount; ++t) {
            const float* uv = mesh->getUV(static_cast<unsigned>(t));
            EXPECT_TRUE(std::equal(uv, uv + 2, none->getUV(static_cast<unsigned>(t)))) << t;
        }
    }
}

// The cut mesh's records keep to the mesh's budget, the one it had when the
// cut was made and any set later: with none, nothing is stored and every
// call gathers alike.
TEST(SharpCreaseEval, CutRecordsKeepTheBudget) {
    auto mesh = buildMesh(bumpyGrid(6, 6));
    mesh->setRecordBudget(0);
    makeSharp(*mesh, gridChain({{3, 0}, {3, 6}}));
    double first[3], again[3];
    ASSERT_TRUE(mesh->evaluatePosition(14, 0.3, 0.6, first, nullptr, nullptr));
    const RecordSlots& records = implOf(*mesh).sharpCut->records;
    EXPECT_EQ(records.budget(), 0u);
    EXPECT_EQ(records.findCellPatch(14).points, nullptr);
    ASSERT_TRUE(mesh->evaluatePosition(14, 0.3, 0.6, again, nullptr, nullptr));
    EXPECT_TRUE(std::equal(first, first + 3, again));

    // A budget set once the cut exists reaches its records too.
    mesh->setRecordBudget(std::size_t(1) << 20);
    EXPECT_EQ(records.budget(), std::size_t(1) << 20);
    ASSERT_TRUE(mesh->evaluatePosition(14, 0.3, 0.6, again, nullptr, nullptr));
    EXPECT_NE(records.findCellPatch(14).points, nullptr);
    EXPECT_TRUE(std::equal(first, first + 3, again));
}

}  // namespace
}  // namespace qelsubd::test
