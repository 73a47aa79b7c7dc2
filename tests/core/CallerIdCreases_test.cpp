// Sharpness on a mesh whose vertices the working mesh split: the calls and
// the text speak the caller's ids, and every copy takes the sharpness.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/GatherMeshes.h"
#include "support/Internal.h"
#include "support/MeshText.h"
#include "support/TestMeshes.h"

namespace qelsubd::test {
namespace {

// The text read back writes itself again, and holds the same working creases.
void expectTextRoundTrip(QelSubd& mesh) {
    const std::string text = textOf(mesh);
    std::unique_ptr<QelSubd> read(QelSubd::build());
    std::istringstream in(text);
    ASSERT_TRUE(read->read(in));
    EXPECT_EQ(textOf(*read), text);
    const Creases& a = implOf(mesh).creases;
    const Creases& b = implOf(*read).creases;
    ASSERT_EQ(a.edges.size(), b.edges.size());
    for (size_t i = 0; i < a.edges.size(); ++i) {
        EXPECT_EQ(a.edges[i].lo, b.edges[i].lo);
        EXPECT_EQ(a.edges[i].hi, b.edges[i].hi);
        EXPECT_EQ(a.edges[i].sharpness, b.edges[i].sharpness);
    }
    EXPECT_EQ(a.vertices.size(), b.vertices.size());
    EXPECT_EQ(a.creasedFaces, b.creasedFaces);
}

// Vertex 1 of three sheets on a line is three working vertices, which
// follow the crease the line makes: sharp, all are, and all fans are
// creased (and evaluate). The copies' ids are no caller vertices.
TEST(CallerIdCreases, SplitVertexIsSharpInEveryFan) {
    auto mesh = buildMesh(threeSheetsOnALine());
    const int vertex = 1;
    const float s = 3.0f;
    // The line's ends are sharp corners of their own, three copies each.
    EXPECT_EQ(implOf(*mesh).creases.vertices.size(), 6u);
    ASSERT_TRUE(mesh->setVertexSharpness(1, &vertex, &s));
    EXPECT_EQ(implOf(*mesh).creases.vertices.size(), 9u);
    EXPECT_EQ(mesh->getNumSharpVertices(), 3);
    EXPECT_EQ(mesh->getVertexSharpness(1), s);
    for (int f = 0; f < 12; ++f) {
        EXPECT_TRUE(implOf(*mesh).creases.isCreased(f)) << "face " << f;
        EXPECT_TRUE(mesh->isFaceEvaluable(f)) << "face " << f;
    }
    const int copy = 21;
    EXPECT_FALSE(mesh->setVertexSharpness(1, &copy, &s));
    const std::string text = textOf(*mesh);
    EXPECT_NE(text.find("\t\tcreases 2 3 0\n\t\t0 1 10 1 2 10 \n\t\t0 10 1 3 2 10 \n"),
              std::string::npos)
        << text;
    expectTextRoundTrip(*mesh);
}

// A sharp corner of the repairs stays one, whatever the caller sets.
TEST(CallerIdCreases, RepairCornersStayInfinitelySharp) {
    auto mesh = buildMesh(twoFansAtOneVertex());
    EXPECT_EQ(mesh->getVertexSharpness(0), 10.0f);
    const int vertex = 0;
    const float s = 3.0f;
    ASSERT_TRUE(mesh->setVertexSharpness(1, &vertex, &s));
    EXPECT_EQ(mesh->getVertexSharpness(0), 10.0f);
    EXPECT_EQ(implOf(*mesh).creases.vertices.size(), 2u);
    expectTextRoundTrip(*mesh);
}

// Edge 0-1 of the cube with a fin is cut: infinitely sharp on the cube's
// side and on the fin's, whose ends are copies, it stays so when given
// another sharpness and when refined. The ids of the copies are no caller
// vertices.
TEST(CallerIdCreases, CutEdgeIsSharpOnEverySide) {
    auto mesh = buildMesh(cubeWithFin());
    const int pairs[4] = {1, 0, 2, 3};
    const float s[2] = {10.0f, 2.5f};
    ASSERT_TRUE(mesh->setEdgeSharpness(2, pairs, s));
    EXPECT_EQ(implOf(*mesh).creases.edges.size(), 3u);
    EXPECT_EQ(mesh->getNumSharpEdges(), 2);
    EXPECT_EQ(mesh->getEdgeSharpness(0, 1), 10.0f);
    EXPECT_EQ(mesh->getEdgeSharpness(3, 2), 2.5f);
    // On the fin the cut edge is a boundary already: its sharpness changes
    // nothing there.
    auto plain = buildMesh(cubeWithFin());
    ASSERT_TRUE(mesh->isFaceEvaluable(6));
    double p[3], q[3];
    ASSERT_TRUE(mesh->evaluatePosition(6, 0.3, 0.2, p, nullptr, nullptr));
    ASSERT_TRUE(plain->evaluatePosition(6, 0.3, 0.2, q, nullptr, nullptr));
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k], q[k], 1e-12);
    const int copyPair[2] = {0, 10};
    EXPECT_FALSE(mesh->setEdgeSharpness(1, copyPair, s));
    expectTextRoundTrip(*mesh);

    const float none = 0.0f;
    ASSERT_TRUE(mesh->setEdgeSharpness(1, pairs, &none));
    EXPECT_EQ(implOf(*mesh).creases.edges.size(), 3u);
    EXPECT_EQ(mesh->getEdgeSharpness(0, 1), 10.0f);
    ASSERT_TRUE(mesh->setEdgeSharpness(1, pairs, s));
    mesh->subdivide(1);
    // Each edge in two halves, the 2.5 lowered to 1.5; the refined mesh's
    // own repairs cut the halves of the cut edge again, one working edge on
    // each of the three sides.
    EXPECT_EQ(mesh->getNumSharpEdges(), 4);
    EXPECT_EQ(implOf(*mesh).creases.edges.size(), 8u);
}

// Every crease the setters take reads back from the text: each side of
// each face, one call a side, on meshes whose repairs split vertices,
// repeated corners included, whose sides (v, v) are refused.
TEST(CallerIdCreases, EveryAcceptedCreaseReadsBack) {
    const MeshData meshes[] = {gridWithRepeatedCorners(), twoFansAtOneVertex(), cubeWithFin()};
    for (const MeshData& data : meshes) {
        auto mesh = buildMesh(data);
        int accepted = 0;
        for (int f = 0, first = 0; f < data.numFaces(); first += data.faceVertexCounts[f++]) {
            const int n = data.faceVertexCounts[f];
            for (int c = 0; c < n; ++c) {
                const int pair[2] = {data.faceVertexIndices[first + c],
                                     data.faceVertexIndices[first + (c + 1) % n]};
                const float s = 0.5f + static_cast<float>(accepted % 4);
                const bool taken = mesh->setEdgeSharpness(1, pair, &s);
                EXPECT_EQ(taken, pair[0] != pair[1]) << pair[0] << " " << pair[1];
                accepted += taken ? 1 : 0;
            }
        }
        ASSERT_GT(accepted, 0);
        for (int v = 0; v < data.numVertices(); v += 2) {
            const float s = 1.25f;
            ASSERT_TRUE(mesh->setVertexSharpness(1, &v, &s));
        }
        const int hole = data.numFaces() - 1;
        ASSERT_TRUE(mesh->setFaceHoles(1, &hole, true));
        expectTextRoundTrip(*mesh);
    }
}

// A face of one corner has a side from that corner to itself, and faces
// that name one vertex at every corner meet on sides between its copies;
// the repairs make such sides sharp. No caller edge joins a vertex to
// itself, so the text leaves that sharpness to the repairs of the mesh read
// back, which give it again.
TEST(CallerIdCreases, SharpnessOnSidesFromAVertexToItselfReadsBack) {
    MeshData data;
    data.positions = {0, 0, 0};
    for (int n : {7, 4, 4, 1, 4, 4, 4, 3, 4, 4, 4, 4, 1, 4, 4})
        addFace(data, std::vector<int>(n, 0), std::vector<int>(n, 0), 0);
    auto mesh = buildMesh(data);
    ASSERT_NE(mesh, nullptr);
    expectTextRoundTrip(*mesh);
    std::vector<int> pairs;
    std::vector<float> sharpness;
    mesh->getSharpEdges(pairs, sharpness);
    for (size_t i = 0; i < pairs.size(); i += 2) EXPECT_NE(pairs[i], pairs[i + 1]);
}

// A refined mesh is repaired as its text would be when read: the repairs of
// its working form, its working creases and its text all come back, and each
// caller edge is shown once.
void expectRefinedRepairsReadBack(QelSubd& mesh) {
    const std::string text = textOf(mesh);
    std::unique_ptr<QelSubd> read(QelSubd::build());
    std::istringstream in(text);
    ASSERT_TRUE(read->read(in));
    const QelSubd::Repairs a = mesh.getRepairs();
    const QelSubd::Repairs b = read->getRepairs();
    EXPECT_EQ(a.cutEdges, b.cutEdges);
    EXPECT_EQ(a.splitVertices, b.splitVertices);
    EXPECT_EQ(a.sharpCorners, b.sharpCorners);
    EXPECT_EQ(a.repeatedCornerFaces, b.repeatedCornerFaces);
    expectTextRoundTrip(mesh);
    std::vector<int> pairs;
    std::vector<float> sharpness;
    mesh.getSharpEdges(pairs, sharpness);
    std::vector<std::pair<int, int>> edges;
    for (size_t i = 0; i + 1 < pairs.size(); i += 2) edges.emplace_back(pairs[i], pairs[i + 1]);
    std::sort(edges.begin(), edges.end());
    EXPECT_EQ(std::adjacent_find(edges.begin(), edges.end()), edges.end());
}

// Two faces of one corner at a sharp vertex: repaired at the base, and the
// refined mesh, whose faces name an edge point twice, repaired again.
TEST(CallerIdCreases, RefinedRepairedMeshReadsBackAlike) {
    MeshData data;
    data.positions.assign(27, 0.0f);
    for (int v = 0; v < 9; ++v) data.positions[3 * v] = static_cast<float>(v);
    addFace(data, {1}, {0}, 0);
    addFace(data, {1}, {0}, 1);
    auto mesh = buildMesh(data);
    ASSERT_NE(mesh, nullptr);
    const int vertex = 1;
    const float s = 10.0f;
    ASSERT_TRUE(mesh->setVertexSharpness(1, &vertex, &s));
    for (int level = 1; level <= 2; ++level) {
        mesh->subdivide(1);
        SCOPED_TRACE(level);
        expectRefinedRepairsReadBack(*mesh);
    }
}

// A face of one corner needs no repairs, but its refinement, a quad that
// names its edge point twice, does. Each step, one or several at once,
// repairs what it made.
TEST(CallerIdCreases, RefinementRepairsWhatItLeftNonManifold) {
    MeshData data;
    data.positions = {0, 0, 0, 1, 0, 0};
    addFace(data, {0}, {0}, 0);
    for (int steps : {1, 2, 3}) {
        auto mesh = buildMesh(data);
        ASSERT_NE(mesh, nullptr);
        const QelSubd::Repairs base = mesh->getRepairs();
        EXPECT_TRUE(base.cutEdges.empty() && base.splitVertices.empty());
        mesh->subdivide(steps);
        SCOPED_TRACE(steps);
        EXPECT_EQ(mesh->getRepairs().repeatedCornerFaces.empty(), steps > 1);
        expectRefinedRepairsReadBack(*mesh);
    }
    // The logical refinement's step too, which a copy takes as its base.
    auto mesh = buildMesh(data);
    mesh->setUseLogicalIds(true);
    ASSERT_NE(mesh->getFaceVertexIndices(0), nullptr);
    ASSERT_EQ(mesh->getLevel(), 1);
    mesh->setUseLogicalIds(false);
    EXPECT_FALSE(mesh->getRepairs().repeatedCornerFaces.empty());
    expectRefinedRepairsReadBack(*mesh);
    std::unique_ptr<QelSubd> copy(QelSubd::build(mesh.get()));
    expectRefinedRepairsReadBack(*copy);
}

}  // namespace
}  // namespace qelsubd::test
