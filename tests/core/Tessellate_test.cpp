// Tessellation: closed meshes come out closed (each edge on two triangles,
// no vertex twice), open ones with the limit boundary; every vertex is the
// single evaluation at its (face, u, v), and the faces beside a shared
// point find it at their own (u, v); bad options are refused untouched.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/EvalMeshes.h"
#include "support/MessageCapture.h"
#include "support/TestMeshes.h"

namespace qelsubd::test {
namespace {

using Options = QelSubd::TessellationOptions;
using Rates = QelSubd::TessellationRates;

struct Case {
    const char* name;
    std::function<MeshData()> mesh;
    // Decides how many output sides may be used once: none on a closed mesh, the boundary segments
    // on an open one.
    bool closed;
    bool logical = false;    // non-quads: through the logical refinement
    float sharpness = 0.0f;  // on the first face's edges
};

std::vector<Case> cases() {
    return {
        {"cube", cubeMesh, true},
        {"seam torus", [] { return seamTorus(6, 4); }, true},
        {"creased cube", cubeMesh, true, false, 10.0f},
        {"semi-sharp cube", cubeMesh, true, false, 1.5f},
        {"capped cylinder", [] { return cylinderMesh(5); }, true, true},
        {"grid", [] { return gridMesh(3, 2); }, false},
        {"open fan", [] { return fanMesh(5, 2, false, false); }, false},
    };
}

// Builds the mesh of a case ready to tessellate. Sharpness goes on the vertex pairs (0, 1), (1,
// 2), (2, 3) and (3, 0) of the first four corner indices, so a case with sharpness needs a quad as
// its first face.
std::unique_ptr<QelSubd> made(const Case& c) {
    const MeshData data = c.mesh();
    std::unique_ptr<QelSubd> mesh = buildMesh(data, false, c.logical);
    mesh->setUseLogicalIds(c.logical);
    if (c.sharpness > 0.0f) {
        std::vector<int> pairs;
        for (int k = 0; k < 4; ++k) {
            pairs.push_back(data.faceVertexIndices[static_cast<std::size_t>(k)]);
            pairs.push_back(data.faceVertexIndices[static_cast<std::size_t>((k + 1) % 4)]);
        }
        std::vector<float> sharpness(4, c.sharpness);
        EXPECT_TRUE(mesh->setEdgeSharpness(4, pairs.data(), sharpness.data()));
    }
    return mesh;
}

// Per-edge rates that differ between neighbours.
std::vector<int> unevenRates(QelSubd& mesh) {
    // The rates follow the order of getEdges on the mesh as it is now. Refining the mesh
    // afterwards would change its edges and make the list useless, hence the calls to prepare
    // before this one.
    std::vector<QelSubd::Edge> edges;
    std::vector<int> cornerEdges;
    mesh.getEdges(edges, cornerEdges, true);
    std::vector<int> rates;
    // The product is taken before the remainder, so the rates run through 1 to 6 and start over:
    // edge 5 gives 1 + 35 % 6 = 6, edge 6 gives 1 + 42 % 6 = 1.
    for (std::size_t e = 0; e < edges.size(); ++e) rates.push_back(1 + static_cast<int>(e * 7 % 6));
    return rates;
}

struct Variant {
    const char* name;
    Options options;
};

// The options hold a bare pointer into edgeRates, so that vector must outlive the variants and
// must not be resized while they are in use.
std::vector<Variant> variants(std::vector<int>& edgeRates) {
    Options uniform;
    uniform.rate = 3;
    Options quads = uniform;
    quads.quads = true;
    Options perEdge;
    perEdge.rates = Rates::PerEdge;
    perEdge.edgeRates = edgeRates.data();
    perEdge.edgeRateCount = static_cast<int>(edgeRates.size());
    // Starts from the uneven edge rates, so the interior rate has to be a mean of sides that
    // differ.
    Options mean = perEdge;
    mean.meanInteriorRate = true;
    mean.quads = true;
    Options length;
    length.rates = Rates::EdgeLength;
    length.edgeLength = 0.3;
    length.maxRate = 7;
    // The order matters: SharedPointsAgreeOnBothSides takes the per-edge entry by its index, 2.
    return {{"uniform", uniform},
            {"quads", quads},
            {"per edge", perEdge},
            {"mean quads", mean},
            {"length", length}};
}

using EdgeKey = std::pair<int, int>;

// Sides of the output's triangles and quads, counted per undirected edge,
// with a check that no directed side comes twice (orientation).
std::map<EdgeKey, int> outputEdges(const QelSubd::Tessellation& t) {
    // Neighbours with the same orientation run their common side in opposite directions, one a to
    // b and the other b to a. So count reaches 2 for the undirected side while each directed one
    // is inserted once; a third use would have to repeat a direction.
    std::map<EdgeKey, int> count;
    std::set<EdgeKey> directed;
    auto polygon = [&](const int* p, int n) {
        for (int k = 0; k < n; ++k) {
            const int a = p[k];
            const int b = p[(k + 1) % n];
            // Equal ends would mean a primitive that has collapsed along this side.
            EXPECT_NE(a, b);
            EXPECT_TRUE(directed.insert({a, b}).second) << a << " -> " << b << " twice";
            ++count[{std::min(a, b), std::max(a, b)}];
        }
    };
    for (std::size_t i = 0; i < t.triangles.size(); i += 3) polygon(&t.triangles[i], 3);
    for (std::size_t i = 0; i < t.quads.size(); i += 4) polygon(&t.quads[i], 4);
    return count;
}

// (u, v) on the side c of a quad, s from corner c.
void sidePoint(int c, double s, double& u, double& v) {
    // Side 0 runs from (0, 0) to (1, 0), side 1 on to (1, 1), side 2 to (0, 1) and side 3 back to
    // (0, 0). On side 2, s = 0.25 gives (0.75, 1).
    const double us[4] = {s, 1.0, 1.0 - s, 0.0};
    const double vs[4] = {0.0, s, 1.0, 1.0 - s};
    u = us[c];
    v = vs[c];
}

// The side of a quad a point on its border lies on, and s along it; -1
// inside or at a corner.
int sideOf(double u, double v, double& s) {
    // A corner lies on two sides at once, so neither is named. The comparisons are exact: a border
    // point counts when its parameter is 0 or 1 to the bit.
    const bool cornerPoint = (u == 0.0 || u == 1.0) && (v == 0.0 || v == 1.0);
    if (cornerPoint) return -1;
    // The comma expression sets s first and then returns the side. These four lines undo
    // sidePoint: (0.75, 1) gives side 2 with s = 0.25.
    if (v == 0.0) return s = u, 0;
    if (u == 1.0) return s = v, 1;
    if (v == 1.0) return s = 1.0 - u, 2;
    if (u == 0.0) return s = 1.0 - v, 3;
    return -1;
}

TEST(Tessellate, ClosedStaysClosedAndVerticesAreTheirEvaluations) {
    for (const Case& c : cases()) {
        std::unique_ptr<QelSubd> mesh = made(c);
        // The logical refinement, run here so the edges below are the ones
        // the tessellation reads.
        mesh->prepare();
        std::vector<int> edgeRates = unevenRates(*mesh);
        for (const Variant& variant : variants(edgeRates)) {
            SCOPED_TRACE(std::string(c.name) + ", " + variant.name);
            QelSubd::Tessellation t;
            ASSERT_TRUE(mesh->tessellate(variant.options, t));
            EXPECT_TRUE(t.skippedFaces.empty());
            EXPECT_EQ(t.failedPoints, 0);
            const int V = static_cast<int>(t.positions.size() / 3);
            ASSERT_GT(V, 0);
            // Each side twice on a closed mesh; once only on the limit
            // boundary of an open one.
            mesh->setUseLogicalIds(false);
            // With logical ids off, the edges and the evaluations below use the same face numbers
            // as t.vertexFaces and t.edgeRates, also for the cylinder, which was tessellated with
            // them on.
            std::vector<QelSubd::Edge> edges;
            std::vector<int> cornerEdges;
            mesh->getEdges(edges, cornerEdges, true);
            int boundarySegments = 0;
            // A boundary edge of rate 4 is cut into four segments, each with a primitive on one
            // side only. The sum of these rates is thus the number of sides that may be used once
            // on an open mesh.
            for (std::size_t e = 0; e < edges.size(); ++e)
                if (edges[e].isBoundary()) boundarySegments += t.edgeRates[e];
            int once = 0;
            for (const auto& [edge, uses] : outputEdges(t)) {
                EXPECT_LE(uses, 2);
                once += uses == 1 ? 1 : 0;
            }
            // A crack between two faces would leave sides used once on both of its banks and raise
            // this count.
            EXPECT_EQ(once, c.closed ? 0 : boundarySegments);
            // No vertex twice: the shared points are shared by index.
            std::set<std::vector<double>> places;
            // The set compares exact coordinates, so two vertices at the same place to the bit
            // leave it smaller than V. A point that two faces share must therefore be stored once
            // and named by both.
            for (int i = 0; i < V; ++i)
                places.insert({t.positions[3 * i], t.positions[3 * i + 1], t.positions[3 * i + 2]});
            EXPECT_EQ(static_cast<int>(places.size()), V);
            for (int i = 0; i < V; ++i) {
                double P[3], du[3], dv[3];
                // The evaluation also returns the derivatives, from which the normal is worked out
                // again below. Positions must agree to the bit.
                ASSERT_TRUE(mesh->evaluatePosition(t.vertexFaces[i], t.vertexU[i], t.vertexV[i], P,
                                                   du, dv));
                for (int d = 0; d < 3; ++d)
                    ASSERT_EQ(P[d], t.positions[3 * i + d]) << "vertex " << i;
                // The cross product of du and dv, divided by its length. It needs derivatives that
                // are neither zero nor parallel; otherwise the length is 0 and the comparison
                // fails on NaN.
                const double n[3] = {du[1] * dv[2] - du[2] * dv[1], du[2] * dv[0] - du[0] * dv[2],
                                     du[0] * dv[1] - du[1] * dv[0]};
                const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
                for (int d = 0; d < 3; ++d) EXPECT_NEAR(t.normals[3 * i + d], n[d] / len, 1e-12);
            }
            // The next variant tessellates the same mesh, so the setting of the case has to be
            // back before the loop goes on.
            mesh->setUseLogicalIds(c.logical);
        }
    }
}

// Texture coordinates and curvatures of the vertices are the single calls'
// to the bit, on whole-face, regular and extraordinary quadrant records
// alike (the cube's and the cylinder's corners, the torus's seams).
TEST(Tessellate, VertexTextureCoordinatesAndCurvaturesAreTheirEvaluations) {
    for (const Case& c : cases()) {
        std::unique_ptr<QelSubd> mesh = made(c);
        mesh->prepare();
        std::vector<int> edgeRates = unevenRates(*mesh);
        // Each variant is taken by value, because curvature is switched on in it.
        for (Variant variant : variants(edgeRates)) {
            SCOPED_TRACE(std::string(c.name) + ", " + variant.name);
            variant.options.curvature = true;
            QelSubd::Tessellation t;
            ASSERT_TRUE(mesh->tessellate(variant.options, t));
            const int V = static_cast<int>(t.positions.size() / 3);
            // The first V pairs belong to the vertices; pairs for seam splits may follow, hence at
            // least and not equal.
            ASSERT_GE(t.uvs.size(), 2 * static_cast<std::size_t>(V));
            mesh->setUseLogicalIds(false);
            // Mismatches are counted over all vertices and tested once at the end, so a broken
            // variant reports two numbers and not a failure for each vertex.
            int wrongUVs = 0;
            int wrongCurvatures = 0;
            for (int i = 0; i < V; ++i) {
                const int face = t.vertexFaces[i];
                double uv[2], k[2];
                ASSERT_TRUE(mesh->evaluateUV(face, t.vertexU[i], t.vertexV[i], &uv[0], &uv[1]));
                wrongUVs += uv[0] != t.uvs[2 * i] || uv[1] != t.uvs[2 * i + 1];
                const double* mine = &t.curvatures[2 * i];
                // Where the single call gives no curvature, both stored values must be NaN. That
                // needs isnan, since NaN compares unequal even to itself.
                if (mesh->evaluateCurvature(face, t.vertexU[i], t.vertexV[i], &k[0], &k[1]))
                    wrongCurvatures += k[0] != mine[0] || k[1] != mine[1];
                else
                    wrongCurvatures += !std::isnan(mine[0]) || !std::isnan(mine[1]);
            }
            EXPECT_EQ(wrongUVs, 0);
            EXPECT_EQ(wrongCurvatures, 0);
            mesh->setUseLogicalIds(c.logical);
        }
    }
}

// Meshes the build repairs: split vertices, cut edges, repeated corners.
// Each shared point is evaluated once, on one face's corner or side, and
// must be there what a single evaluation at its (face, u, v) gives.
struct RepairedCase {
    const char* name;
    std::vector<float> positions;
    std::vector<std::vector<int>> faces;
    bool cornersInPlace;  // split vertices kept in place: no tangent plane there
};

// Each face passes its index list twice and, as the last argument, the number of faces added so
// far: 0 for the first, 1 for the second.
MeshData repairedMesh(const RepairedCase& c) {
    MeshData m;
    m.positions = c.positions;
    for (const std::vector<int>& face : c.faces) addFace(m, face, face, m.numFaces());
    return m;
}

// Two open fans of three quads on vertex 0, one above and one below.
RepairedCase twoFans() {
    // The vertex at the origin is the one both fans share; each fan adds seven of its own.
    RepairedCase c{"two fans on a vertex", {0, 0, 0}, {}, true};
    for (const float side : {1.0f, -1.0f}) {
        // Index of this fan's first spoke: 1 for the upper fan, whose spokes are 1 to 4 and outer
        // points 5 to 7, and 8 for the lower one.
        const int spokes = static_cast<int>(c.positions.size() / 3);
        for (int i = 0; i <= 3; ++i) {
            // The spokes stand at 0, 0.5, 1 and 1.5 radians, so three quads cover 1.5 radians and
            // the fan stays open. Changing the sign of both y and z turns the lower fan half round
            // the x axis; it is no mirror image, so the winding is kept.
            const float a = 0.5f * static_cast<float>(i);
            c.positions.insert(c.positions.end(), {std::cos(a), side * std::sin(a), side});
        }
        for (int i = 0; i < 3; ++i) {
            // An outer point lies at radius 2, halfway between its two spokes: 0.25, 0.75 and 1.25
            // radians.
            const float a = 0.5f * static_cast<float>(i) + 0.25f;
            c.positions.insert(c.positions.end(), {2 * std::cos(a), 2 * side * std::sin(a), side});
        }
        // The first quad of the upper fan becomes {0, 1, 5, 2}: centre, spoke, outer point, next
        // spoke.
        for (int i = 0; i < 3; ++i)
            c.faces.push_back({0, spokes + i, spokes + 4 + i, spokes + i + 1});
    }
    return c;
}

std::vector<RepairedCase> repairedCases() {
    const std::vector<float> cube = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0,
                                     0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1};
    // What each mesh has wrong can be read from its lists. The cube's face {0, 4, 5, 1} runs from
    // 1 to 0 just as {0, 3, 2, 1} does, where neighbours should run opposite ways; {1, 2, 2, 4}
    // names vertex 2 twice; the bowtie's quads meet in vertex 0 alone; the fin has three faces on
    // the edge between 0 and 1.
    return {
        {"cube with a flipped face",
         cube,
         {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 4, 5, 1}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}},
         true},
        {"repeated corner",
         {0, 0, 0, 1, 0, 0, 2, 0, 0, 0, 1, 0, 1, 1, 0, 2, 1, 0},
         {{0, 1, 4, 3}, {1, 2, 2, 4}, {1, 2, 5, 4}},
         true},
        twoFans(),
        {"bowtie",
         {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, -1, 0, 0, -1, -1, 0, 0, -1, 0},
         {{0, 1, 2, 3}, {0, 4, 5, 6}},
         false},
        {"fin",
         {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, -1, 0, 1, -1, 0, 0, 0, 1, 1, 0, 1},
         {{0, 1, 2, 3}, {1, 0, 4, 5}, {1, 0, 6, 7}},
         false},
    };
}

// With curvature asked for too: a corner kept in place has none, and
// stands with NaN there.
TEST(Tessellate, RepairedMeshesEvaluateEveryPoint) {
    for (const RepairedCase& c : repairedCases()) {
        std::unique_ptr<QelSubd> mesh = buildMesh(repairedMesh(c));
        // The edges are asked for after the build, so the rates match the repaired mesh and not
        // the lists it was made from.
        std::vector<int> edgeRates = unevenRates(*mesh);
        for (Variant variant : variants(edgeRates)) {
            SCOPED_TRACE(std::string(c.name) + ", " + variant.name);
            variant.options.curvature = true;
            QelSubd::Tessellation t;
            ASSERT_TRUE(mesh->tessellate(variant.options, t));
            EXPECT_TRUE(t.skippedFaces.empty());
            EXPECT_EQ(t.failedPoints, 0);
            // Holds for the fin too: the edge its three faces had in common may not come out as
            // one side used three times.
            for (const auto& [edge, uses] : outputEdges(t)) EXPECT_LE(uses, 2);
            int wrong = 0;
            int withoutCurvature = 0;
            const int V = static_cast<int>(t.positions.size() / 3);
            for (int i = 0; i < V; ++i) {
                const int face = t.vertexFaces[i];
                double P[3], k[2];
                if (!mesh->evaluatePosition(face, t.vertexU[i], t.vertexV[i], P, nullptr, nullptr))
                    ADD_FAILURE() << "vertex " << i << " does not evaluate";
                for (int d = 0; d < 3; ++d) wrong += P[d] != t.positions[3 * i + d];
                const double* mine = &t.curvatures[2 * i];
                // No curvature from the single call means NaN in both stored values. The vertex is
                // counted and the exact comparison below skipped, as k holds no result then.
                if (!mesh->evaluateCurvature(face, t.vertexU[i], t.vertexV[i], &k[0], &k[1])) {
                    EXPECT_TRUE(std::isnan(mine[0]) && std::isnan(mine[1])) << "vertex " << i;
                    ++withoutCurvature;
                    continue;
                }
                EXPECT_EQ(k[0], mine[0]) << "vertex " << i;
                EXPECT_EQ(k[1], mine[1]) << "vertex " << i;
            }
            EXPECT_EQ(wrong, 0);
            // Tested in both directions: a case with corners kept in place must have at least one
            // vertex without curvature, and the other cases none.
            EXPECT_EQ(withoutCurvature > 0, c.cornersInPlace) << withoutCurvature;
        }
    }
}

// Asking for less leaves the rest the same: positions alone (without the
// derivatives the normals need) are the full call's to the bit, and the
// arrays not asked for stay empty.
TEST(Tessellate, PositionsAloneMatchTheFullCall) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QelSubd> mesh = made(c);
        QelSubd::TessellationOptions full;
        full.rate = 5;
        QelSubd::TessellationOptions lean = full;
        // Normals, texture coordinates, vertex parameters and face numbers are switched off, while
        // float positions are added beside the double ones.
        lean.normals = lean.uvs = false;
        lean.vertexParameters = lean.primitiveFaces = false;
        lean.floatPositions = true;
        QelSubd::Tessellation a, b, floats;
        ASSERT_TRUE(mesh->tessellate(full, a));
        ASSERT_TRUE(mesh->tessellate(lean, b));
        // The third call gives floats alone; its double array has to stay empty.
        lean.doublePositions = false;
        ASSERT_TRUE(mesh->tessellate(lean, floats));
        // The comparison is made inside EXPECT_TRUE, so a mismatch fails without printing two
        // whole arrays.
        EXPECT_TRUE(a.positions == b.positions);
        EXPECT_TRUE(a.triangles == b.triangles);
        ASSERT_EQ(floats.positionsFloat.size(), a.positions.size());
        // Each float must be the double position rounded once, not the result of a separate
        // calculation in single precision.
        for (std::size_t i = 0; i < a.positions.size(); ++i)
            ASSERT_EQ(floats.positionsFloat[i], static_cast<float>(a.positions[i])) << i;
        EXPECT_TRUE(floats.positions.empty());
        for (const QelSubd::Tessellation* t : {&b, &floats}) {
            EXPECT_TRUE(t->normals.empty() && t->uvs.empty() && t->vertexFaces.empty());
            EXPECT_TRUE(t->vertexU.empty() && t->triangleFaces.empty());
        }
    }
}

// A point on a side, named by the other face there, is that face's limit
// at its own parameter of the point: 1 - s along the shared edge.
TEST(Tessellate, SharedPointsAgreeOnBothSides) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QelSubd> mesh = made(c);
        mesh->prepare();
        std::vector<int> edgeRates = unevenRates(*mesh);
        // Entry 2 is the per-edge variant. It makes triangles and no quads, so the loop over
        // triangles below sees all primitives.
        Options o = variants(edgeRates)[2].options;
        QelSubd::Tessellation t;
        ASSERT_TRUE(mesh->tessellate(o, t));
        mesh->setUseLogicalIds(false);
        const int* corners = nullptr;
        int checked = 0;
        for (std::size_t k = 0; k < t.triangles.size(); ++k) {
            // The triangle's face and the face its vertex was evaluated on can differ: a shared
            // point is stored once, under one owner, and named by the neighbour's triangles as
            // well.
            const int face = t.triangleFaces[k / 3];
            const int vertex = t.triangles[k];
            const int owner = t.vertexFaces[static_cast<std::size_t>(vertex)];
            double s = 0.0;
            const int side = sideOf(t.vertexU[vertex], t.vertexV[vertex], s);
            // Points of the triangle's own face, interior points and corners are passed over. What
            // is left lies inside a side owned by the face across it.
            if (owner == face || side < 0) continue;
            corners = mesh->getFaceVertexIndices(owner);
            // Both ends are copied out here, before the next call to getFaceVertexIndices, so
            // nothing depends on the first pointer staying valid. The index modulo 4 takes the
            // face to be a quad.
            const int a = corners[side];
            const int b = corners[(side + 1) % 4];
            const int* mine = mesh->getFaceVertexIndices(face);
            int mySide = -1;
            for (int q = 0; q < 4; ++q)
                if (mine[q] == b && mine[(q + 1) % 4] == a) mySide = q;
            // Fails when the two faces do not share the edge in opposite directions.
            ASSERT_GE(mySide, 0);
            double u = 0.0, v = 0.0, P[3];
            // The same point measured from the other end: s = 0.25 on the owner's side is 0.75 on
            // the neighbour's.
            sidePoint(mySide, 1.0 - s, u, v);
            ASSERT_TRUE(mesh->evaluatePosition(face, u, v, P, nullptr, nullptr));
            // A tolerance is used here because two different faces are evaluated, and their
            // results need not agree to the last bit.
            for (int d = 0; d < 3; ++d) EXPECT_NEAR(P[d], t.positions[3 * vertex + d], 1e-7);
            ++checked;
        }
        // Guards against a loop that skipped all its points and so tested nothing.
        EXPECT_GT(checked, 0);
    }
}

// Texture seams: one position, a texture vertex of each side's own.
TEST(Tessellate, SeamsSplitTextureVerticesOnly) {
    const std::vector<std::pair<const char*, MeshData>> meshes = {
        {"cube", cubeMesh()}, {"seam torus", seamTorus(6, 4)}, {"grid", gridMesh(2, 2)}};
    for (const auto& [name, data] : meshes) {
        SCOPED_TRACE(name);
        std::unique_ptr<QelSubd> mesh = buildMesh(data);
        QelSubd::Tessellation t;
        Options o;
        o.rate = 4;
        ASSERT_TRUE(mesh->tessellate(o, t));
        const int V = static_cast<int>(t.positions.size() / 3);
        ASSERT_EQ(t.triangleUVs.size(), t.triangles.size());
        ASSERT_EQ(t.uvs.size() / 2, static_cast<std::size_t>(V) + t.uvSplitVertices.size());
        // The grid is the one mesh of the three without a seam, so it alone must come out without
        // splits.
        EXPECT_EQ(t.uvSplitVertices.empty(), std::string(name) == "grid");
        for (std::size_t k = 0; k < t.triangles.size(); ++k) {
            const int uv = t.triangleUVs[k];
            // An index below V is the vertex itself; from V on it counts through the splits. With
            // V = 100, texture index 103 stands for the vertex in uvSplitVertices[3]. Either way
            // it must be the position the triangle names at the same corner.
            const int position = uv < V ? uv : t.uvSplitVertices[static_cast<std::size_t>(uv - V)];
            ASSERT_EQ(position, t.triangles[k]);
        }
        // No triangle spans the seam in texture space.
        for (std::size_t k = 0; k < t.triangleUVs.size(); k += 3)
            for (int i = 0; i < 3; ++i)
                for (int d = 0; d < 2; ++d) {
                    // Compares each corner with the next, in both texture directions. Rate 4 cuts
                    // a side into four, so even a side spanning the whole unit range steps by
                    // about 0.25, below the bound of 0.3; a triangle joining both banks of a seam
                    // would jump further.
                    const double a = t.uvs[2 * static_cast<std::size_t>(t.triangleUVs[k + i]) + d];
                    const double b =
                        t.uvs[2 * static_cast<std::size_t>(t.triangleUVs[k + (i + 1) % 3]) + d];
                    EXPECT_LT(std::abs(a - b), 0.3);
                }
    }
}

TEST(Tessellate, HolesAndFacesThatDoNotEvaluateAreLeftOut) {
    std::unique_ptr<QelSubd> mesh = buildMesh(triangleAndQuadMesh());
    MessageCapture capture;
    QelSubd::Tessellation t;
    ASSERT_TRUE(mesh->tessellate(Options{}, t));
    // Face 0 is the triangle, which does not evaluate without the logical refinement. The call
    // still succeeds, names the face here and sends one message.
    EXPECT_EQ(t.skippedFaces, std::vector<int>{0});
    // One quad is left: 16 cells of 2 triangles with 3 indices each, 96 in all.
    EXPECT_EQ(t.triangles.size(), 3u * 2 * 16);
    ASSERT_EQ(capture.messages.size(), 1u);
    std::unique_ptr<QelSubd> cube = buildMesh(cubeMesh());
    const int hole = 2;
    ASSERT_TRUE(cube->setFaceHoles(1, &hole, true));
    // The same t is used again, so the skipped face and the triangles of the first call must be
    // gone afterwards.
    ASSERT_TRUE(cube->tessellate(Options{}, t));
    EXPECT_TRUE(t.skippedFaces.empty());
    // Five of the six faces remain: 3 * 5 * 2 * 16 = 480 indices. The hole is left out on request,
    // so it does not count as a skipped face.
    EXPECT_EQ(t.triangles.size(), 3u * 5 * 2 * 16);
    for (int face : t.triangleFaces) EXPECT_NE(face, hole);
}

// Gives 0 for whichever edge it is asked about, and a rate must be at least 1.
int badRate(int, const QelSubd::Edge&, void*) { return 0; }

TEST(Tessellate, BadOptionsAreRefusedWithNothingWritten) {
    std::unique_ptr<QelSubd> mesh = buildMesh(cubeMesh());
    std::vector<QelSubd::Edge> edges;
    std::vector<int> cornerEdges;
    mesh->getEdges(edges, cornerEdges, true);
    std::vector<int> rates(edges.size(), 2);
    // One entry of 0 among valid rates: the whole array has to be checked, not just its start.
    std::vector<int> zeroRate = rates;
    zeroRate[3] = 0;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Bad {
        const char* name;
        std::function<void(Options&)> set;
    };
    // Each entry changes default options just enough to break one rule. Some lambdas capture rates
    // and zeroRate by reference and store pointers into them, so both vectors must stay alive and
    // unchanged through the loop below.
    const std::vector<Bad> bad = {
        {"rate 0", [](Options& o) { o.rate = 0; }},
        {"rate past the cap", [](Options& o) { o.rate = QelSubd::getMaxTessellationRate() + 1; }},
        {"short edge array",
         [&](Options& o) {
             o.rates = Rates::PerEdge;
             o.edgeRates = rates.data();
             // The array itself is complete; the count claims one entry fewer than the mesh has
             // edges, and that alone must lead to the refusal.
             o.edgeRateCount = static_cast<int>(rates.size()) - 1;
         }},
        {"edge rate 0",
         [&](Options& o) {
             o.rates = Rates::PerEdge;
             o.edgeRates = zeroRate.data();
             o.edgeRateCount = static_cast<int>(zeroRate.size());
         }},
        {"callback rate 0",
         [](Options& o) {
             // No array is set here, so the rates come from the callback and are checked as they
             // are returned.
             o.rates = Rates::PerEdge;
             o.edgeRateOf = badRate;
         }},
        {"no rates at all", [](Options& o) { o.rates = Rates::PerEdge; }},
        {"length 0",
         [](Options& o) {
             o.rates = Rates::EdgeLength;
             o.edgeLength = 0.0;
         }},
        {"negative length",
         [](Options& o) {
             o.rates = Rates::EdgeLength;
             o.edgeLength = -1.0;
         }},
        {"NaN length",
         [nan](Options& o) {
             // NaN makes any ordering comparison false, so a test such as length <= 0 would let it
             // through; this entry keeps that case covered.
             o.rates = Rates::EdgeLength;
             o.edgeLength = nan;
         }},
        {"maximum rate 0",
         [](Options& o) {
             o.rates = Rates::EdgeLength;
             // The length is a usable one, which leaves the maximum rate as the sole reason to
             // refuse.
             o.edgeLength = 0.1;
             o.maxRate = 0;
         }},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.name);
        Options o;
        b.set(o);
        MessageCapture capture;
        QelSubd::Tessellation t;
        // A marker value: finding it alone in the array after the call shows that the output was
        // neither cleared nor written before the options were checked.
        t.positions = {42.0};
        EXPECT_FALSE(mesh->tessellate(o, t));
        EXPECT_EQ(t.positions, QelSubd::TessellationArray<double>{42.0});
        EXPECT_TRUE(t.triangles.empty());
        ASSERT_EQ(capture.messages.size(), 1u);
        // Searching backwards from position 0 can match at the very start only, so this tests that
        // the message begins with the prefix and leaves the reason after it free.
        EXPECT_EQ(capture.messages[0].rfind("Subd::tessellate() refused: ", 0), 0u)
            << capture.messages[0];
    }
}

}  // namespace
}  // namespace qelsubd::test
