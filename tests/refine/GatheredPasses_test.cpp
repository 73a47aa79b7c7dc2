// The passes that gather every point's sums over its corner lists against
// the passes that scatter them in face and edge order: the same points and
// the same sums, bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "refine/LevelPoints.h"
#include "support/RefineMeshes.h"
#include "support/TorusMesh.h"
#include "topology/TopologyBuild.h"

namespace qelsubd::test {
namespace {

// The passes in face and edge order, with the vertex rule after them.
void scatterPasses(MeshArrays& mesh, Topology& topology, const PointBases& bases,
                   const RefineOptions& options) {
    // The face and edge passes add into the sums of these records, so both sets have to be zero
    // before either pass runs.
    zeroSums(topology.vertexInfos);
    zeroSums(topology.uvInfos);
    const PositionPassMesh positions = positionPassOf(mesh, topology, bases);
    const UVPassMesh uvs = uvPassOf(mesh, topology, bases);
    runFacePass(positions, mesh.positions, true);
    if (topology.hasUVTopology) runFacePassUV(uvs, mesh.uvs, true);
    runEdgePass(positions, mesh.positions, true, options.linear);
    if (topology.hasUVTopology) runEdgePassUV(uvs, mesh.uvs, true);
    // In linear mode the old points stay where they are, so the step ends once the face and edge
    // points are written.
    if (options.linear) return;
    // Only the old points, numbered below facePointBase, go through the vertex rule. It rewrites
    // them in place, so it has to follow the face and edge passes, which still need the old
    // coordinates.
    for (int i = 0; i < bases.facePointBase; ++i)
        smoothPoint(topology.vertexInfos[i], mesh.positions[i].data(), options.hardBoundary);
    if (!topology.hasUVTopology) return;
    // Texture points follow the same rule over their own records, with the UV boundary flag in
    // place of the position flag.
    for (int j = 0; j < bases.uvFacePointBase; ++j)
        smoothPoint(topology.uvInfos[j], mesh.uvs[j].data(), options.hardUVBoundary);
}

// Connectivity and room for the new points, as a refinement step has them.
PointBases prepare(QelSubdImpl& m) {
    // The edge list and the seam count read below come out of this build, so it has to run first.
    buildTopology(m.mesh, m.topology);
    PointBases b;
    const int faces = m.mesh.faceCount();
    const int edges = static_cast<int>(m.topology.edges.size());
    // New points are numbered after the old ones: one per face, then one per edge. A single quad
    // has 4 vertices, 1 face and 4 edges, so its face point is 4, its edge points start at 5 and
    // the array grows to 9.
    b.facePointBase = static_cast<int>(m.mesh.positions.size());
    b.uvFacePointBase = static_cast<int>(m.mesh.uvs.size());
    b.edgePointBase = b.facePointBase + faces;
    b.uvEdgePointBase = b.uvFacePointBase + faces;
    // Texture coordinates follow the same layout with one more block at the end, a second edge
    // coordinate for each seam edge. For a single quad with 4 coordinates that block starts at 4 +
    // 1 + 4 = 9.
    b.uvSeamPointBase = b.uvEdgePointBase + edges;
    m.mesh.positions.resize(static_cast<size_t>(b.edgePointBase) + edges);
    m.mesh.uvs.resize(static_cast<size_t>(b.uvSeamPointBase) + m.topology.seamEdgeCount);
    return b;
}

// Coordinates off any dyadic lattice, so that a sum in another order
// rounds differently.
MeshData jittered(MeshData mesh) {
    // The index counts floats and not vertices, so x, y and z of one vertex move by different
    // amounts, each at most 0.001.
    for (size_t i = 0; i < mesh.positions.size(); ++i)
        mesh.positions[i] += 1e-3f * static_cast<float>(std::sin(1.7 * static_cast<double>(i)));
    for (size_t i = 0; i < mesh.uvs.size(); ++i)
        mesh.uvs[i] += 1e-4f * static_cast<float>(std::cos(2.3 * static_cast<double>(i)));
    return mesh;
}

template <class T>
bool sameBytes(const std::vector<T>& a, const std::vector<T>& b) {
    // Sizes are compared first, because memcmp would otherwise read past the shorter array.
    // Comparing bytes also tells 0.0 from -0.0, which == does not.
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0;
}

template <class Info>
bool sameSums(const std::vector<Info>& a, const std::vector<Info>& b) {
    // Only the two sums of each record are compared, not its other fields.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::memcmp(a[i].edgeSum, b[i].edgeSum, sizeof a[i].edgeSum) != 0 ||
            std::memcmp(a[i].faceSum, b[i].faceSum, sizeof a[i].faceSum) != 0)
            return false;
    }
    return true;
}

struct Case {
    std::string name;
    MeshData mesh;
};

std::vector<Case> cases() {
    Torus large;  // past the grain of the parallel loops
    large.nu = 96;
    large.nv = 64;
    large.ripple = 0.2;
    large.uvs = TorusUVs::Charts;
    large.chart = 5;
    large.splitEvery = 7;
    MeshData nonManifold;
    nonManifold.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 1};
    nonManifold.uvs = {0, 0, 1, 0, 0, 1, 5, 5};
    addFace(nonManifold, {0, 1, 2}, {0, 1, 2}, 0);
    addFace(nonManifold, {1, 0, 3}, {1, 0, 2}, 1);
    addFace(nonManifold, {0, 1, 4}, {3, 1, 2}, 2);
    MeshData loopEdge = gridMesh(2, 1);
    addFace(loopEdge, {1, 1, 4, 3}, {1, 1, 4, 3}, 2);
    return {{"large torus with triangles and charts", jittered(torusMesh(large))},
            {"triangle, quad and pentagon", jittered(mixedPolygonMesh())},
            {"three seams", jittered(seamGridMesh(true))},
            {"open box", jittered(openBoxMesh())},
            {"valence 7 fan", jittered(fanMesh(7))},
            {"edge on three faces", jittered(nonManifold)},
            {"edge from a vertex to itself", jittered(loopEdge)},
            // Hundreds of corners at one point: its edges are marked, not
            // inserted.
            {"valence 300 fan", jittered(fanMesh(300))}};
}

TEST(GatheredPasses, EqualTheScatterPassesBitForBit) {
    RefineOptions hard;
    // The two boundary flags are set apart here, so that a pass reading one in place of the other
    // can show up as a difference.
    hard.hardBoundary = true;
    hard.hardUVBoundary = false;
    RefineOptions linear;
    linear.linear = true;
    const RefineOptions optionSets[] = {RefineOptions{}, hard, linear};
    for (const Case& c : cases()) {
        // The base mesh, and a refined one whose lists are all quads.
        for (int level : {0, 2}) {
            for (const RefineOptions& options : optionSets) {
                SCOPED_TRACE(c.name + ", level " + std::to_string(level) +
                             (options.linear ? ", linear" : "") +
                             (options.hardBoundary ? ", hard corners" : ""));
                // Both ways overwrite their mesh and its sums, so each combination of level and
                // options starts from two newly built objects.
                auto gathered = buildMesh(c.mesh);
                auto scattered = buildMesh(c.mesh);
                gathered->subdivide(level);
                scattered->subdivide(level);
                QelSubdImpl& g = impl(*gathered);
                QelSubdImpl& s = impl(*scattered);
                // Both objects hold the same mesh, so the bases taken from one serve both. The
                // second call is still needed for its topology and its room for new points.
                const PointBases bases = prepare(g);
                prepare(s);
                StepIncidence lists;
                // The lists are made from the topology, so they can only be built after prepare.
                buildStepIncidence(g.mesh, g.topology, lists);
                refineLevelPoints(g.mesh, g.topology, bases, options, lists, nullptr, nullptr);
                scatterPasses(s.mesh, s.topology, bases, options);
                // The whole arrays are compared: moved old points, face points and edge points,
                // and for texture coordinates the seam block as well.
                EXPECT_TRUE(sameBytes(g.mesh.positions, s.mesh.positions));
                EXPECT_TRUE(sameBytes(g.mesh.uvs, s.mesh.uvs));
                // Linear mode reads no sums and leaves them alone.
                if (options.linear) continue;
                EXPECT_TRUE(sameSums(g.topology.vertexInfos, s.topology.vertexInfos));
                EXPECT_TRUE(sameSums(g.topology.uvInfos, s.topology.uvInfos));
            }
        }
    }
}

}  // namespace
}  // namespace qelsubd::test
