// The connectivity calls: edges, vertex and texture places, the logical
// layout and which faces evaluate, in the caller's ids on repaired meshes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "support/TestMeshes.h"

namespace qelsubd::test {
namespace {

using Edge = QelSubd::Edge;
using Verdict = QelSubd::FaceEvaluation;

MeshData withVertices(int count) {
    MeshData mesh;
    for (int i = 0; i < count; ++i) {
        const float angle = 0.37f * static_cast<float>(i);
        mesh.positions.insert(mesh.positions.end(),
                              {std::cos(angle) * (1.0f + 0.01f * static_cast<float>(i)),
                               std::sin(angle), 0.1f * static_cast<float>(i)});
    }
    mesh.uvs = {0.0f, 0.0f};
    return mesh;
}

void addPlainFace(MeshData& mesh, const std::vector<int>& corners) {
    addFace(mesh, corners, std::vector<int>(corners.size(), 0), 0);
}

struct Facts {
    std::vector<Edge> edges;
    std::vector<int> cornerEdges;
    std::vector<QelSubd::VertexTopology> vertices;
};

Facts factsOf(QelSubd& subd) {
    Facts facts;
    subd.getEdges(facts.edges, facts.cornerEdges, false);
    subd.getVertexTopology(facts.vertices);
    return facts;
}

int count(const std::vector<Edge>& edges, bool (*test)(const Edge&)) {
    return static_cast<int>(std::count_if(edges.begin(), edges.end(), test));
}

// Two quads side by side with a texture seam on the shared edge.
TEST(TopologyQueries, FindsSeamsBoundariesAndValences) {
    MeshData data = withVertices(6);
    data.uvs = {0, 0, 1, 0, 0, 1, 1, 1, 2, 0, 2, 1, 1.1f, 0, 1.1f, 1};
    addFace(data, {0, 1, 4, 3}, {0, 1, 3, 2}, 0);
    addFace(data, {1, 2, 5, 4}, {6, 4, 5, 7}, 1);
    auto subd = buildMesh(data);
    const Facts facts = factsOf(*subd);
    ASSERT_EQ(facts.edges.size(), 7u);
    EXPECT_EQ(count(facts.edges, [](const Edge& e) { return e.textureSeam; }), 1);
    EXPECT_EQ(count(facts.edges, [](const Edge& e) { return e.isBoundary(); }), 6);
    EXPECT_EQ(count(facts.edges, [](const Edge& e) { return e.nonManifold; }), 0);
    // Corner 1 of face 0 and corner 3 of face 1 run the shared edge.
    ASSERT_EQ(facts.cornerEdges.size(), 8u);
    const Edge& shared = facts.edges[facts.cornerEdges[1]];
    EXPECT_EQ(facts.cornerEdges[1], facts.cornerEdges[7]);
    EXPECT_EQ(std::vector<int>({shared.lo, shared.hi, shared.faces[0], shared.faces[1]}),
              std::vector<int>({1, 4, 0, 1}));
    EXPECT_EQ(std::vector<int>({shared.uvLo, shared.uvHi}), std::vector<int>({1, 3}));
    std::vector<int> valences, corners;
    for (const QelSubd::VertexTopology& v : facts.vertices) {
        valences.push_back(v.valence);
        corners.push_back(v.corner);
        EXPECT_TRUE(v.boundary && v.manifold);
    }
    EXPECT_EQ(valences, (std::vector<int>{2, 3, 2, 2, 3, 2}));
    EXPECT_EQ(corners, (std::vector<int>{1, 0, 1, 1, 0, 1}));
    // Texture space: both sides of the seam are boundary, each with two edges.
    std::vector<QelSubd::UVTopology> uvs;
    subd->getUVTopology(uvs);
    ASSERT_EQ(uvs.size(), 8u);
    EXPECT_EQ(uvs[1].valence, 2);
    EXPECT_EQ(uvs[6].valence, 2);
    EXPECT_TRUE(uvs[1].boundary && uvs[6].boundary);
    for (int f = 0; f < 2; ++f) {
        EXPECT_EQ(subd->getFaceEvaluation(f), Verdict::Evaluates);
        EXPECT_TRUE(subd->isFaceUVEvaluable(f));
    }
}

// The build cuts and splits these; the calls still tell the caller's mesh,
// and with `repaired` the cut and split one of Repairs::cornerVertices.
TEST(TopologyQueries, TellsTheCallersMeshAndTheRepairedOne) {
    const struct {
        const char* name;
        int vertices;
        std::vector<std::vector<int>> faces;
        int edges;
        std::vector<int> nonManifoldEdgeSides;  // sides of each non-manifold edge
        std::vector<int> nonManifoldVertices;
    } cases[] = {
        {"three faces on an edge", 8, {{0, 1, 2, 3}, {1, 0, 4, 5}, {1, 0, 6, 7}}, 10, {3}, {0, 1}},
        {"flipped neighbour", 6, {{0, 1, 2, 3}, {1, 2, 5, 4}}, 7, {2}, {1, 2}},
        {"two fans at one vertex", 7, {{0, 1, 2, 3}, {0, 4, 5, 6}}, 8, {}, {0}},
        {"repeated vertex", 4, {{0, 1, 1, 3}}, 4, {}, {1}},
        {"plain quad", 4, {{0, 1, 2, 3}}, 4, {}, {}},
    };
    for (const auto& c : cases) {
        MeshData data = withVertices(c.vertices);
        for (const std::vector<int>& face : c.faces) addPlainFace(data, face);
        auto subd = buildMesh(data);
        const Facts facts = factsOf(*subd);
        EXPECT_EQ(static_cast<int>(facts.edges.size()), c.edges) << c.name;
        std::vector<int> sides;
        for (const Edge& e : facts.edges)
            if (e.nonManifold) sides.push_back(e.faceSides);
        EXPECT_EQ(sides, c.nonManifoldEdgeSides) << c.name;
        ASSERT_EQ(static_cast<int>(facts.vertices.size()), c.vertices) << c.name;
        std::vector<int> nonManifold;
        for (int v = 0; v < c.vertices; ++v)
            if (!facts.vertices[v].manifold) nonManifold.push_back(v);
        EXPECT_EQ(nonManifold, c.nonManifoldVertices) << c.name;
        for (int f = 0; f < static_cast<int>(c.faces.size()); ++f)
            EXPECT_EQ(subd->getFaceEvaluation(f), Verdict::Evaluates) << c.name;

        // Each corner's repaired edge joins its repaired corner and the next.
        const QelSubd::Repairs repairs = subd->getRepairs();
        const std::vector<int>& corners =
            repairs.cornerVertices.empty() ? data.faceVertexIndices : repairs.cornerVertices;
        std::vector<Edge> repaired;
        std::vector<int> cornerEdges;
        subd->getEdges(repaired, cornerEdges, true);
        ASSERT_EQ(cornerEdges.size(), corners.size()) << c.name;
        for (size_t f = 0, first = 0; f < c.faces.size(); first += c.faces[f++].size()) {
            const size_t n = c.faces[f].size();
            for (size_t k = 0; k < n; ++k) {
                const int a = corners[first + k], b = corners[first + (k + 1) % n];
                const Edge& e = repaired[cornerEdges[first + k]];
                EXPECT_EQ(std::make_pair(e.lo, e.hi),
                          std::make_pair(std::min(a, b), std::max(a, b)))
                    << c.name;
            }
        }
        for (const Edge& e : repaired) EXPECT_FALSE(e.nonManifold) << c.name;
    }
}

// A closed fan of quads around vertex 0: `spokes` edges there.
MeshData quadFan(int spokes) {
    MeshData data = withVertices(1 + 2 * spokes);
    for (int i = 0; i < spokes; ++i)
        addPlainFace(data, {0, 1 + 2 * i, 2 + 2 * i, 1 + 2 * ((i + 1) % spokes)});
    return data;
}

TEST(TopologyQueries, SaysWhyAFaceDoesNotEvaluate) {
    const int limit = QelSubd::getMaxValence();
    EXPECT_EQ(limit, 512);

    auto holed = buildMesh(gridMesh(2, 1));
    const int hole = 1;
    ASSERT_TRUE(holed->setFaceHoles(1, &hole, true));
    EXPECT_EQ(holed->getFaceEvaluation(0), Verdict::Evaluates);
    EXPECT_EQ(holed->getFaceEvaluation(1), Verdict::Hole);
    EXPECT_FALSE(holed->isFaceUVEvaluable(1));

    // Positions evaluate up to twice the valences of the eigenstructures.
    auto crowded = buildMesh(quadFan(2 * limit + 1));
    EXPECT_EQ(crowded->getFaceEvaluation(0), Verdict::ValenceTooHigh);
    EXPECT_EQ(buildMesh(quadFan(2 * limit))->getFaceEvaluation(0), Verdict::Evaluates);
    EXPECT_EQ(buildMesh(quadFan(limit + 1))->getFaceEvaluation(0), Verdict::Evaluates);

    // A (2 limit + 1)-gon splits into quads around a centre of that valence.
    MeshData polygon = withVertices(2 * limit + 1);
    std::vector<int> ring(static_cast<size_t>(2 * limit + 1));
    for (int i = 0; i <= 2 * limit; ++i) ring[i] = i;
    addPlainFace(polygon, ring);
    auto large = buildMesh(polygon);
    EXPECT_EQ(large->getFaceEvaluation(0), Verdict::TooManyCorners);
    EXPECT_FALSE(large->isFaceUVEvaluable(0));

    // One infinitely sharp edge at an inner vertex of more edges than a
    // dart's eigenstructure takes: evaluated on a local refinement.
    auto dart = buildMesh(quadFan(130));
    const int spoke[2] = {0, 1};
    const float sharp = 10.0f;
    ASSERT_TRUE(dart->setEdgeSharpness(1, spoke, &sharp));
    EXPECT_EQ(dart->getFaceEvaluation(0), Verdict::Evaluates);
    EXPECT_TRUE(dart->isFaceEvaluable(0));
}

TEST(TopologyQueries, LogicalLayoutOfTheBaseMesh) {
    const std::vector<std::pair<int, int>> expected = {{0, 0}, {0, 1}, {0, 2}, {1, -1}};
    const auto layoutOf = [](QelSubd& subd) {
        std::vector<QelSubd::LogicalFace> faces;
        std::vector<int> first;
        subd.getLogicalLayout(faces, first);
        std::vector<std::pair<int, int>> pairs;
        for (const QelSubd::LogicalFace& f : faces) pairs.emplace_back(f.baseFace, f.corner);
        return std::make_pair(pairs, first);
    };
    auto subd = buildMesh(triangleAndQuadMesh(), false, true);
    EXPECT_EQ(layoutOf(*subd), std::make_pair(expected, std::vector<int>{0, 3}));
    // The refined mesh keeps the records of its base mesh.
    subd->subdivide(1);
    EXPECT_EQ(layoutOf(*subd), std::make_pair(expected, std::vector<int>{0, 3}));
    // Without records a refined mesh has no base mesh to tell.
    auto unrecorded = buildMesh(triangleAndQuadMesh());
    unrecorded->subdivide(1);
    EXPECT_TRUE(layoutOf(*unrecorded).first.empty());
}

}  // namespace
}  // namespace qelsubd::test
