// Boxes of faces with their one-ring, of face lists, of tags and of the
// whole mesh.
#include <gtest/gtest.h>

#include <array>
#include <limits>

#include "support/RefineMeshes.h"

namespace qelsubd::test {
namespace {

using Box6 = std::array<double, 6>;  // minX maxX minY maxY minZ maxZ

constexpr double kUntouched = 123.0;
const Box6 kSentinel = {kUntouched, kUntouched, kUntouched, kUntouched, kUntouched, kUntouched};

Box6 faceBox(QelSubd& mesh, int face, bool cageIds = false, bool logicalIds = false) {
    Box6 b = kSentinel;
    mesh.getFaceBounds(face, &b[0], &b[1], &b[2], &b[3], &b[4], &b[5], cageIds, logicalIds);
    return b;
}

Box6 facesBox(QelSubd& mesh, const std::vector<int>& faces, bool cageIds = false,
              bool logicalIds = false) {
    Box6 b = kSentinel;
    mesh.getFacesBounds(faces, &b[0], &b[1], &b[2], &b[3], &b[4], &b[5], cageIds, logicalIds);
    return b;
}

Box6 idBox(QelSubd& mesh, int id) {
    Box6 b = kSentinel;
    mesh.getFaceIdBounds(id, &b[0], &b[1], &b[2], &b[3], &b[4], &b[5]);
    return b;
}

Box6 wholeBox(QelSubd& mesh) {
    Box6 b = kSentinel;
    mesh.getBoundingBox(&b[0], &b[1], &b[2], &b[3], &b[4], &b[5]);
    return b;
}

Box6 merged(const Box6& a, const Box6& b) {
    Box6 m;
    for (int k = 0; k < 3; ++k) {
        m[2 * k] = std::min(a[2 * k], b[2 * k]);
        m[2 * k + 1] = std::max(a[2 * k + 1], b[2 * k + 1]);
    }
    return m;
}

Box6 boxOfVertices(QelSubd& mesh, const std::vector<int>& vertices) {
    Box6 b = {std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
              std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
              std::numeric_limits<double>::max(), -std::numeric_limits<double>::max()};
    for (int v : vertices) {
        const Float3& p = impl(mesh).mesh.positions[v];
        b = merged(b, {p[0], p[0], p[1], p[1], p[2], p[2]});
    }
    return b;
}

// 3 x 3 grid of unit quads with a bump, so that z tells faces apart too.
MeshData bumpyGrid() {
    MeshData data = gridMesh(3, 3);
    for (int v = 0; v < 16; ++v) data.positions[3 * v + 2] = 0.1f * static_cast<float>(v % 5);
    for (int f = 0; f < 9; ++f) data.faceIds[f] = f / 3;  // tag = row
    return data;
}

TEST(Bounds, FaceBoxCoversItsOneRing) {
    auto mesh = buildMesh(bumpyGrid());
    // The middle face touches every face; a corner face its 2 x 2 block.
    EXPECT_EQ(faceBox(*mesh, 4), wholeBox(*mesh));
    EXPECT_EQ(faceBox(*mesh, 0), boxOfVertices(*mesh, {0, 1, 2, 4, 5, 6, 8, 9, 10}));
    // An edge face: the 2 x 3 block of faces in rows 0 and 1.
    EXPECT_EQ(faceBox(*mesh, 1), boxOfVertices(*mesh, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

TEST(Bounds, ClosedMeshFaceBoxReachesEveryFaceButTheOpposite) {
    auto mesh = buildMesh(skewedCubeMesh());
    // Face 0 is the bottom; every other face shares a vertex with it except
    // the top, whose vertices all belong to the side faces anyway.
    EXPECT_EQ(faceBox(*mesh, 0), wholeBox(*mesh));
    // After refinement a cell's ring is local.
    mesh->subdivide(2);
    const Box6 cell = faceBox(*mesh, 0);
    const Box6 whole = wholeBox(*mesh);
    EXPECT_LT(cell[1] - cell[0], 0.75 * (whole[1] - whole[0]));
}

TEST(Bounds, FaceListsMergeSkipAndReportBadFirstIds) {
    auto mesh = buildMesh(bumpyGrid());
    EXPECT_EQ(facesBox(*mesh, {}), kSentinel);
    EXPECT_EQ(facesBox(*mesh, {9, 0}), (Box6{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(facesBox(*mesh, {0, 9, 2}), merged(faceBox(*mesh, 0), faceBox(*mesh, 2)));
    EXPECT_EQ(facesBox(*mesh, {8}), faceBox(*mesh, 8));
}

TEST(Bounds, TagBoxesTakeCornersOrTheRingOfSeamFaces) {
    auto grid = buildMesh(bumpyGrid());
    EXPECT_EQ(idBox(*grid, 5), kSentinel);
    // Row 1 has no seam: the corners of its three faces only.
    EXPECT_EQ(idBox(*grid, 1), boxOfVertices(*grid, {4, 5, 6, 7, 8, 9, 10, 11}));
    // Every edge of the cube is a seam and none a boundary: each face takes
    // its ring, which reaches the top from the bottom face.
    auto cube = buildMesh(skewedCubeMesh());
    EXPECT_EQ(idBox(*cube, 0), faceBox(*cube, 0));
    EXPECT_NE(idBox(*cube, 0), boxOfVertices(*cube, {0, 1, 2, 3}));
}

TEST(Bounds, WholeBoxFollowsTheCurrentMesh) {
    std::unique_ptr<QelSubd> empty(QelSubd::build());
    EXPECT_EQ(wholeBox(*empty), kSentinel);
    auto mesh = buildMesh(skewedCubeMesh());
    mesh->subdivide(1);
    std::vector<int> all(impl(*mesh).mesh.positions.size());
    for (size_t v = 0; v < all.size(); ++v) all[v] = static_cast<int>(v);
    EXPECT_EQ(wholeBox(*mesh), boxOfVertices(*mesh, all));
}

TEST(Bounds, CageFaceBoxIsTheUnionOfItsCells) {
    MeshData data = bumpyGrid();
    auto mesh = buildMesh(data, true);
    mesh->subdivide(2);
    mesh->setIsCageFaceEvaluation(true);
    for (int cage : {0, 4, 8}) {
        Box6 cells = faceBox(*mesh, 16 * cage);
        for (int k = 1; k < 16; ++k) cells = merged(cells, faceBox(*mesh, 16 * cage + k));
        EXPECT_EQ(faceBox(*mesh, cage, true), cells) << "cage face " << cage;
    }
    EXPECT_EQ(facesBox(*mesh, {9}, true), (Box6{0, 0, 0, 0, 0, 0}));
}

TEST(Bounds, LogicalFaceBoxesAtLevelOne) {
    auto mesh = buildMesh(mixedPolygonMesh());
    mesh->setUseLogicalIds(true);
    // Logical faces: 0-2 the triangle's quads, 3 the quad, 4-8 the
    // pentagon's quads; level-1 quads 3 to 6 form the base quad.
    const Box6 quad = faceBox(*mesh, 3, false, true);
    EXPECT_EQ(mesh->getLevel(), 1);
    Box6 union4 = faceBox(*mesh, 3);
    for (int q = 4; q < 7; ++q) union4 = merged(union4, faceBox(*mesh, q));
    EXPECT_EQ(quad, union4);
    EXPECT_EQ(faceBox(*mesh, 0, false, true), faceBox(*mesh, 0));
    EXPECT_EQ(faceBox(*mesh, 5, false, true), faceBox(*mesh, 8));
    EXPECT_EQ(facesBox(*mesh, {9}, false, true), (Box6{0, 0, 0, 0, 0, 0}));
}

TEST(Bounds, UnfilledLogicalTablesAnswerNothing) {
    // Grid order leaves the logical tables of the first step unfilled.
    auto grid = buildMesh(triangleAndQuadMesh(), true, true);
    grid->setUseLogicalIds(true);
    EXPECT_EQ(faceBox(*grid, 0, false, true), kSentinel);
    EXPECT_EQ(faceBox(*grid, 3, false, true), kSentinel);
    // Refined by the host without records: no tables at all.
    auto bare = buildMesh(gridMesh(2, 2));
    bare->subdivide(1);
    bare->setUseLogicalIds(true);
    EXPECT_EQ(faceBox(*bare, 0, false, true), kSentinel);
}

// Edges of more than two faces keep two of them; the walk around such a
// vertex need not come back to its start, and must end all the same.
TEST(Bounds, WalkEndsOnNonManifoldMeshes) {
    MeshData book;  // three pages on the spine 0-1
    book.positions = {0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 1, 0, 0, 0, 1, 0, 1, 1, -1, 0, 0, -1, 1, 0};
    book.faceVertexCounts = {4, 4, 4};
    book.faceVertexIndices = {0, 1, 3, 2, 1, 0, 4, 5, 0, 1, 7, 6};
    MeshData cubes = skewedCubeMesh();  // two cubes sharing the edge 2-6
    const int shift = 8;
    for (int i = 0; i < 24; ++i)
        cubes.positions.push_back(cubes.positions[i] + (i % 3 == 2 ? 0.0f : 1.0f));
    const std::vector<int> second = cubes.faceVertexIndices;
    for (int v : second) {
        // Vertices 0 and 4 of the copy are 2 and 6 of the first cube.
        cubes.faceVertexIndices.push_back(v == 0 ? 2 : v == 4 ? 6 : v + shift);
    }
    cubes.faceVertexCounts.insert(cubes.faceVertexCounts.end(), 6, 4);
    for (MeshData* data : {&book, &cubes}) {
        data->uvs = {0, 0};
        data->faceUVIndices.assign(data->faceVertexIndices.size(), 0);
        data->faceIds.assign(data->faceVertexCounts.size(), 0);
        auto mesh = buildMesh(*data);
        for (int f = 0; f < data->numFaces(); ++f) {
            const Box6 b = faceBox(*mesh, f);
            const Box6 own =
                boxOfVertices(*mesh, std::vector<int>(data->faceVertexIndices.begin() + 4 * f,
                                                      data->faceVertexIndices.begin() + 4 * f + 4));
            EXPECT_EQ(merged(b, own), b) << "face " << f;
        }
    }
}

}  // namespace
}  // namespace qelsubd::test
