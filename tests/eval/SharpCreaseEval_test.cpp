// Faces beside infinitely sharp creases evaluate through the mesh cut at
// them, and agree with the refined mesh; what the cut cannot reproduce is
// refused and named.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "support/GatherMeshes.h"
#include "support/Internal.h"
#include "support/MessageCapture.h"
#include "support/NearCorner.h"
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

// The largest span of the mesh along an axis.
double extentOf(const MeshData& mesh) {
    double extent = 0.0;
    for (int d = 0; d < 3; ++d) {
        float lo = mesh.positions[d], hi = lo;
        for (size_t i = d; i < mesh.positions.size(); i += 3) {
            lo = std::min(lo, mesh.positions[i]);
            hi = std::max(hi, mesh.positions[i]);
        }
        extent = std::max(extent, static_cast<double>(hi - lo));
    }
    return extent;
}

// Every face evaluable, and the refined mesh's limits met at levels 1
// and 2. Float control points: a few float steps of the mesh's size.
void expectAgreement(const SharpMesh& m) {
    auto mesh = buildMesh(m.data);
    makeSharp(*mesh, m.edgePairs);
    makeSharpVertices(*mesh, m.vertices);
    for (int f = 0; f < m.data.numFaces(); ++f) EXPECT_TRUE(mesh->isFaceEvaluable(f)) << m.name;
    const double tolerance = 1e-6 * std::max(1.0, extentOf(m.data));
    for (int level : {1, 2}) {
        const OracleResult r = againstRefined(m, level);
        EXPECT_EQ(r.failed, 0) << m.name << " level " << level;
        EXPECT_GT(r.compared, 0) << m.name;
        EXPECT_LT(r.worst, tolerance) << m.name << " " << r.where;
        EXPECT_LT(r.worstAtExtraordinary, tolerance) << m.name << " " << r.whereExtraordinary;
    }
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
    for (const SharpMesh& m : cases) expectAgreement(m);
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

// Sharp edges along whole spokes of a star, centre to rim.
std::vector<int> spokes(const StarMesh& star, const std::vector<int>& which) {
    std::vector<int> pairs;
    for (int s : which) {
        for (int i = 0; i < star.rings; ++i)
            pairs.insert(pairs.end(), {star.vertex(s, i, 0), star.vertex(s, i + 1, 0)});
    }
    return pairs;
}

// A vertex with one sharp edge is a dart: it moves by the smooth rule. Where
// the edge's other end is split by the cut, the faces around evaluate as
// refinement makes them, inside and at the vertices: darts of valence 4
// (a Jordan chain at 1/2), 3 and 5, on a crease ending inside at both ends,
// on one from the border, and at the centres of stars, where valences 6 and
// 7 have a complex pair of eigenvalues and 8 a chain besides.
TEST(SharpCreaseEval, DartsAgreeWithRefinement) {
    const StarMesh three = starMesh(3, 3, true);
    const StarMesh five = starMesh(5, 3, true);
    const StarMesh six = starMesh(6, 3, true);
    const StarMesh seven = starMesh(7, 3, true);
    const StarMesh eight = starMesh(8, 3, true);
    const SharpMesh cases[] = {
        {"crease ending inside",
         bumpyGrid(6, 6),
         gridChain({{1, 3}, {2, 3}, {3, 3}, {4, 3}, {5, 3}}),
         {}},
        {"crease from the border", bumpyGrid(6, 6), gridChain({{0, 3}, {1, 3}, {2, 3}}), {}},
        // The cut keeps the two sides of a single edge apart: darts at
        // both ends, or a dart and a corner kept in place.
        {"single sharp edge", bumpyGrid(6, 6), gridChain({{2, 3}, {3, 3}}), {}},
        {"single sharp edge to a sharp vertex",
         bumpyGrid(6, 6),
         gridChain({{2, 3}, {3, 3}}),
         {gridVertex(3, 3)}},
        {"dart at the centre of three", three.data, spokes(three, {0}), {}},
        {"dart at the centre of five", five.data, spokes(five, {1}), {}},
        {"dart at the centre of six", six.data, spokes(six, {2}), {}},
        {"dart at the centre of seven", seven.data, spokes(seven, {0}), {}},
        {"dart at the centre of eight", eight.data, spokes(eight, {5}), {}},
    };
    for (const SharpMesh& m : cases) {
        expectAgreement(m);
        auto original = buildMesh(m.data);
        auto refined = buildMesh(m.data, true);
        for (QelSubd* mesh : {original.get(), refined.get()}) {
            makeSharp(*mesh, m.edgePairs);
            makeSharpVertices(*mesh, m.vertices);
        }
        refined->subdivide(2);
        const OracleResult inside = compareCagePositions(*original, *refined, 2, 300, 11u, 0.1);
        EXPECT_EQ(inside.failed, 0) << m.name;
        EXPECT_LT(inside.worst, 1e-5 * std::max(1.0, extentOf(m.data)))
            << m.name << " " << inside.where;
    }
}

// The dart has a tangent plane: the normal at it is the limit of the
// normals just inside each face around it, and curvature is there nearby.
TEST(SharpCreaseEval, DartHasATangentPlane) {
    const StarMesh five = starMesh(5, 3, true);
    auto mesh = buildMesh(five.data);
    makeSharp(*mesh, spokes(five, {1}));
    auto normalAt = [&](int f, double u, double v, double n[3]) {
        double P[3], Pu[3], Pv[3];
        ASSERT_TRUE(mesh->evaluatePosition(f, u, v, P, Pu, Pv));
        n[0] = Pu[1] * Pv[2] - Pu[2] * Pv[1];
        n[1] = Pu[2] * Pv[0] - Pu[0] * Pv[2];
        n[2] = Pu[0] * Pv[1] - Pu[1] * Pv[0];
        const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        ASSERT_GT(length, 0.0);
        for (int d = 0; d < 3; ++d) n[d] /= length;
    };
    double first[3];
    normalAt(five.face(0, 0, 0), 0, 0, first);
    for (int s = 0; s < 5; ++s) {
        const int f = five.face(s, 0, 0);
        double atDart[3], inside[3];
        normalAt(f, 0, 0, atDart);
        normalAt(f, 1e-6, 1e-6, inside);
        double cosFirst = 0, cosInside = 0;
        for (int d = 0; d < 3; ++d) {
            cosFirst += atDart[d] * first[d];
            cosInside += atDart[d] * inside[d];
        }
        EXPECT_GT(cosFirst, 1 - 1e-9) << "sector " << s;
        EXPECT_GT(cosInside, 1 - 1e-3) << "sector " << s;
        double ku = 0, kv = 0;
        EXPECT_TRUE(mesh->evaluateCurvature(f, 0.01, 0.02, &ku, &kv)) << "sector " << s;
    }
}

// Darts of more edges than the cut's walk holds less one are refused, with
// the reason; the faces away from the dart evaluate. Below that a local
// refinement evaluates them.
TEST(SharpCreaseEval, DartsOfMoreThan1023EdgesAreRefused) {
    MessageCapture capture;
    const StarMesh wide = starMesh(1024, 2, true);
    auto star = buildMesh(wide.data);
    makeSharp(*star, spokes(wide, {0}));
    const int atDart = wide.face(0, 0, 0);
    EXPECT_FALSE(star->isFaceEvaluable(atDart));
    EXPECT_TRUE(star->isFaceEvaluable(wide.face(512, 1, 1)));
    double p[3];
    EXPECT_FALSE(star->evaluatePosition(atDart, 0.5, 0.5, p, nullptr, nullptr));
    EXPECT_EQ(capture.messages,
              std::vector<std::string>{"Subd::eval() on face " + std::to_string(atDart) +
                                       ": a dart is not evaluated yet\n"});
}

// The skewed cube with all its edges sharp, refined once, as a cage of its
// own with those creases and every vertex kept in place: the cube's
// corners (one face on each side), the edges' midpoints (two on each side)
// and the faces' centres (inside, no sharp edge).
SharpMesh refinedSharpCube() {
    const MeshData cube = skewedCube();
    auto mesh = buildMesh(cube);
    makeSharp(*mesh, everyEdge(cube));
    mesh->subdivide(1);
    SharpMesh m{"refined sharp cube", {}, {}, {}};
    const int vertices = mesh->getNumVertices(false);
    for (int v = 0; v < vertices; ++v) {
        const float* p = mesh->getVertexPosition(static_cast<unsigned>(v));
        m.data.positions.insert(m.data.positions.end(), p, p + 3);
        m.vertices.push_back(v);
    }
    for (int f = 0; f < mesh->getNumFaces(false); ++f) {
        const int* c = mesh->getFaceVertexIndices(f);
        addQuad(m.data, c[0], c[1], c[2], c[3]);
    }
    planarUVs(m.data);
    std::vector<float> sharpness;
    mesh->getSharpEdges(m.edgePairs, sharpness);
    return m;
}

// Corners that stay put with several faces on their side, or inside with
// none of their edges sharp, evaluate with the eigenstructure of the fixed
// point: interior valences 3, 4, 5 and boundary ones 3, 4 (both face
// positions) and 5 (a Jordan chain at 1/2).
TEST(SharpCreaseEval, CornersWithSeveralFacesAgreeWithRefinement) {
    const StarMesh five = starMesh(5, 3, true);
    const StarMesh half = starMesh(4, 3, false);
    const SharpMesh cases[] = {
        {"sharp inner vertex", bumpyGrid(6, 6), {}, {gridVertex(3, 3)}},
        {"sharp boundary vertex", bumpyGrid(6, 6), {}, {gridVertex(3, 0)}},
        {"three creases meeting",
         bumpyGrid(6, 6),
         gridChain({{3, 0}, {3, 3}, {6, 3}, {3, 3}, {0, 3}}),
         {}},
        {"three spokes of five", five.data, spokes(five, {0, 1, 2}), {}},
        {"sharp centre of five", five.data, {}, {0}},
        {"sharp centre of a half fan", half.data, {}, {0}},
        {"sharp cube corners", skewedCube(), {}, {0, 1, 2, 3, 4, 5, 6, 7}},
        refinedSharpCube(),
    };
    for (const SharpMesh& m : cases) expectAgreement(m);
}

// Past 64 edges: an interior corner, and a dart, whose cut ring is a
// boundary one of 67 edges.
TEST(SharpCreaseEval, CornersAndDartsOfMoreThan64EdgesAgreeWithRefinement) {
    const StarMesh star = starMesh(66, 1, true);
    const SharpMesh cases[] = {
        {"sharp centre of 66", star.data, {}, {0}},
        {"dart at the centre of 66", star.data, spokes(star, {0}), {}},
    };
    for (const SharpMesh& m : cases) expectAgreement(m);
}

// Next to such a corner the derivatives are those of the positions, and
// curvature is there; at the corner, which has no tangent plane, the
// derivatives are those just inside and curvature is refused.
TEST(SharpCreaseEval, DerivativesAndCurvatureAtCornersWithSeveralFaces) {
    const StarMesh five = starMesh(5, 3, true);
    const SharpMesh cases[] = {
        {"sharp centre of five", five.data, {}, {0}},
        {"three spokes of five", five.data, spokes(five, {0, 1, 2}), {}},
    };
    for (const SharpMesh& m : cases) {
        auto mesh = buildMesh(m.data);
        makeSharp(*mesh, m.edgePairs);
        makeSharpVertices(*mesh, m.vertices);
        // Faces of sectors 2 and 4 at the centre: the first and last of the
        // three-face side, one placed transposed.
        for (int f : {five.face(2, 0, 0), five.face(4, 0, 0)}) {
            for (const auto& [u, v] : {std::pair{0.01, 0.02}, std::pair{2e-4, 1e-4}}) {
                double P[3], Pu[3], Pv[3], ahead[3], behind[3];
                ASSERT_TRUE(mesh->evaluatePosition(f, u, v, P, Pu, Pv)) << m.name;
                const double h = u * 1e-3;
                mesh->evaluatePosition(f, u + h, v, ahead, nullptr, nullptr);
                mesh->evaluatePosition(f, u - h, v, behind, nullptr, nullptr);
                for (int d = 0; d < 3; ++d)
                    EXPECT_NEAR(Pu[d], (ahead[d] - behind[d]) / (2 * h),
                                1e-3 * (1 + std::abs(Pu[d])))
                        << m.name << " face " << f << " at " << u;
                double ku = 0, kv = 0;
                EXPECT_TRUE(mesh->evaluateCurvature(f, u, v, &ku, &kv)) << m.name;
            }
            double P[3], Pu[3], Pv[3];
            ASSERT_TRUE(mesh->evaluatePosition(f, 0, 0, P, Pu, Pv));
            for (int d = 0; d < 3; ++d) EXPECT_EQ(P[d], m.data.positions[d]) << m.name;
            const double normal = std::abs(Pu[1] * Pv[2] - Pu[2] * Pv[1]) +
                                  std::abs(Pu[2] * Pv[0] - Pu[0] * Pv[2]) +
                                  std::abs(Pu[0] * Pv[1] - Pu[1] * Pv[0]);
            EXPECT_GT(normal, 0.0) << m.name;
            double ku = 0, kv = 0;
            EXPECT_FALSE(mesh->evaluateCurvature(f, 0, 0, &ku, &kv)) << m.name;
        }
    }
}

// Next to such corners the surface, its derivatives and its curvature are
// those of the mesh refined twice (evaluated on its cage faces), where the
// points lie four times farther out: the sub-patch levels, the nets and the
// sums of both meet. The refined control points are floats, whose rounding
// grows against the shrinking cells; measured at most 6e-10 of the size in
// position, 2e-7 relative in the derivatives and 1.4e-5 in curvature (where
// it nearly vanishes), the bounds keep a margin of 15 or more. Darts
// (valences 3, 5 and 7) meet it too.
TEST(SharpCreaseEval, CornersWithSeveralFacesAgreeWithTheRefinedMeshNearThem) {
    const StarMesh three = starMesh(3, 3, true);
    const StarMesh five = starMesh(5, 3, true);
    const StarMesh seven = starMesh(7, 3, true);
    const StarMesh half = starMesh(4, 3, false);
    const SharpMesh cases[] = {
        {"sharp centre of five", five.data, {}, {0}},
        {"sharp centre of a half fan", half.data, {}, {0}},
        {"three spokes of five", five.data, spokes(five, {0, 1, 2}), {}},
        {"dart at the centre of three", three.data, spokes(three, {0}), {}},
        {"dart at the centre of five", five.data, spokes(five, {1}), {}},
        {"dart at the centre of seven", seven.data, spokes(seven, {3}), {}},
    };
    auto near = [](const double* a, const double* b, double tolerance) {
        double worst = 0.0;
        for (int d = 0; d < 3; ++d) worst = std::max(worst, std::abs(a[d] - b[d]));
        return worst <= tolerance;
    };
    for (const SharpMesh& m : cases) {
        auto mesh = buildMesh(m.data, true);
        auto refined = buildMesh(m.data, true);
        for (QelSubd* q : {mesh.get(), refined.get()}) {
            makeSharp(*q, m.edgePairs);
            makeSharpVertices(*q, m.vertices);
        }
        refined->subdivide(2);
        refined->setIsCageFaceEvaluation(true);
        const double size = extentOf(m.data);
        int compared = 0;
        for (int f = 0; f < m.data.numFaces(); ++f) {
            const int corner = cornerAt(*mesh, f, 0);
            if (corner < 0) continue;
            for (double d : {1e-2, 1e-3, 1e-4}) {
                double u, v;
                nearCorner(corner, d, 0.6 * d, u, v);
                SCOPED_TRACE(testing::Message() << m.name << " face " << f << " at " << d);
                double P[3], Pu[3], Pv[3], want[3], wantU[3], wantV[3];
                ASSERT_TRUE(mesh->evaluatePosition(f, u, v, P, Pu, Pv));
                ASSERT_TRUE(refined->evaluatePosition(f, u, v, want, wantU, wantV));
                // The refined derivatives are along its cells, a quarter of the face.
                for (int i = 0; i < 3; ++i) {
                    wantU[i] *= 4;
                    wantV[i] *= 4;
                }
                EXPECT_TRUE(near(P, want, 1e-8 * size));
                const double scale = std::max(length({wantU[0], wantU[1], wantU[2]}),
                                              length({wantV[0], wantV[1], wantV[2]}));
                EXPECT_TRUE(near(Pu, wantU, 1e-5 * scale));
                EXPECT_TRUE(near(Pv, wantV, 1e-5 * scale));
                double ku, kv, wantKu, wantKv;
                ASSERT_TRUE(mesh->evaluateCurvature(f, u, v, &ku, &kv));
                ASSERT_TRUE(refined->evaluateCurvature(f, u, v, &wantKu, &wantKv));
                const double k = std::max(std::abs(wantKu), std::abs(wantKv));
                EXPECT_LE(std::abs(ku - wantKu), 2e-4 * k);
                EXPECT_LE(std::abs(kv - wantKv), 2e-4 * k);
                ++compared;
            }
        }
        EXPECT_GE(compared, 9) << m.name;  // three faces or more at the corner
    }
}

// A corner beyond the valences whose eigenstructure is computed evaluates
// on the local refinement, silently, and stays put at the corner.
TEST(SharpCreaseEval, CornerBeyondTheTablesEvaluatesOnTheRefinement) {
    MessageCapture capture;
    const MeshData data = starMesh(129, 1, true).data;
    auto mesh = buildMesh(data);
    makeSharpVertices(*mesh, {0});
    double p[3];
    EXPECT_TRUE(mesh->evaluatePosition(0, 0.1, 0.1, p, nullptr, nullptr));
    const int corner = cornerAt(*mesh, 0, 0);
    ASSERT_GE(corner, 0);
    double u, v;
    nearCorner(corner, 0.0, 0.0, u, v);
    ASSERT_TRUE(mesh->evaluatePosition(0, u, v, p, nullptr, nullptr));
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[i], data.positions[i], 1e-6);
    EXPECT_TRUE(capture.messages.empty());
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
    const RecordSlots& records = implOf(*mesh).creased->cutRecords();
    EXPECT_EQ(records.budget(), 0u);
    EXPECT_FALSE(records.hasCellPatch<Float3>(14));
    ASSERT_TRUE(mesh->evaluatePosition(14, 0.3, 0.6, again, nullptr, nullptr));
    EXPECT_TRUE(std::equal(first, first + 3, again));

    // A budget set once the cut exists reaches its records too.
    mesh->setRecordBudget(std::size_t(1) << 20);
    EXPECT_EQ(records.budget(), std::size_t(1) << 20);
    ASSERT_TRUE(mesh->evaluatePosition(14, 0.3, 0.6, again, nullptr, nullptr));
    EXPECT_TRUE(records.hasCellPatch<Float3>(14));
    EXPECT_TRUE(std::equal(first, first + 3, again));
}

}  // namespace
}  // namespace qelsubd::test
