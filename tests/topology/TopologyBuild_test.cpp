#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "support/Internal.h"
#include "support/TestMeshes.h"
#include "support/TorusMesh.h"
#include "topology/ConnectivityBuild.h"

namespace qelsubd::test {
namespace {

QelSubdImpl& built(std::unique_ptr<QelSubd>& mesh) {
    QelSubdImpl& impl = implOf(*mesh);
    impl.ensureTopology();
    return impl;
}

/// 2 x 1 grid whose right quad has texture coordinates of its own, so the
/// shared edge is a seam.
MeshData seamedPair() {
    MeshData mesh = gridMesh(2, 1);
    const int first = mesh.numUVs();
    for (int c = 4; c < 8; ++c) {
        const int v = mesh.faceVertexIndices[c];
        mesh.uvs.insert(mesh.uvs.end(), {mesh.uvs[2 * v], mesh.uvs[2 * v + 1]});
        mesh.faceUVIndices[c] = first + c - 4;
    }
    return mesh;
}

TEST(TopologyBuild, OneQuadIsAllBoundary) {
    auto mesh = buildMesh(gridMesh(1, 1));
    QelSubdImpl& impl = built(mesh);
    ASSERT_EQ(impl.topology.edges.size(), 4u);
    for (const EdgeInfo& e : impl.topology.edges) {
        EXPECT_EQ(e.isBoundary, 1);
        EXPECT_EQ(e.isUVBoundary, 1);
        EXPECT_EQ(e.face1, -1);
    }
    EXPECT_EQ(impl.topology.edges[0].vertexLo, 0);
    EXPECT_EQ(impl.topology.edges[0].vertexHi, 1);
    EXPECT_EQ(impl.topology.edges[0].face0, 0);
    EXPECT_EQ(impl.topology.edges[0].corner0, 0);
    for (const VertexInfo& v : impl.topology.vertexInfos) {
        EXPECT_EQ(v.valence, 2);
        EXPECT_EQ(v.isBoundary, 1);
        EXPECT_EQ(v.isCorner, 1);
    }
    EXPECT_TRUE(impl.topology.topologyBuilt.load());
}

// Edges are numbered in order of first appearance; refinement numbers its
// edge points by it.
TEST(TopologyBuild, EdgesInOrderOfFirstAppearance) {
    auto mesh = buildMesh(gridMesh(2, 1));  // faces (0 1 4 3) and (1 2 5 4)
    QelSubdImpl& impl = built(mesh);
    using Edge = std::tuple<int, int, int, int, int, int>;  // lo hi face0 corner0 face1 corner1
    const std::vector<Edge> expected = {
        {0, 1, 0, 0, -1, -1}, {1, 4, 0, 1, 1, 3},   {3, 4, 0, 2, -1, -1}, {0, 3, 0, 3, -1, -1},
        {1, 2, 1, 0, -1, -1}, {2, 5, 1, 1, -1, -1}, {4, 5, 1, 2, -1, -1}};
    std::vector<Edge> actual;
    for (const EdgeInfo& e : impl.topology.edges)
        actual.emplace_back(e.vertexLo, e.vertexHi, e.face0, e.corner0, e.face1, e.corner1);
    EXPECT_EQ(actual, expected);
    EXPECT_EQ(impl.topology.cornerEdges, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 1}));
}

TEST(TopologyBuild, GridValencesAndMarks) {
    auto mesh = buildMesh(gridMesh(2, 2));
    QelSubdImpl& impl = built(mesh);
    EXPECT_EQ(impl.topology.edges.size(), 12u);
    struct Expect {
        int vertex, valence, boundary, corner;
    };
    const Expect table[] = {{4, 4, 0, 0}, {1, 3, 1, 0}, {3, 3, 1, 0}, {5, 3, 1, 0}, {7, 3, 1, 0},
                            {0, 2, 1, 1}, {2, 2, 1, 1}, {6, 2, 1, 1}, {8, 2, 1, 1}};
    for (const Expect& x : table) {
        SCOPED_TRACE(x.vertex);
        // Texture coordinates are shared across every edge, so texture space
        // has the same shape; a shared edge counts once.
        for (auto [valence, boundary, corner] :
             {std::tuple<int, int, int>{impl.topology.vertexInfos[x.vertex].valence,
                                        impl.topology.vertexInfos[x.vertex].isBoundary,
                                        impl.topology.vertexInfos[x.vertex].isCorner},
              std::tuple<int, int, int>{impl.topology.uvInfos[x.vertex].valence,
                                        impl.topology.uvInfos[x.vertex].isBoundary,
                                        impl.topology.uvInfos[x.vertex].isCorner}}) {
            EXPECT_EQ(valence, x.valence);
            EXPECT_EQ(boundary, x.boundary);
            EXPECT_EQ(corner, x.corner);
        }
    }
    EXPECT_EQ(impl.topology.seamEdgeCount, 0);
    EXPECT_TRUE(impl.topology.hasUVTopology);
}

// The hash is sized from the corners once: a closed mesh (two edges per
// vertex, where four slots per vertex grew at the last edge) and faces that
// share no edge (one edge per corner) end with the slots they started with.
TEST(TopologyBuild, EdgeHashNeverGrows) {
    Torus closed;
    closed.nu = 6;
    closed.nv = 5;
    MeshData loose;
    for (int t = 0; t < 3; ++t) {
        for (int k = 0; k < 3; ++k)
            loose.positions.insert(loose.positions.end(),
                                   {static_cast<float>(k), 0, static_cast<float>(t)});
        addFace(loose, {3 * t, 3 * t + 1, 3 * t + 2}, {0, 0, 0}, t);
    }
    loose.uvs = {0, 0};
    for (const MeshData& data : {gridMesh(2, 2), torusMesh(closed), loose}) {
        auto mesh = buildMesh(data);
        QelSubdImpl& impl = built(mesh);
        const int corners = static_cast<int>(data.faceVertexIndices.size());
        EXPECT_EQ(impl.topology.edgeLookup.slotCount(), 2 * corners + 2);
        EXPECT_EQ(impl.topology.edgeLookup.count(), static_cast<int>(impl.topology.edges.size()));
    }
}

TEST(TopologyBuild, ClosedCubeWithSeamsEverywhere) {
    auto mesh = buildMesh(cubeMesh());
    QelSubdImpl& impl = built(mesh);
    ASSERT_EQ(impl.topology.edges.size(), 12u);
    for (const VertexInfo& v : impl.topology.vertexInfos) {
        EXPECT_EQ(v.valence, 3);
        EXPECT_EQ(v.isBoundary, 0);
        EXPECT_EQ(v.isCorner, 0);
    }
    // Each face has texture coordinates of its own: every edge is a seam,
    // numbered in order of discovery, and every texture coordinate is a
    // texture-space corner of valence 2.
    EXPECT_EQ(impl.topology.seamEdgeCount, 12);
    std::vector<int> seams;
    for (const EdgeInfo& e : impl.topology.edges) {
        EXPECT_EQ(e.isBoundary, 0);
        EXPECT_EQ(e.isUVBoundary, 1);
        seams.push_back(e.seamIndex);
    }
    std::vector<int> byDiscovery(impl.topology.edges.size());
    for (size_t e = 0; e < impl.topology.edges.size(); ++e) {
        const EdgeInfo& edge = impl.topology.edges[e];
        byDiscovery[e] = impl.mesh.faceOffsets[edge.face1] + edge.corner1;  // corner that closed it
    }
    std::vector<int> order(seams.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    std::sort(order.begin(), order.end(),
              [&](int a, int b) { return byDiscovery[a] < byDiscovery[b]; });
    for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(seams[order[i]], static_cast<int>(i));
    for (const UVInfo& t : impl.topology.uvInfos) {
        EXPECT_EQ(t.valence, 2);
        EXPECT_EQ(t.isBoundary, 1);
        EXPECT_EQ(t.isCorner, 1);
    }
    EXPECT_TRUE(impl.topology.topologyBuilt.load());
}

TEST(TopologyBuild, SeamBetweenTwoQuads) {
    auto mesh = buildMesh(seamedPair());
    QelSubdImpl& impl = built(mesh);
    const EdgeInfo& shared = impl.topology.edges[1];
    ASSERT_EQ(shared.face1, 1);
    EXPECT_EQ(shared.isBoundary, 0);
    EXPECT_EQ(shared.isUVBoundary, 1);
    EXPECT_EQ(shared.seamIndex, 0);
    EXPECT_EQ(impl.topology.seamEdgeCount, 1);
    EXPECT_EQ(std::make_pair(shared.uvLo0, shared.uvHi0), std::make_pair(1, 4));
    EXPECT_EQ(std::make_pair(shared.uvLo1, shared.uvHi1), std::make_pair(6, 9));
    for (int t : {1, 4, 6, 9}) {
        EXPECT_EQ(impl.topology.uvInfos[t].isBoundary, 1) << t;
        EXPECT_EQ(impl.topology.uvInfos[t].valence, 2) << t;
    }
    // In position space the pair is still one piece.
    EXPECT_EQ(impl.topology.vertexInfos[1].valence, 3);
    EXPECT_EQ(impl.topology.vertexInfos[1].isCorner, 0);
}

TEST(TopologyBuild, WithoutTextureCoordinatesEveryCornerSharesOne) {
    const MeshData grid = gridMesh(2, 2);
    std::unique_ptr<QelSubd> mesh(QelSubd::build(grid.numVertices(), grid.positions.data(),
                                                 grid.numFaces(), grid.faceVertexCounts.data(),
                                                 grid.faceVertexIndices.data(), false, false));
    QelSubdImpl& impl = built(mesh);
    EXPECT_TRUE(impl.topology.hasUVTopology);
    EXPECT_EQ(impl.topology.seamEdgeCount, 0);
    EXPECT_EQ(impl.topology.edges[1].isUVBoundary, 0);  // interior edge (1, 4)
}

TEST(TopologyBuild, TextureIndexOutOfRangeClearsUVTopologyForGood) {
    for (int bad : {-1, 9}) {
        SCOPED_TRACE(bad);
        MeshData grid = gridMesh(2, 2);  // nine texture coordinates
        grid.faceUVIndices[0] = bad;     // on a boundary corner: marks must not index it
        auto mesh = buildMesh(grid);
        QelSubdImpl& impl = built(mesh);
        EXPECT_FALSE(impl.topology.hasUVTopology);
        EXPECT_EQ(impl.topology.edges.size(), 12u);

        impl.mesh.faceUVIndices[0] = 0;
        impl.topology.topologyBuilt.store(false);
        buildTopology(impl.mesh, impl.topology);
        EXPECT_FALSE(impl.topology.hasUVTopology);
    }
}

TEST(TopologyBuild, NoTextureCoordinatesClearUVTopology) {
    MeshData grid = gridMesh(1, 1);
    grid.uvs.clear();
    auto mesh = buildMesh(grid);
    EXPECT_FALSE(built(mesh).topology.hasUVTopology);
}

TEST(TopologyBuild, MeshWithoutFacesIsNeverBuilt) {
    std::unique_ptr<QelSubd> mesh(QelSubd::build());
    QelSubdImpl& impl = built(mesh);
    EXPECT_FALSE(impl.topology.topologyBuilt.load());
    EXPECT_TRUE(impl.topology.edges.empty());
}

TEST(TopologyBuild, RecomputesNonQuads) {
    auto mesh = buildMesh(gridMesh(1, 1));
    QelSubdImpl& impl = implOf(*mesh);
    impl.mesh.hasNonQuads.store(true);
    impl.discardConnectivity(true);
    impl.ensureTopology();
    EXPECT_FALSE(impl.mesh.hasNonQuads.load());
}

// Triangles on the pair 0-1, each running it up (0 to 1) or down. Sides
// that cannot pair up, two running one way or more than two in all, each
// keep a boundary edge of their own; the texture valence counts every edge.
TEST(TopologyBuild, SidesThatCannotPairUpAreCut) {
    struct Case {
        const char* name;
        std::vector<bool> up;
        int cut;
    };
    const Case table[] = {{"opposite pair", {true, false}, 0},
                          {"one way", {true, true}, 2},
                          {"fin of three", {true, false, true}, 3},
                          {"four sides", {true, false, true, false}, 4}};
    for (const Case& c : table) {
        SCOPED_TRACE(c.name);
        MeshData mesh;
        mesh.positions.assign(3 * (2 + c.up.size()), 0.0f);
        mesh.uvs = {0, 0};
        for (size_t f = 0; f < c.up.size(); ++f) {
            const int apex = static_cast<int>(2 + f);
            if (c.up[f])
                addFace(mesh, {0, 1, apex}, {0, 0, 0}, 0);
            else
                addFace(mesh, {1, 0, apex}, {0, 0, 0}, 0);
        }
        auto impl = unrepairedImpl(mesh);
        const Topology& t = impl->topology;
        int pairEdges = 0;
        for (const EdgeInfo& e : t.edges) {
            if (e.vertexLo != 0 || e.vertexHi != 1) continue;
            ++pairEdges;
            EXPECT_EQ(e.isBoundary, c.cut > 0 ? 1 : 0);
            EXPECT_EQ(e.isCut, c.cut > 0 ? 1 : 0);
        }
        EXPECT_EQ(pairEdges, c.cut > 0 ? c.cut : 1);
        EXPECT_EQ(t.cutEdgeCount, c.cut);
        EXPECT_EQ(t.vertexInfos[0].valence, pairEdges + static_cast<int>(c.up.size()));
        EXPECT_EQ(t.uvInfos[0].valence, 2 * static_cast<int>(t.edges.size()));
        // Every side's corner edge is the edge that names that side.
        for (int f = 0; f < static_cast<int>(c.up.size()); ++f) {
            const EdgeInfo& e = t.edges[t.cornerEdges[3 * f]];
            EXPECT_TRUE(e.face0 == f || e.face1 == f) << "face " << f;
        }
    }
}

// The free build over bare lists, as used for a base mesh kept beside the
// current one, agrees with the member build and leaves texture space out.
TEST(TopologyBuild, ConnectivityOfBareListsMatches) {
    const MeshData data = triangleAndQuadMesh();
    auto mesh = buildMesh(data);
    QelSubdImpl& impl = built(mesh);

    Topology bare;
    bare.seamEdgeCount = -1;
    const std::vector<int> offsets = {0, 3};
    ConnectivityInput in;
    in.numVertices = data.numVertices();
    in.numFaces = data.numFaces();
    in.faceVertexCounts = data.faceVertexCounts.data();
    in.faceOffsets = offsets.data();
    in.faceVertexIndices = data.faceVertexIndices.data();
    buildConnectivity(in, bare);
    const std::vector<EdgeInfo>& edges = bare.edges;
    const std::vector<VertexInfo>& vertexInfos = bare.vertexInfos;
    const std::vector<int>& cornerEdges = bare.cornerEdges;

    EXPECT_FALSE(bare.hasUVTopology);
    EXPECT_EQ(bare.seamEdgeCount, 0);
    EXPECT_EQ(cornerEdges, impl.topology.cornerEdges);
    ASSERT_EQ(edges.size(), impl.topology.edges.size());
    for (size_t e = 0; e < edges.size(); ++e) {
        EXPECT_EQ(std::tie(edges[e].face0, edges[e].corner0, edges[e].face1, edges[e].corner1,
                           edges[e].vertexLo, edges[e].vertexHi, edges[e].isBoundary),
                  std::tie(impl.topology.edges[e].face0, impl.topology.edges[e].corner0,
                           impl.topology.edges[e].face1, impl.topology.edges[e].corner1,
                           impl.topology.edges[e].vertexLo, impl.topology.edges[e].vertexHi,
                           impl.topology.edges[e].isBoundary));
    }
    ASSERT_EQ(vertexInfos.size(), impl.topology.vertexInfos.size());
    for (size_t v = 0; v < vertexInfos.size(); ++v) {
        EXPECT_EQ(
            std::tie(vertexInfos[v].valence, vertexInfos[v].isBoundary, vertexInfos[v].isCorner),
            std::tie(impl.topology.vertexInfos[v].valence, impl.topology.vertexInfos[v].isBoundary,
                     impl.topology.vertexInfos[v].isCorner));
    }
}

}  // namespace
}  // namespace qelsubd::test
