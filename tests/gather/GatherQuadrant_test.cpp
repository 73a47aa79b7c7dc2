/*
 * Checks the control-point records gathered for one quadrant of a face, partly by evaluating them
 * as surfaces and partly by comparing them field by field. The surface tests gather positions and
 * texture coordinates through two small helpers, evaluate neighbouring records along the curve
 * they share, and bound the gap by one tolerance; some also compare a corner with its closed-form
 * limit. The failure tests hand in records filled beforehand and expect them back empty, with the
 * exact text on standard output captured. The last group gathers the same quadrants by different
 * routes and orders and demands identical results, so it covers state kept between calls. Topology
 * has to exist before a mesh view is taken for gathering.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "support/GatherEval.h"
#include "support/GatherMeshes.h"

namespace qelsubd::test {
namespace {

// Two evaluations of one limit surface from differently gathered float
// data: projection sums some fifty float products of points of size <= 3,
// which leaves gaps around 1e-6. A misplaced control point moves the
// surface by 1e-2 or more (the jitter alone is 0.05).
constexpr double kSurfaceTol = 1e-4;

// Puts a texture point in the plane z = 0, so that texture curves go through the same largestGap
// comparison as positions.
Double3 lift(const Double2& p) { return {p[0], p[1], 0.0}; }

// Uses EXPECT rather than ASSERT because a fatal assertion can't be used in a function that
// returns a value. After a failed gather the caller goes on with whatever the record holds, so
// later failures in the same test may only follow from this one.
QuadrantPatchRecord<Float3> gather(QelSubdImpl& impl, int face, int q) {
    QuadrantPatchRecord<Float3> record;
    EXPECT_TRUE(gatherQuadrantPatch(impl.gatherMesh(), face, q, record))
        << "face " << face << " q " << q;
    return record;
}

QuadrantPatchRecord<Float2> gatherUV(QelSubdImpl& impl, int face, int q) {
    QuadrantPatchRecord<Float2> record;
    EXPECT_TRUE(gatherQuadrantPatch(impl.gatherMesh(), face, q, record))
        << "face " << face << " q " << q;
    return record;
}

// A record as a previous gather leaves it, so that a failed gather has
// something to empty.
template <class Point>
QuadrantPatchRecord<Point> staleRecord() {
    // Every field differs from what expectEmpty wants, so a gather that forgets to reset one of
    // them is caught. The 21 points fit the other values: a boundary record with k > 0 has 2n + 7
    // points, which is 2 * 7 + 7 at valence 7.
    QuadrantPatchRecord<Point> record;
    record.kind = BoundaryPatch;
    record.valence = 7;
    record.k = 2;
    record.transposed = true;
    record.points.assign(21, Point{});
    return record;
}

// RegularPatch is also the kind of an empty record, so the kind alone doesn't tell a failed gather
// from a regular one; the valence of 0 and the missing points do. The origin isn't checked here.
template <class Point>
void expectEmpty(const QuadrantPatchRecord<Point>& record) {
    EXPECT_EQ(record.kind, RegularPatch);
    EXPECT_EQ(record.valence, 0);
    EXPECT_EQ(record.k, 0);
    EXPECT_FALSE(record.transposed);
    EXPECT_TRUE(record.points.empty());
}

// Quadrant 0 of a face meets quadrant 1 along u = 0.5 and quadrant 3
// along v = 0.5, for positions and texture coordinates.
void expectQuadrantZeroMeetsItsNeighbours(QelSubdImpl& impl, int face) {
    // The evaluators take parameters of the whole face, not of the quadrant, so both sides of a
    // comparison get the same (u, v). For x = 0.4 the first pair is evaluated at (0.5, 0.2) from
    // quadrant 0 and again from quadrant 1.
    const auto r0 = gather(impl, face, 0), r1 = gather(impl, face, 1), r3 = gather(impl, face, 3);
    EXPECT_LT(largestGap([&](double x) { return evalQuadrant(r0, 0, 0.5, 0.5 * x); },
                         [&](double x) { return evalQuadrant(r1, 1, 0.5, 0.5 * x); }),
              kSurfaceTol);
    EXPECT_LT(largestGap([&](double x) { return evalQuadrant(r0, 0, 0.5 * x, 0.5); },
                         [&](double x) { return evalQuadrant(r3, 3, 0.5 * x, 0.5); }),
              kSurfaceTol);
    // Texture records are gathered separately because a seam or a corner rule can give them
    // another patch kind than the positions of the same quadrant.
    const auto t0 = gatherUV(impl, face, 0), t1 = gatherUV(impl, face, 1),
               t3 = gatherUV(impl, face, 3);
    EXPECT_LT(largestGap([&](double x) { return lift(evalQuadrantUV(t0, 0, 0.5, 0.5 * x)); },
                         [&](double x) { return lift(evalQuadrantUV(t1, 1, 0.5, 0.5 * x)); }),
              kSurfaceTol);
    EXPECT_LT(largestGap([&](double x) { return lift(evalQuadrantUV(t0, 0, 0.5 * x, 0.5)); },
                         [&](double x) { return lift(evalQuadrantUV(t3, 3, 0.5 * x, 0.5)); }),
              kSurfaceTol);
}

// Neighbouring sectors of a fan share spoke s+1: (0, w) of sector s is
// (w, 0) of sector s+1.
void expectSectorsMeet(QelSubdImpl& impl, const StarMesh& star, int s) {
    // The wrap closes a full fan: with 5 sectors, sector 4 is compared with sector 0. In an open
    // fan the last sector has no such neighbour, so the caller must stop one sector earlier.
    const int next = (s + 1) % star.sectors;
    // Quadrant 0 is the right one in both faces because face (s, 0, 0) has the centre of the star
    // at its corner 0.
    const auto a = gather(impl, star.face(s, 0, 0), 0);
    const auto b = gather(impl, star.face(next, 0, 0), 0);
    EXPECT_LT(largestGap([&](double x) { return evalQuadrant(a, 0, 0.0, 0.5 * x); },
                         [&](double x) { return evalQuadrant(b, 0, 0.5 * x, 0.0); }),
              kSurfaceTol)
        << "sectors " << s << " and " << next;
}

// Where the whole face is one bicubic patch, cutting it into quadrants must not change the
// surface. The whole-face gather therefore serves as the reference for each of the four quadrant
// records.
TEST(GatherQuadrant, RegularQuadrantsAreTheWholeFacePatch) {
    auto impl = buildImpl(bumpyGrid(4, 4));
    // Interior, then a face on each side: the boundary lies along s in
    // some quadrants and along t in others.
    for (int face : {5, 1, 7, 14, 8}) {
        FacePatchRecord<Float3> whole;
        FacePatchRecord<Float2> wholeUV;
        // Fatal on failure, since the rotation read below supplies the expected valences.
        ASSERT_TRUE(gatherFacePatch(impl->gatherMesh(), face, whole));
        ASSERT_TRUE(gatherFacePatch(impl->gatherMesh(), face, wholeUV));
        for (int q = 0; q < 4; ++q) {
            SCOPED_TRACE(testing::Message() << "face " << face << " quadrant " << q);
            const auto record = gather(*impl, face, q);
            const auto recordUV = gatherUV(*impl, face, q);
            EXPECT_EQ(record.kind, RegularPatch);
            EXPECT_EQ(recordUV.kind, RegularPatch);
            // A rotation r >= 0 names the boundary edge from corner r to corner r + 1, and those
            // two corners have only three edges. Face 7 has rotation 1, so quadrants 1 and 2
            // expect valence 3 while 0 and 3 expect 4. An interior face has rotation -1 and
            // expects 4 throughout.
            EXPECT_EQ(record.valence, whole.rotation < 0                                       ? 4
                                      : (q == whole.rotation || q == (whole.rotation + 1) % 4) ? 3
                                                                                               : 4);
            for (double s : {0.0, 0.4, 1.0})
                for (double t : {0.0, 0.6, 1.0}) {
                    double u, v;
                    // The samples are chosen in the quadrant's own frame and turned into face
                    // parameters, so one set of (s, t) reaches the corner and the far edges of any
                    // quadrant, and both evaluators see the same point.
                    faceParam(q, s, t, u, v);
                    const Double3 a = evalQuadrant(record, q, u, v);
                    const Double3 b = evalFace(whole, u, v);
                    const Double2 c = evalQuadrantUV(recordUV, q, u, v);
                    const Double2 d = evalFaceUV(wholeUV, u, v);
                    // Both are bicubic nets of float points of size <= 4.
                    for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], 1e-5);
                    for (int i = 0; i < 2; ++i) EXPECT_NEAR(c[i], d[i], 1e-5);
                }
        }
    }
}

// The four corner faces of a 4 x 4 grid, each with its corner quadrant.
TEST(GatherQuadrant, CornerWithOneFace) {
    // Grid points are numbered 5 * y + x, so the four corner vertices are 0, 4, 24 and 20. Vertex
    // 4 is the point (4, 0), with boundary neighbours 3 at (3, 0) and 9 at (4, 1).
    auto impl = buildImpl(bumpyGrid(4, 4));
    const auto& p = impl->mesh.positions;
    struct Corner {
        int face, q, v, a, b;  // a, b: the vertex's neighbours along the boundary
    };
    for (const Corner& c : {Corner{0, 0, 0, 1, 5}, Corner{3, 1, 4, 3, 9}, Corner{15, 2, 24, 23, 19},
                            Corner{12, 3, 20, 15, 21}}) {
        SCOPED_TRACE(testing::Message() << "face " << c.face);
        const auto record = gather(*impl, c.face, c.q);
        EXPECT_EQ(record.kind, BoundaryPatch);
        EXPECT_EQ(record.valence, 2);
        EXPECT_EQ(record.k, 0);
        EXPECT_FALSE(record.transposed);
        // Valence 2 has a size of its own: 9 points, one fewer than the 2n + 6 = 10 that the
        // general rule for k = 0 would give.
        EXPECT_EQ(record.points.size(), 9u);
        const auto recordUV = gatherUV(*impl, c.face, c.q);
        // The same corner yields a regular net of 16 points on the texture side, because texture
        // coordinates hold the corner while positions round it. This is the one place where the
        // two sides follow different rules.
        EXPECT_EQ(recordUV.kind, RegularPatch);
        EXPECT_EQ(recordUV.valence, 2);
        EXPECT_EQ(recordUV.points.size(), 16u);

        // Positions: the smooth boundary curve turns the corner, so its limit
        // is (a + 4v + b) / 6.
        double u, v;
        // (0, 0) in the quadrant's frame is its face corner, so the point evaluated is the limit
        // of vertex c.v whichever quadrant is in use.
        faceParam(c.q, 0.0, 0.0, u, v);
        const Double3 corner = evalQuadrant(record, c.q, u, v);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(corner[i], (p[c.a][i] + 4.0 * p[c.v][i] + p[c.b][i]) / 6.0, kSurfaceTol);
        // Texture coordinates: the corner is held after one smooth step, at
        // its once-subdivided vertex point.
        VertexRingUV ring;
        Float2 held{};
        // The expected value comes from the library's own vertex rule, so this ties the record to
        // computeVertexPoint and not to an independent formula.
        ASSERT_TRUE(computeVertexPoint(impl->gatherMesh(), c.face, c.q, ring, false, held));
        const Double2 cornerUV = evalQuadrantUV(recordUV, c.q, u, v);
        for (int i = 0; i < 2; ++i) EXPECT_NEAR(cornerUV[i], held[i], 1e-6);  // sizes <= 1
    }
    // The helper compares quadrant 0 only, and of the four faces above just face 0 has its valence
    // 2 corner there.
    expectQuadrantZeroMeetsItsNeighbours(*impl, 0);
}

// The parameter is the valence N of the centre vertex, which equals the number of sectors of the
// closed star.
class InteriorCorner : public ::testing::TestWithParam<int> {};

// Checks the patch around an irregular interior vertex in two ways: it must join each neighbouring
// piece without a gap, and at the vertex it must hit the known limit position. The first catches
// misplaced outer points, the second a wrong centre.
TEST_P(InteriorCorner, ProjectedPatchMeetsItsNeighbours) {
    const int N = GetParam();
    const StarMesh star = starMesh(N, 2, true);
    auto impl = buildImpl(star.data);
    const auto record = gather(*impl, star.face(0, 0, 0), 0);
    EXPECT_EQ(record.kind, InteriorPatch);
    EXPECT_EQ(record.valence, N);
    EXPECT_EQ(record.points.size(), static_cast<size_t>(2 * N + 8));
    // Running s up to N - 1 includes the closing pair, the last sector against sector 0.
    for (int s = 0; s < N; ++s) expectSectorsMeet(*impl, star, s);
    for (int s : {0, N / 2}) expectQuadrantZeroMeetsItsNeighbours(*impl, star.face(s, 0, 0));

    // At the vertex itself: the Catmull-Clark limit position,
    // (N^2 v + 4 sum e + sum f) / (N (N + 5)) over the control mesh.
    const auto& p = star.data.positions;
    double want[3] = {};
    for (int s = 0; s < N; ++s) {
        // Corner 0 of each sector's face is the centre, corner 1 the end of a spoke and corner 2
        // the point diagonally across. Taking only corners 1 and 2 counts each of the N edge
        // points and N face points once; corner 3 is the next sector's spoke.
        const int* c = &star.data.faceVertexIndices[4 * star.face(s, 0, 0)];
        for (int i = 0; i < 3; ++i) want[i] += 4.0 * p[3 * c[1] + i] + p[3 * c[2] + i];
    }
    const Double3 limit = evalQuadrant(record, 0, 0.0, 0.0);
    for (int i = 0; i < 3; ++i) {
        // The centre is vertex 0, so its coordinates are p[0] to p[2]. The weights add up to the
        // divisor: for N = 5 they are 25 + 4 * 5 + 5 = 50 = 5 * 10.
        want[i] = (want[i] + N * N * static_cast<double>(p[i])) / (N * (N + 5.0));
        EXPECT_NEAR(limit[i], want[i], kSurfaceTol);
    }
}

// Valence 4 isn't listed because an interior corner with four edges is gathered as RegularPatch,
// and the check for InteriorPatch would not hold.
INSTANTIATE_TEST_SUITE_P(Valences, InteriorCorner, ::testing::Values(3, 5, 6, 8));

// The placements need one entry for each sector, as the test indexes them by sector without a
// bounds check.
struct BoundaryCase {
    int sectors;                                   // the centre has valence sectors + 1
    std::vector<std::pair<int, bool>> placements;  // (k, transposed) of sector 0, 1, ...
};

class BoundaryCorner : public ::testing::TestWithParam<BoundaryCase> {};

// Faces are numbered from the nearer boundary edge: k runs up and back
// down, the first half transposed.
TEST_P(BoundaryCorner, EachFaceIsPlacedFromTheNearerBoundary) {
    // The expected placements follow k = min(s, sectors - 1 - s), transposed while s < sectors /
    // 2. With 5 sectors k runs 0, 1, 2, 1, 0 and the first two are transposed; the middle sector
    // of an odd fan is not.
    const BoundaryCase& c = GetParam();
    const StarMesh star = starMesh(c.sectors, 2, false);
    auto impl = buildImpl(star.data);
    const int n = c.sectors + 1;
    for (int s = 0; s < c.sectors; ++s) {
        SCOPED_TRACE(testing::Message() << "sector " << s);
        const auto record = gather(*impl, star.face(s, 0, 0), 0);
        EXPECT_EQ(record.kind, BoundaryPatch);
        EXPECT_EQ(record.valence, n);
        EXPECT_EQ(record.k, c.placements[s].first);
        EXPECT_EQ(record.transposed, c.placements[s].second);
        // A face at the boundary edge needs one point fewer than one further in. For 5 sectors, n
        // is 6, so the sizes are 18 at k = 0 and 19 otherwise.
        EXPECT_EQ(record.points.size(), static_cast<size_t>(2 * n + (record.k == 0 ? 6 : 7)));
        expectQuadrantZeroMeetsItsNeighbours(*impl, star.face(s, 0, 0));
        // The fan is open, so the last sector is not compared with the first.
        if (s + 1 < c.sectors) expectSectorsMeet(*impl, star, s);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Valences, BoundaryCorner,
    ::testing::Values(
        BoundaryCase{3, {{0, true}, {1, false}, {0, false}}},
        BoundaryCase{4, {{0, true}, {1, true}, {1, false}, {0, false}}},
        BoundaryCase{5, {{0, true}, {1, true}, {2, false}, {1, false}, {0, false}}},
        BoundaryCase{6, {{0, true}, {1, true}, {2, true}, {2, false}, {1, false}, {0, false}}}),
    [](const testing::TestParamInfo<BoundaryCase>& param) {
        // The name shows the valence and not the sector count: 5 sectors appear as Valence6.
        return "Valence" + std::to_string(param.param.sectors + 1);
    });

// With texture coordinates equal to (x, y) the texture side gathers the x
// and y of every position record, wherever the two share their rules
// (everywhere except corners of valence 2).
TEST(GatherQuadrant, TextureRecordsAreThePositionRecordsInTheirPlane) {
    // The three stars bring in an interior corner of valence 5, a boundary corner of valence 4 and
    // a regular centre. Looping over all faces and quadrants adds the ordinary boundary corners
    // along the rims.
    const StarMesh meshes[] = {starMesh(5, 2, true), starMesh(3, 2, false), starMesh(4, 2, true)};
    for (const StarMesh& star : meshes) {
        auto impl = buildImpl(star.data);
        for (int face = 0; face < star.data.numFaces(); ++face)
            for (int q = 0; q < 4; ++q) {
                QuadrantPatchRecord<Float3> record;
                QuadrantPatchRecord<Float2> recordUV;
                ASSERT_TRUE(gatherQuadrantPatch(impl->gatherMesh(), face, q, record));
                ASSERT_TRUE(gatherQuadrantPatch(impl->gatherMesh(), face, q, recordUV));
                // Skipped only after both gathers have been required to succeed. At such a corner
                // the position record has 9 points and the texture record 16, so there is nothing
                // to compare.
                if (record.valence == 2) continue;
                SCOPED_TRACE(testing::Message() << "face " << face << " quadrant " << q);
                EXPECT_EQ(recordUV.kind, record.kind);
                EXPECT_EQ(recordUV.valence, record.valence);
                EXPECT_EQ(recordUV.k, record.k);
                EXPECT_EQ(recordUV.transposed, record.transposed);
                // Fatal because the loop below indexes both lists by the length of one.
                ASSERT_EQ(recordUV.points.size(), record.points.size());
                for (size_t j = 0; j < record.points.size(); ++j)
                    for (int i = 0; i < 2; ++i)  // the same float operations in the same order
                        EXPECT_NEAR(recordUV.points[j][i], record.points[j][i], 1e-6) << j;
            }
    }
}

// The message is the complete expected output, newline included; an empty string means that the
// gather must print nothing.
struct LimitCase {
    const char* name;
    int sectors;
    bool closed;
    bool positions;  // else texture coordinates
    bool gathers;
    const char* message;
};

class ValenceLimit : public ::testing::TestWithParam<LimitCase> {};

TEST_P(ValenceLimit, BeyondTheTablesTheGatherFailsWithTheMessage) {
    const LimitCase& c = GetParam();
    // A single ring is enough, since only quadrant 0 of face 0 is gathered and its corner is the
    // centre of the star.
    const StarMesh star = starMesh(c.sectors, 1, c.closed);
    auto impl = buildImpl(star.data);
    QuadrantPatchRecord<Float3> record = staleRecord<Float3>();
    QuadrantPatchRecord<Float2> recordUV = staleRecord<Float2>();
    testing::internal::CaptureStdout();
    const bool ok = c.positions ? gatherQuadrantPatch(impl->gatherMesh(), 0, 0, record)
                                : gatherQuadrantPatch(impl->gatherMesh(), 0, 0, recordUV);
    // Output from C stdio may still be buffered, so it is flushed before the captured text is
    // read; otherwise the message could be missed.
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message);
    EXPECT_EQ(ok, c.gathers);
    if (!c.gathers) {
        // Only the record that was passed to the gather is expected to be empty. The other one
        // still holds its stale values.
        if (c.positions) expectEmpty(record);
        if (!c.positions) expectEmpty(recordUV);
    } else {
        EXPECT_EQ(c.positions ? record.kind : recordUV.kind,
                  c.closed ? InteriorPatch : BoundaryPatch);
        // An open fan has one more edge at its centre than it has sectors, so 20 sectors give
        // valence 21 and 512 sectors give 513.
        EXPECT_EQ(c.positions ? record.valence : recordUV.valence, c.sectors + (c.closed ? 0 : 1));
    }
}

// The numbers in the names are valences, which is why the boundary cases have one sector fewer.
// Both kinds fail at 513, the first valence past the limit of 512, and the limit holds for
// positions and texture coordinates alike.
INSTANTIATE_TEST_SUITE_P(
    Cases, ValenceLimit,
    ::testing::Values(LimitCase{"Interior50", 50, true, true, true, ""},
                      LimitCase{"Interior51", 51, true, true, true, ""},
                      LimitCase{"Interior51UV", 51, true, false, true, ""},
                      LimitCase{"Interior513", 513, true, true, false,
                                "valence 513 exceeds max interior valence of 512\n"},
                      LimitCase{"Interior513UV", 513, true, false, false,
                                "valence 513 exceeds max interior valence of 512\n"},
                      LimitCase{"Boundary21", 20, false, true, true, ""},
                      LimitCase{"Boundary21UV", 20, false, false, true, ""},
                      LimitCase{"Boundary513", 512, false, true, false,
                                "valence 513 exceeds max boundary valence of 512\n"},
                      LimitCase{"Boundary513UV", 512, false, false, false,
                                "valence 513 exceeds max boundary valence of 512\n"}),
    [](const testing::TestParamInfo<LimitCase>& param) { return std::string(param.param.name); });

// The two lists differ in what has to fail. At a listed corner the vertex point itself can't be
// computed, so both it and the gather fail; for a listed quadrant only the gather is tested, as
// its own corner may be sound while another corner of the face is not.
struct BrokenCase {
    const char* name;
    MeshData (*mesh)();
    std::vector<std::pair<int, int>> corners;    // (face, corner) at a broken vertex
    std::vector<std::pair<int, int>> quadrants;  // (face, q): a later corner is broken
};

class BrokenNeighbourhood : public ::testing::TestWithParam<BrokenCase> {};

// Every walk ends, nothing is read past a list and nothing is printed: the
// gather simply reports failure and leaves empty records and rings.
TEST_P(BrokenNeighbourhood, FailsQuietlyWithEmptyRecords) {
    auto impl = unrepairedImpl(GetParam().mesh());
    for (const auto& [face, corner] : GetParam().corners) {
        SCOPED_TRACE(testing::Message() << "face " << face << " corner " << corner);
        // The rings start with contents, so that the emptiness checked below shows that a failed
        // call clears them rather than leaving them untouched.
        VertexRing ring{{1, 2}, {3, 4}, 1};
        VertexRingUV ringUV{{Float2{}}, {Float2{}}, 1};
        Float3 point{};
        Float2 uv{};
        QuadrantPatchRecord<Float3> record = staleRecord<Float3>();
        QuadrantPatchRecord<Float2> recordUV = staleRecord<Float2>();
        // One capture spans all four calls, so a message from any of them fails the test. Valences
        // past the limit are reported on standard output, but broken connectivity is not.
        testing::internal::CaptureStdout();
        EXPECT_FALSE(computeVertexPoint(impl->gatherMesh(), face, corner, ring, false, point));
        EXPECT_FALSE(computeVertexPoint(impl->gatherMesh(), face, corner, ringUV, false, uv));
        EXPECT_FALSE(gatherQuadrantPatch(impl->gatherMesh(), face, corner, record));
        EXPECT_FALSE(gatherQuadrantPatch(impl->gatherMesh(), face, corner, recordUV));
        std::fflush(stdout);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_TRUE(ring.faces.empty() && ring.edges.empty() && ring.count == 0);
        EXPECT_TRUE(ringUV.facePoints.empty() && ringUV.edgePoints.empty() && ringUV.count == 0);
        expectEmpty(record);
        expectEmpty(recordUV);
    }
    for (const auto& [face, q] : GetParam().quadrants) {
        SCOPED_TRACE(testing::Message() << "face " << face << " quadrant " << q);
        QuadrantPatchRecord<Float3> record = staleRecord<Float3>();
        EXPECT_FALSE(gatherQuadrantPatch(impl->gatherMesh(), face, q, record));
        expectEmpty(record);
    }
}

// In the 5 x 5 grid, face 12 is the flipped one. Faces 11 and 7 share an edge with it, while face
// 6 touches it only at corner 2. Quadrant 0 of face 6 thus has its broken vertex diagonally
// across, and its gather must still fail.
INSTANTIATE_TEST_SUITE_P(
    Meshes, BrokenNeighbourhood,
    ::testing::Values(
        BrokenCase{"ThreeFacesOnOneEdge", threeFacesOnOneEdge, {{0, 0}, {0, 1}}, {{0, 3}}},
        BrokenCase{"TwoFansAtOneVertex", twoFansAtOneVertex, {{0, 0}, {1, 0}}, {{0, 1}}},
        BrokenCase{"FlippedFace",
                   gridWithFlippedFace,
                   {{12, 0}, {12, 2}, {11, 1}, {11, 2}, {7, 2}},
                   {{11, 0}, {7, 1}, {6, 0}}}),
    [](const testing::TestParamInfo<BrokenCase>& param) { return std::string(param.param.name); });

// A gather keeps nothing from earlier ones: the records of a mesh gathered
// in reverse order, after those of meshes with larger and smaller rings on
// the same thread, are bit for bit those of a fresh object in face order.
TEST(GatherQuadrant, RecordsDoNotDependOnEarlierGathers) {
    const StarMesh star = starMesh(5, 2, false);
    // Returns the records by value, so they outlive the temporary mesh object that each call below
    // is given.
    auto gatherAll = [](QelSubdImpl& impl, bool reverse) {
        std::vector<QuadrantPatchRecord<Float3>> records;
        std::vector<QuadrantPatchRecord<Float2>> recordsUV;
        const int faces = impl.mesh.faceCount();
        for (int k = 0; k < 4 * faces; ++k) {
            // Index i stands for quadrant i % 4 of face i / 4, so i = 11 is quadrant 3 of face 2.
            // In reverse the walk begins with the last quadrant of the last face.
            const int i = reverse ? 4 * faces - 1 - k : k;
            records.emplace_back();
            recordsUV.emplace_back();
            EXPECT_TRUE(gatherQuadrantPatch(impl.gatherMesh(), i / 4, i % 4, records.back()));
            EXPECT_TRUE(gatherQuadrantPatch(impl.gatherMesh(), i / 4, i % 4, recordsUV.back()));
        }
        // Puts the records back in face order, so that one index names the same quadrant in both
        // runs.
        if (reverse) {
            std::reverse(records.begin(), records.end());
            std::reverse(recordsUV.begin(), recordsUV.end());
        }
        return std::make_pair(records, recordsUV);
    };
    const auto want = gatherAll(*buildImpl(star.data), false);
    // The centre of the tested star has valence 6. Rings of 8 and then 3 go before it, so
    // leftovers from a longer list and from a shorter one would both show.
    for (const StarMesh& before : {starMesh(8, 2, true), starMesh(3, 2, true)})
        gatherAll(*buildImpl(before.data), false);
    const auto got = gatherAll(*buildImpl(star.data), true);
    ASSERT_EQ(got.first.size(), want.first.size());
    for (size_t i = 0; i < want.first.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "face " << i / 4 << " quadrant " << i % 4);
        EXPECT_EQ(got.first[i].kind, want.first[i].kind);
        EXPECT_EQ(got.first[i].k, want.first[i].k);
        // Compared exactly, without a tolerance: the same inputs must pass through the same float
        // operations whatever was gathered earlier.
        EXPECT_EQ(got.first[i].points, want.first[i].points);
        EXPECT_EQ(got.second[i].kind, want.second[i].kind);
        EXPECT_EQ(got.second[i].points, want.second[i].points);
    }
}

// The quadrants of a face gathered under SharedCornerWalks, in any order
// and with a gather of another face between them, are bit for bit those
// gathered alone, failures included.
TEST(GatherQuadrant, SharedCornerWalksChangeNoRecord) {
    const std::pair<const char*, MeshData> meshes[] = {
        {"star of 5", starMesh(5, 2, false).data},
        {"closed star of 3", starMesh(3, 2, true).data},
        {"mixed fan", mixedFan()},
        {"flipped face", gridWithFlippedFace()},
    };
    // Includes the origin, which the other comparisons by field in these tests leave out.
    auto same = [](const auto& a, const auto& b) {
        return a.kind == b.kind && a.valence == b.valence && a.k == b.k &&
               a.transposed == b.transposed && a.points == b.points && a.origin == b.origin;
    };
    for (const auto& [name, data] : meshes) {
        SCOPED_TRACE(name);
        auto impl = buildImpl(data);
        const GatherMesh g = impl->gatherMesh();
        const int faces = impl->mesh.faceCount();
        for (int face = faces - 1; face >= 0; --face) {
            QuadrantPatchRecord<Float3> alone[4], shared[4], other, otherAlone;
            QuadrantPatchRecord<Float2> aloneUV[4], sharedUV[4];
            bool ok[4], okUV[4];
            // The reference gathers run before any walks object exists for this face. Failures are
            // kept as well, so that sharing can neither cause nor hide one.
            for (int q = 0; q < 4; ++q) {
                ok[q] = gatherQuadrantPatch(g, face, q, alone[q]);
                okUV[q] = gatherQuadrantPatch(g, face, q, aloneUV[q]);
            }
            const int neighbour = (face + 1) % faces;
            const bool otherOk = gatherQuadrantPatch(g, neighbour, 0, otherAlone);
            {
                // The object is never passed to a gather; it acts through its lifetime. The
                // enclosing braces end it before the next face is gathered alone, which keeps
                // those references free of sharing.
                const SharedCornerWalks walks(g, face);
                for (int q : {2, 0, 3, 1}) {
                    SCOPED_TRACE(testing::Message() << "face " << face << " quadrant " << q);
                    EXPECT_EQ(gatherQuadrantPatch(g, face, q, shared[q]), ok[q]);
                    EXPECT_EQ(gatherQuadrantPatch(g, face, q, sharedUV[q]), okUV[q]);
                    EXPECT_TRUE(same(shared[q], alone[q]));
                    EXPECT_TRUE(same(sharedUV[q], aloneUV[q]));
                    // The other face comes between quadrants 0 and 3. Quadrants 3 and 1 are
                    // gathered after it, so they would differ if its corners had replaced the
                    // shared ones.
                    if (q == 0) {
                        EXPECT_EQ(gatherQuadrantPatch(g, neighbour, 0, other), otherOk);
                        EXPECT_TRUE(same(other, otherAlone));
                    }
                }
            }
        }
    }
}

// Without texture coordinates every corner shares coordinate 0, whose
// valence counts every edge of the mesh: no texture walk can match it.
TEST(GatherQuadrant, MeshWithoutTextureCoordinatesNeverGathersThem) {
    // A grid of 3 x 3 faces has 24 edges. With both ends of each edge at the one shared
    // coordinate, its valence is 48.
    const MeshData grid = bumpyGrid(3, 3);
    std::unique_ptr<QelSubd> built(QelSubd::build(grid.numVertices(), grid.positions.data(),
                                                  grid.numFaces(), grid.faceVertexCounts.data(),
                                                  grid.faceVertexIndices.data(), false, false));
    auto& impl = static_cast<QelSubdImpl&>(*built);
    // This mesh doesn't go through buildImpl, so the topology is requested here, before the first
    // gatherMesh() call.
    impl.ensureTopology();
    testing::internal::CaptureStdout();  // a corner of valence 48 reports itself
    for (int face = 0; face < grid.numFaces(); ++face)
        for (int q = 0; q < 4; ++q) {
            VertexRingUV ring;
            Float2 uv{};
            QuadrantPatchRecord<Float2> record;
            EXPECT_FALSE(computeVertexPoint(impl.gatherMesh(), face, q, ring, false, uv));
            EXPECT_FALSE(gatherQuadrantPatch(impl.gatherMesh(), face, q, record));
        }
    FacePatchRecord<Float2> whole;
    // Face 4 is the middle of the grid, away from the boundary, and even there no whole-face
    // texture patch may be found.
    EXPECT_FALSE(gatherFacePatch(impl.gatherMesh(), 4, whole));
    // Ends the capture and drops the text; how often the valence is reported is not part of this
    // test.
    testing::internal::GetCapturedStdout();
}

// The last two flags state what must occur somewhere in the mesh. They keep a case from passing
// when all gathers fail in the same way, or when the failures it is meant to cover never happen.
struct FaceGatherCase {
    const char* name;
    MeshData (*mesh)();
    bool repaired;
    int fixedEvery;  // every such vertex stays put, the next one is a dart; 0 for none
    bool someGather;
    bool someFail;
};

// The mesh field is a plain function pointer without arguments, so these wrappers fix the
// arguments of starMesh.
MeshData openStar() { return starMesh(5, 2, false).data; }
MeshData closedStar() { return starMesh(7, 2, true).data; }
// One sector past the limit of 512: quadrants at the centre fail with the valence message, while
// others in the same faces still gather.
MeshData wideStar() { return starMesh(513, 1, true).data; }

class FaceGather : public ::testing::TestWithParam<FaceGatherCase> {};

// The rings a face keeps for its quadrants give each record, failure and
// message of a gather of its own, in any order of the quadrants.
TEST_P(FaceGather, QuadrantsAreThoseOfSeparateGathers) {
    const FaceGatherCase& c = GetParam();
    auto impl = c.repaired ? buildImpl(c.mesh()) : unrepairedImpl(c.mesh());
    std::vector<uint8_t> fixed(impl->mesh.positions.size(), kCutMoves);
    // With fixedEvery = 9, vertices 0, 9, 18 and so on stay put, 1, 10, 19 are darts and the rest
    // move. The test for a positive value comes first in the condition, so 0 never reaches the
    // remainder.
    for (std::size_t v = 0; c.fixedEvery > 0 && v < fixed.size(); ++v)
        fixed[v] = v % c.fixedEvery == 0   ? kCutStaysPut
                   : v % c.fixedEvery == 1 ? kCutDart
                                           : kCutMoves;
    GatherMesh g = impl->gatherMesh();
    // The view only points at the list, so the vector must live as long as g is used. Without
    // fixed vertices the pointer stays as gatherMesh() set it.
    if (c.fixedEvery > 0) g.fixedVertices = fixed.data();
    // One object serves all faces in both orders, so anything it kept from the face before would
    // show up as a difference.
    FaceQuadrantGather faces;
    int gathered = 0;
    int failed = 0;
    const std::array<int, 4> orders[] = {{0, 1, 2, 3}, {2, 0, 3, 1}};
    for (const std::array<int, 4>& order : orders) {
        for (int face = 0; face < impl->mesh.faceCount(); ++face) {
            // The face is set here and gather(q, ...) takes only the quadrant, so start has to
            // come first for each face.
            faces.start(g, face);
            for (int k = 0; k < 4; ++k) {
                const int q = order[static_cast<std::size_t>(k)];
                SCOPED_TRACE(testing::Message() << "face " << face << " quadrant " << q);
                QuadrantPatchRecord<Float3> want = staleRecord<Float3>();
                QuadrantPatchRecord<Float3> got = staleRecord<Float3>();
                // The two gathers are captured separately, the reference first, so that their
                // messages can be compared for each quadrant. A shared ring must still repeat its
                // message for every quadrant whose own gather would print it.
                testing::internal::CaptureStdout();
                const bool wantOk = gatherQuadrantPatch(g, face, q, want);
                std::fflush(stdout);
                const std::string wantMessage = testing::internal::GetCapturedStdout();
                testing::internal::CaptureStdout();
                const bool gotOk = faces.gather(q, got);
                std::fflush(stdout);
                EXPECT_EQ(testing::internal::GetCapturedStdout(), wantMessage);
                ASSERT_EQ(gotOk, wantOk);
                (wantOk ? gathered : failed) += 1;
                EXPECT_EQ(got.kind, want.kind);
                EXPECT_EQ(got.valence, want.valence);
                EXPECT_EQ(got.k, want.k);
                EXPECT_EQ(got.transposed, want.transposed);
                ASSERT_EQ(got.points.size(), want.points.size());
                // Comparing bytes is stricter than ==, which treats 0.0 and -0.0 as equal. The
                // sizes were required to match just above, so one length serves both lists.
                EXPECT_EQ(std::memcmp(got.points.data(), want.points.data(),
                                      sizeof(Float3) * want.points.size()),
                          0);
                EXPECT_EQ(std::memcmp(&got.origin, &want.origin, sizeof(Float3)), 0);
            }
        }
    }
    // Both flags are checked in both directions: a case marked as never failing breaks on a single
    // failed quadrant, and TwoFansAtOneVertex must not gather even one.
    EXPECT_EQ(gathered > 0, c.someGather);
    EXPECT_EQ(failed > 0, c.someFail);
}

// The same open and closed stars appear with and without fixed vertices. Without them no quadrant
// fails; with stationary vertices and darts some do, and the kept rings must reproduce those
// failures too.
INSTANTIATE_TEST_SUITE_P(
    Meshes, FaceGather,
    ::testing::Values(FaceGatherCase{"OpenStar", openStar, true, 0, true, false},
                      FaceGatherCase{"ClosedStar", closedStar, true, 0, true, false},
                      FaceGatherCase{"FixedAndDarts", openStar, true, 9, true, true},
                      FaceGatherCase{"ClosedFixed", closedStar, true, 5, true, true},
                      FaceGatherCase{"PastTheWalks", wideStar, true, 0, true, true},
                      FaceGatherCase{"FlippedFace", gridWithFlippedFace, false, 0, true, true},
                      FaceGatherCase{"TwoFansAtOneVertex", twoFansAtOneVertex, false, 0, false,
                                     true}),
    [](const testing::TestParamInfo<FaceGatherCase>& param) {
        return std::string(param.param.name);
    });

}  // namespace
}  // namespace qelsubd::test
