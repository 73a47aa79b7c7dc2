// The child connectivity and corner lists derived from the parent's against
// a hash build and a counting sort of the same child mesh, field by field,
// and the refined meshes of both ways.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>

#include "refine/RefineStep.h"
#include "support/RefineMeshes.h"
#include "support/TorusMesh.h"
#include "topology/TopologyBuild.h"

namespace qelsubd::test {
namespace {

struct Case {
    std::string name;
    MeshData mesh;
};

// Numbering restarts at i = 0 on each call and the points go after those already there; a count of
// 0 adds none. The square in y and the period of 3 in z bend the row out of a line: i = 2 gives
// (0.6, 0.4, 0.1).
void addPositions(MeshData& mesh, int count) {
    for (int i = 0; i < count; ++i)
        mesh.positions.insert(mesh.positions.end(),
                              {0.3f * static_cast<float>(i), 0.1f * static_cast<float>(i * i),
                               0.05f * static_cast<float>(i % 3)});
}

// A hexagon that passes through vertex 0 twice, next to a quad: no edge
// repeats, so the derivation applies.
MeshData withFace(MeshData mesh, std::initializer_list<int> corners) {
    addPositions(mesh, 0);
    // The same indices serve as vertex and texture corners, so they must be valid in both lists of
    // the mesh passed in.
    addFace(mesh, corners, corners, 9);
    return mesh;
}

// All three faces hold the edge 0-1. The second runs it backwards with the first one's texture
// coordinates; the third runs it forwards and takes coordinate 3 instead of 0 at vertex 0, so the
// texture side differs there as well.
MeshData edgeOnThreeFaces() {
    MeshData fan;
    fan.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 1};
    fan.uvs = {0, 0, 1, 0, 0, 1, 5, 5};
    addFace(fan, {0, 1, 2}, {0, 1, 2}, 0);
    addFace(fan, {1, 0, 3}, {1, 0, 2}, 1);
    addFace(fan, {0, 1, 4}, {3, 1, 2}, 2);
    return fan;
}

// The hexagon's edges are 0-1, 1-2, 2-0, 0-3, 3-4 and 4-0, six different ones although vertex 0
// comes twice. The quad runs 2-1 against the hexagon's 1-2 with equal texture coordinates, while
// texture edge 3-4 joins vertices 3 and 4 on one face and 5 and 6 on the other.
MeshData pinchedHexagon() {
    MeshData mesh;
    addPositions(mesh, 7);
    mesh.uvs = {0, 0, 1, 0, 1, 1, 0, 1, 0.5f, 0.5f};
    addFace(mesh, {0, 1, 2, 0, 3, 4}, {0, 1, 2, 0, 3, 4}, 0);
    addFace(mesh, {1, 5, 6, 2}, {1, 3, 4, 2}, 1);
    return mesh;
}

// One quad, a vertex that no face uses and a face without corners.
MeshData strayVertexAndEmptyFace() {
    MeshData mesh = gridMesh(1, 1);
    addPositions(mesh, 1);
    mesh.faceVertexCounts.push_back(0);
    // The empty face adds no corners but still needs an id, as ids are held one per face.
    mesh.faceIds.push_back(7);
    return mesh;
}

// Each mesh listed here must make refineStep return true at every step, which the first test
// asserts; one that has to be hashed belongs in hashedCases.
std::vector<Case> derivableCases() {
    Torus charts;
    charts.nu = 6;
    charts.nv = 4;
    charts.uvs = TorusUVs::Charts;
    charts.chart = 2;
    charts.splitEvery = 5;
    MeshData badUV = gridMesh(2, 2);
    // Corner 5 is the second corner of the second quad; only its texture index is spoiled, the
    // vertex index stays valid.
    badUV.faceUVIndices[5] = 40;
    return {{"open grid", gridMesh(3, 2)},
            {"triangle, quad and pentagon", mixedPolygonMesh()},
            {"three seams", seamGridMesh(true)},
            {"cube, every edge a seam", cubeMesh()},
            {"valence 7 fan", fanMesh(7)},
            {"open box", openBoxMesh()},
            {"closed torus with triangles and charts", torusMesh(charts)},
            {"face of 260 corners", polygonMesh(260)},
            {"texture index out of range", badUV},
            {"vertex twice on a face", pinchedHexagon()},
            {"stray vertex and empty face", strayVertexAndEmptyFace()},
            {"edge on three faces", edgeOnThreeFaces()},
            {"edge twice on a face", withFace(gridMesh(1, 1), {0, 1, 0, 3})},
            {"face of two corners", withFace(gridMesh(1, 1), {1, 3})}};
}

// A hash build of the child starts from the flag its parent's build left.
Topology hashBuild(const MeshArrays& mesh, bool hasUVTopology) {
    // The build gets a copy to work on, so the refined mesh under test stays as the step left it.
    MeshArrays copy = mesh;
    Topology topology;
    topology.hasUVTopology = hasUVTopology;
    buildTopology(copy, topology);
    return topology;
}

// Only members listed here are compared: a field added to EdgeInfo goes unchecked until it is
// added to this tuple too.
auto fields(const EdgeInfo& e) {
    return std::make_tuple(e.face0, e.face1, e.corner0, e.corner1, e.vertexLo, e.vertexHi, e.uvLo0,
                           e.uvHi0, e.uvLo1, e.uvHi1, e.seamIndex, e.isBoundary, e.isUVBoundary,
                           e.face0Rising, e.isCut);
}

// Serves the vertex and the texture coordinate records alike. The sums are compared exactly,
// without a tolerance.
template <class Info>
auto fields(const Info& v) {
    return std::make_tuple(v.valence, v.isBoundary, v.isCorner, v.edgeSum[0], v.edgeSum[1],
                           v.faceSum[0], v.faceSum[1]);
}

// Stops at the first record that differs, so one fault reads as one line.
template <class Record>
void expectSameRecords(const std::vector<Record>& derived, const std::vector<Record>& hashed,
                       const char* what) {
    // Equal sizes must hold before the loop indexes both lists. A failed ASSERT leaves only this
    // function, so the caller still compares the remaining fields.
    ASSERT_EQ(derived.size(), hashed.size()) << what;
    for (size_t i = 0; i < derived.size(); ++i)
        ASSERT_EQ(fields(derived[i]), fields(hashed[i])) << what << " " << i;
}

void expectSameConnectivity(const Topology& derived, const Topology& hashed) {
    expectSameRecords(derived.edges, hashed.edges, "edge");
    EXPECT_EQ(derived.cornerEdges, hashed.cornerEdges);
    expectSameRecords(derived.vertexInfos, hashed.vertexInfos, "vertex");
    expectSameRecords(derived.uvInfos, hashed.uvInfos, "texture coordinate");
    EXPECT_EQ(derived.seamEdgeCount, hashed.seamEdgeCount);
    EXPECT_EQ(derived.hasUVTopology, hashed.hasUVTopology);
    EXPECT_EQ(derived.hasUniformUVs, hashed.hasUniformUVs);
    EXPECT_EQ(derived.topologyBuilt.load(), hashed.topologyBuilt.load());
}

struct Options {
    bool gridCellOrder;
    bool recordBaseFaces;
};
constexpr Options kOptions[] = {{false, false}, {true, false}, {false, true}, {true, true}};

TEST(ChildConnectivity, DerivedRecordsEqualAHashBuildOfTheChild) {
    for (const Case& c : derivableCases()) {
        for (const Options o : kOptions) {
            SCOPED_TRACE(c.name + (o.gridCellOrder ? ", grid order" : "") +
                         (o.recordBaseFaces ? ", base faces recorded" : ""));
            auto mesh = buildMesh(c.mesh, o.gridCellOrder, o.recordBaseFaces);
            QelSubdImpl& m = impl(*mesh);
            // Built before the loop so that the flag read at step 0 comes from a build of the base
            // mesh.
            buildTopology(m.mesh, m.topology);
            // Kept across the steps: each call is handed the lists that the step before it left.
            StepIncidence lists;
            // Three steps: the later ones derive from derived records.
            for (int step = 0; step < 3; ++step) {
                SCOPED_TRACE(step);
                // Has to be read before the step, which replaces the parent's topology with the
                // child's.
                const bool parentUV = m.topology.hasUVTopology;
                // The fourth argument asks for derivation and the result tells whether it was
                // done. Without it the comparisons below would say nothing about derived records,
                // hence the ASSERT.
                ASSERT_TRUE(
                    refineStep(m.refinableMesh(), m.refineOptions(), step == 0, true, lists));
                ASSERT_TRUE(m.topology.topologyBuilt.load());
                const Topology hashed = hashBuild(m.mesh, parentUV);
                expectSameConnectivity(m.topology, hashed);
                // One step leaves only quads, whatever faces the base mesh had.
                EXPECT_FALSE(m.mesh.hasNonQuads.load());
                StepIncidence sorted;
                // Sorted from the hashed topology, not the derived one, so that the reference
                // shares nothing with the records under test.
                buildStepIncidence(m.mesh, hashed, sorted);
                ASSERT_TRUE(lists.ready);
                EXPECT_EQ(lists.vertices.offsets, sorted.vertices.offsets);
                EXPECT_EQ(lists.vertices.corners, sorted.vertices.corners);
                EXPECT_EQ(lists.uvs.offsets, sorted.uvs.offsets);
                EXPECT_EQ(lists.uvs.corners, sorted.uvs.corners);
                EXPECT_TRUE(lists.cornerFaces.empty());
            }
        }
    }
}

// An edge from a vertex to itself, left in by a build of the bare lists:
// refined by hashing.
std::vector<Case> hashedCases() {
    // Corners 1, 1, 3 give the edges 1-1, 1-3 and 3-1; the first is the one that rules out
    // derivation.
    return {{"edge from a vertex to itself", withFace(gridMesh(1, 1), {1, 1, 3})}};
}

TEST(ChildConnectivity, MeshesItDoesNotApplyToAreHashedAgain) {
    for (const Case& c : hashedCases()) {
        SCOPED_TRACE(c.name);
        auto unrepaired = unrepairedImpl(c.mesh);
        QelSubdImpl& m = *unrepaired;
        m.discardConnectivity(true);
        StepIncidence lists;
        // Derivation is asked for and refused. The topology must then be left unbuilt and without
        // edges, and the lists not ready, so that nothing of the parent's passes for the child's.
        EXPECT_FALSE(refineStep(m.refinableMesh(), m.refineOptions(), true, true, lists));
        EXPECT_FALSE(m.topology.topologyBuilt.load());
        EXPECT_TRUE(m.topology.edges.empty());
        EXPECT_FALSE(lists.ready);
    }
}

void expectSameBytes(const void* a, const void* b, size_t bytes, const char* what) {
    // Stricter than == on floats: 0.0 and -0.0 differ here, while NaNs of equal bits match.
    EXPECT_EQ(std::memcmp(a, b, bytes), 0) << what;
}

template <class T>
void expectSameList(const std::vector<T>& a, const std::vector<T>& b, const char* what) {
    ASSERT_EQ(a.size(), b.size()) << what;
    // The data pointer of an empty vector may be null, which memcmp must not be given even for
    // zero bytes.
    if (!a.empty()) expectSameBytes(a.data(), b.data(), a.size() * sizeof(T), what);
}

// The refined meshes, points bit for bit: the edge numbering places the
// next step's edge points, so any difference in it shows here.
TEST(ChildConnectivity, StepsOverDerivedAndHashedConnectivityRefineAlike) {
    std::vector<Case> cases = derivableCases();
    for (Case& c : hashedCases()) cases.push_back(c);
    for (const Case& c : cases) {
        for (const Options o : kOptions) {
            SCOPED_TRACE(c.name + (o.gridCellOrder ? ", grid order" : "") +
                         (o.recordBaseFaces ? ", base faces recorded" : ""));
            // Steps refine in place, so each way needs a mesh of its own, built from the same
            // data.
            auto derived = buildMesh(c.mesh, o.gridCellOrder, o.recordBaseFaces);
            auto hashed = buildMesh(c.mesh, o.gridCellOrder, o.recordBaseFaces);
            QelSubdImpl& d = impl(*derived);
            QelSubdImpl& h = impl(*hashed);
            StepIncidence derivedLists;
            StepIncidence sortedLists;
            for (int step = 0; step < 3; ++step) {
                // The two calls differ only in the fourth argument. The result is not checked, so
                // a mesh that falls back to hashing is compared as well.
                refineStep(d.refinableMesh(), d.refineOptions(), step == 0, true, derivedLists);
                refineStep(h.refinableMesh(), h.refineOptions(), step == 0, false, sortedLists);
            }
            // Compared after the last step only, as a difference in an earlier step's connectivity
            // carries into the later points. What the third step derives places no points here;
            // the first test covers it directly.
            expectSameList(d.mesh.positions, h.mesh.positions, "positions");
            expectSameList(d.mesh.uvs, h.mesh.uvs, "texture coordinates");
            expectSameList(d.mesh.faceVertexIndices, h.mesh.faceVertexIndices, "vertex corners");
            expectSameList(d.mesh.faceUVIndices, h.mesh.faceUVIndices, "texture corners");
            expectSameList(d.mesh.faceIds, h.mesh.faceIds, "face ids");
            expectSameList(d.firstStep.quadLogicalFace, h.firstStep.quadLogicalFace, "logical");
        }
    }
}

}  // namespace
}  // namespace qelsubd::test
