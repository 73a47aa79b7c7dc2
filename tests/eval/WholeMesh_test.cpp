// Whole-mesh evaluation: a batch gives every output exactly as the single
// calls give it, failed points included; preparing the records changes no
// result; a budget of a few records changes none either.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "support/EvalMeshes.h"
#include "support/GatherMeshes.h"
#include "support/Internal.h"
#include "support/SharpEdges.h"

namespace qelsubd::test {
namespace {

// Compares evaluateMany with one-point calls, value for value and without tolerance. pointsOver
// makes a list of good points followed by four bad ones, cases supplies builders of meshes, and
// expectBatchEqualsSingleCalls runs the batch on one mesh and the single calls on another built
// the same way, so neither side profits from the other's records. The tests vary what happens to
// the batch mesh beforehand: nothing, creases, prepare() or a small record budget. One test
// instead leaves out all outputs but positions.
struct Points {
    std::vector<int> faces;
    std::vector<double> u, v;
    int size() const { return static_cast<int>(faces.size()); }
};

// Every face at corners, edges and inside, in scrambled face order, and
// points that must fail: ids outside the mesh and parameters that are not
// numbers.
Points pointsOver(int faces) {
    Points p;
    // The values 0 and 1 give corners and edges, 1e-6 a point just off an edge, and 0.5 the border
    // between quadrants. Each face gets 6 x 6 = 36 points.
    const double params[] = {0.0, 1e-6, 0.3, 0.5, 0.77, 1.0};
    for (int k = 0; k < faces; ++k) {
        // For 4 faces the order is 0, 3, 2, 1. The step of 7 reaches every face only while the
        // face count is not a multiple of 7; with 14 faces it would visit just 0 and 7.
        const int f = (k * 7) % faces;
        for (double u : params)
            for (double v : params) {
                p.faces.push_back(f);
                p.u.push_back(u);
                p.v.push_back(v);
            }
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // These four points stay at the end of the list, where a test can cut them off by stopping at
    // n - 4. Ids travel as double only to share an array with the parameters, and are cast back
    // below.
    for (auto [f, u, v] : {std::array<double, 3>{double(faces), 0.5, 0.5},
                           {-1, 0.5, 0.5},
                           {0, nan, 0.5},
                           {0, 0.5, std::numeric_limits<double>::infinity()}}) {
        p.faces.push_back(static_cast<int>(f));
        p.u.push_back(u);
        p.v.push_back(v);
    }
    return p;
}

// The thirteen outputs of the single calls, and whether all succeeded.
struct Single {
    // Position takes slots 0 to 2, the u derivative 3 to 5, the v derivative 6 to 8, texture
    // coordinates 9 and 10, and curvature 11 and 12. The array got in expectBatchEqualsSingleCalls
    // uses the same order.
    std::array<double, 13> values{};
    bool ok = false;
};

Single singleCalls(QelSubd& mesh, int face, double u, double v) {
    Single r;
    double* x = r.values.data();
    // Each of the three calls runs whatever the others return; their results are joined only
    // afterwards.
    const bool position = mesh.evaluatePosition(face, u, v, x, x + 3, x + 6);
    const bool uv = mesh.evaluateUV(face, u, v, x + 9, x + 10);
    const bool curvature = mesh.evaluateCurvature(face, u, v, x + 11, x + 12);
    r.ok = position && uv && curvature;
    // One failure voids the whole point. Where only curvature has no value, position and texture
    // coordinates are expected as zeros too, as the batch must give them.
    if (!r.ok) r.values.fill(0.0);
    return r;
}

struct Case {
    std::string name;
    // Returns a new mesh on each call, so that two sides of a comparison start without shared
    // state.
    std::function<std::unique_ptr<QelSubd>()> build;
    // The range of ids to evaluate, which need not be the mesh's own face count: the logical and
    // cage id cases number their faces differently.
    int faces;
};

std::vector<Case> cases() {
    const MeshData closedFan = fanMesh(5, 2, true, true);
    const MeshData openFan = fanMesh(4, 2, false, false);
    const MeshData torus = seamTorus(6, 5);
    const MeshData mixed = triangleAndQuadMesh();
    const MeshData grid = gridMesh(2, 2);
    // The builders capture their mesh data by copy, because they are called after these locals are
    // gone. The logical ids case has 4 ids, three for the triangle's corners and one for the quad.
    return {
        {"closed fan, charts", [closedFan] { return buildMesh(closedFan); }, closedFan.numFaces()},
        {"open fan", [openFan] { return buildMesh(openFan); }, openFan.numFaces()},
        {"seam torus", [torus] { return buildMesh(torus); }, torus.numFaces()},
        {"logical ids",
         [mixed] {
             auto mesh = buildMesh(mixed);
             mesh->setUseLogicalIds(true);
             return mesh;
         },
         4},
        {"cage ids",
         [grid] {
             auto mesh = buildMesh(grid, true, false);
             // Two steps turn the 4 cage faces into 64, but ids 0 to 3 go on naming the cage
             // faces.
             mesh->subdivide(2);
             mesh->setIsCageFaceEvaluation(true);
             return mesh;
         },
         grid.numFaces()},
    };
}

void expectBatchEqualsSingleCalls(QelSubd& batchMesh, QelSubd& singleMesh, const Points& p) {
    const int n = p.size();
    // Filled with 9 so that an output the batch leaves unwritten differs from the expected value,
    // even where that is zero.
    std::vector<double> P(3 * n, 9), du(3 * n, 9), dv(3 * n, 9), uv(2 * n, 9), k(2 * n, 9);
    // A plain array, because std::vector<bool> packs its elements and has no bool pointer to hand
    // out.
    std::unique_ptr<bool[]> ok(new bool[n]);
    int succeeded = 0;
    // The bad points print their messages, as single calls do.
    testing::internal::CaptureStdout();
    succeeded = batchMesh.evaluateMany(n, p.faces.data(), p.u.data(), p.v.data(), P.data(),
                                       du.data(), dv.data(), uv.data(), k.data(), ok.get());
    testing::internal::GetCapturedStdout();
    int expectedSucceeded = 0;
    testing::internal::CaptureStdout();
    for (int i = 0; i < n; ++i) {
        const Single want = singleCalls(singleMesh, p.faces[i], p.u[i], p.v[i]);
        expectedSucceeded += want.ok ? 1 : 0;
        ASSERT_EQ(ok[i], want.ok) << "point " << i;
        const double got[13] = {P[3 * i],      P[3 * i + 1],  P[3 * i + 2],  du[3 * i],
                                du[3 * i + 1], du[3 * i + 2], dv[3 * i],     dv[3 * i + 1],
                                dv[3 * i + 2], uv[2 * i],     uv[2 * i + 1], k[2 * i],
                                k[2 * i + 1]};
        // Exact comparison: the batch may change the order of work, but not the arithmetic of a
        // point.
        for (int c = 0; c < 13; ++c) ASSERT_EQ(got[c], want.values[c]) << "point " << i << " " << c;
    }
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(succeeded, expectedSucceeded);
    EXPECT_LT(succeeded, n);  // the bad points failed
}

TEST(WholeMesh, BatchEqualsSingleCallsOutputForOutput) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        auto batchMesh = c.build();
        auto singleMesh = c.build();
        expectBatchEqualsSingleCalls(*batchMesh, *singleMesh, pointsOver(c.faces));
    }
}

// Creased faces evaluate on the cut mesh, texture coordinates included:
// here with corners that stay put where the crease crosses the seam.
TEST(WholeMesh, CreasedFacesInABatchEqualSingleCalls) {
    const MeshData seams = seamGrid();
    auto build = [&seams] {
        auto mesh = buildMesh(seams);
        // Vertex pairs of four edges, 5-6, 6-7, 7-8 and 8-9, which crease one row of the grid from
        // side to side. Vertex 7 is where this row meets the seam.
        const int row[8] = {5, 6, 6, 7, 7, 8, 8, 9};
        const float s[4] = {10, 10, 10, 10};
        EXPECT_TRUE(mesh->setEdgeSharpness(4, row, s));
        return mesh;
    };
    auto batchMesh = build();
    auto singleMesh = build();
    expectBatchEqualsSingleCalls(*batchMesh, *singleMesh, pointsOver(seams.numFaces()));
}

TEST(WholeMesh, NullOutputsAreLeftOutAndPositionsAloneStillAgree) {
    auto mesh = buildMesh(fanMesh(5, 2, true, false));
    const Points p = pointsOver(2);
    const int n = p.size();
    std::vector<double> P(3 * n);
    // Even the success flags may be null; the returned count still tells how many points
    // succeeded.
    EXPECT_GT(mesh->evaluateMany(n, p.faces.data(), p.u.data(), p.v.data(), P.data(), nullptr,
                                 nullptr, nullptr, nullptr, nullptr),
              0);
    // Compares 72 of the 76 points. The last four are left out: the list was made for 2 faces but
    // the mesh has more, so its first "bad" id, 2, is valid here.
    for (int i = 0; i < n - 4; ++i) {
        double want[3];
        ASSERT_TRUE(mesh->evaluatePosition(p.faces[i], p.u[i], p.v[i], want, nullptr, nullptr));
        for (int c = 0; c < 3; ++c) EXPECT_EQ(P[3 * i + c], want[c]);
    }
}

TEST(WholeMesh, PreparedRecordsGiveTheSameResults) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        auto prepared = c.build();
        auto plain = c.build();
        testing::internal::CaptureStdout();
        const int ready = prepared->prepare();
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(ready, prepared->getNumFaces(true) == 0 ? 0 : implOf(*prepared).mesh.faceCount());
        const QelSubdImpl& impl = implOf(*prepared);
        for (int f = 0; f < impl.mesh.faceCount(); ++f) {
            int quadrants = 0;
            for (int q = 0; q < 4; ++q)
                quadrants += impl.records.findQuadrantPatch<Float3>(f, q).points != nullptr ? 1 : 0;
            EXPECT_TRUE(impl.records.hasCellPatch<Float3>(f) || quadrants == 4) << "face " << f;
        }
        expectBatchEqualsSingleCalls(*prepared, *plain, pointsOver(c.faces));
    }
}

// Lines of both kinds across bumpyGrid(6, 6), and a hole: the cut mesh
// beside the one, local refinement along the other.
std::unique_ptr<QelSubd> creasedGrid() {
    auto mesh = buildMesh(bumpyGrid(6, 6));
    const std::vector<int> sharp = gridChain({{0, 2}, {6, 2}});
    const std::vector<int> soft = gridChain({{3, 0}, {3, 6}});
    const std::vector<float> infinite(sharp.size() / 2, 10.0f);
    const std::vector<float> finite(soft.size() / 2, 2.5f);
    const int hole = 35;
    EXPECT_TRUE(
        mesh->setEdgeSharpness(static_cast<int>(infinite.size()), sharp.data(), infinite.data()));
    EXPECT_TRUE(
        mesh->setEdgeSharpness(static_cast<int>(finite.size()), soft.data(), finite.data()));
    EXPECT_TRUE(mesh->setFaceHoles(1, &hole, true));
    return mesh;
}

std::size_t recordBytes(const QelSubdImpl& impl) {
    std::size_t bytes = impl.records.bytesUsed() + impl.creased->cutRecords().bytesUsed();
    for (const auto& level : impl.creased->levelRecords()) bytes += level->bytesUsed();
    return bytes;
}

// Creased faces keep their records with the cut mesh and with the steps of
// their local refinement: preparing stores those too, every sub-face of a
// semi-sharp face included, and changes no result. A hole is not prepared.
TEST(WholeMesh, PreparesCreasedFacesWithTheRest) {
    const auto build = creasedGrid;
    auto prepared = build();
    auto plain = build();
    EXPECT_EQ(prepared->prepare(), 35);
    const CreasedFaces& creased = implOf(*prepared).creased;
    ASSERT_FALSE(creased.levelRecords().empty());
    for (const auto& records : creased.levelRecords()) EXPECT_GT(records->bytesUsed(), 0u);
    EXPECT_GT(creased.cutRecords().bytesUsed(), 0u);
    // No position is left to gather: the records are in place before the
    // first evaluation.
    std::vector<std::size_t> before;
    for (const auto& records : creased.levelRecords()) before.push_back(records->bytesUsed());
    const Points p = pointsOver(36);
    for (int i = 0; i < p.size(); ++i) {
        double P[3], Pu[3], Pv[3];
        prepared->evaluatePosition(p.faces[i], p.u[i], p.v[i], P, Pu, Pv);
    }
    for (std::size_t k = 0; k < before.size(); ++k)
        EXPECT_EQ(creased.levelRecords()[k]->bytesUsed(), before[k]) << "step " << k;
    expectBatchEqualsSingleCalls(*prepared, *plain, p);
}

// The mesh's records, the cut's and those of every step share one budget:
// together they stay within it, and every result is as without a budget.
TEST(WholeMesh, CreasedRecordsShareTheOneBudget) {
    auto unlimited = creasedGrid();
    unlimited->prepare();
    const std::size_t all = recordBytes(implOf(*unlimited));
    const std::size_t budget = all / 2;
    auto limited = creasedGrid();
    limited->setRecordBudget(budget);
    limited->prepare();
    const Points p = pointsOver(36);
    expectBatchEqualsSingleCalls(*limited, *unlimited, p);
    EXPECT_LE(recordBytes(implOf(*limited)), budget);
    EXPECT_GT(recordBytes(implOf(*limited)), 0u);
}

TEST(WholeMesh, ABudgetOfAFewRecordsChangesNoResult) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        auto small = c.build();
        auto plain = c.build();
        // 1024 bytes hold few records: 16 points of three floats already take 192, so at most five
        // such patches fit. Batches over more faces must therefore work without keeping every
        // record.
        small->setRecordBudget(1024);
        EXPECT_EQ(small->getRecordBudget(), 1024u);
        expectBatchEqualsSingleCalls(*small, *plain, pointsOver(c.faces));
        // The limit must still hold after the batch, not just when it is set.
        EXPECT_LE(implOf(*small).records.bytesUsed(), 1024u);
    }
}

// A host may pass the largest size for no limit; the arena's chunk count
// must not wrap around to nothing (records then went past its table) nor
// ask for a table past the address space.
TEST(WholeMesh, AHugeBudgetStoresRecordsAndChangesNoResult) {
    const Case c = cases().front();
    for (std::size_t budget : {SIZE_MAX, SIZE_MAX - 1, std::size_t(1) << 62}) {
        SCOPED_TRACE(budget);
        auto huge = c.build();
        auto plain = c.build();
        huge->setRecordBudget(budget);
        EXPECT_EQ(huge->getRecordBudget(), budget);
        expectBatchEqualsSingleCalls(*huge, *plain, pointsOver(c.faces));
        EXPECT_GT(implOf(*huge).records.bytesUsed(), 0u);
    }
}

// Every vertex moved by an amount of its own, the same on every copy.
void moveEveryVertex(QelSubd& mesh) {
    const int count = mesh.getNumVertices(false);
    std::vector<float> moved;
    for (int i = 0; i < count; ++i) {
        const float* p = mesh.getVertexPosition(static_cast<unsigned>(i));
        const float shift = 0.01f * static_cast<float>((i * 5) % 7);
        moved.insert(moved.end(), {p[0] + shift, p[1] - shift, p[2] + 2.0f * shift});
    }
    mesh.setVertexPositions(moved.data(), 0, count);
}

// Whole-face records name the mesh's points rather than copy them: after a
// move, a prepared and evaluated mesh gives what one that keeps no records
// does, on the mesh itself and on the cut and the steps of a creased one.
// Both are evaluated first, so that the same vertices move on both.
TEST(WholeMesh, MovedPointsAreEvaluatedAsByAMeshWithoutRecords) {
    std::vector<Case> all = cases();
    all.push_back({"creased grid", creasedGrid, 36});
    for (const Case& c : all) {
        SCOPED_TRACE(c.name);
        auto evaluated = c.build();
        auto unstored = c.build();
        unstored->setRecordBudget(0);
        const Points p = pointsOver(c.faces);
        evaluated->prepare();
        expectBatchEqualsSingleCalls(*evaluated, *unstored, p);
        moveEveryVertex(*evaluated);
        moveEveryVertex(*unstored);
        expectBatchEqualsSingleCalls(*evaluated, *unstored, p);
        expectBatchEqualsSingleCalls(*unstored, *evaluated, p);
        EXPECT_EQ(implOf(*unstored).records.bytesUsed(), 0u);
    }
}

}  // namespace
}  // namespace qelsubd::test
