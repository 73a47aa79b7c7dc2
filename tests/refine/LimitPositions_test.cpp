// Limit positions of control vertices, and the refinement sums they share
// with subdivide.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "support/RefineMeshes.h"

namespace qelsubd::test {
namespace {

Float3 limitOf(QelSubd& mesh, int v) {
    const float* p = mesh.getLimitPosition(static_cast<unsigned>(v));
    return {p[0], p[1], p[2]};
}

Float3 positionOf(const MeshData& data, int v) {
    return {data.positions[3 * v], data.positions[3 * v + 1], data.positions[3 * v + 2]};
}

double extentOf(const MeshData& data) {
    const auto [lo, hi] = std::minmax_element(data.positions.begin(), data.positions.end());
    return static_cast<double>(*hi - *lo);
}

TEST(LimitPositions, OldVerticesKeepTheirLimitUnderRefinement) {
    const std::vector<std::pair<const char*, MeshData>> cases = {
        {"closed cube", skewedCubeMesh()},
        {"closed icosahedron quads", icosahedronQuadMesh()},
        {"open box", openBoxMesh()},
        {"fan of 5", fanMesh(5)},
        {"fan of 3", fanMesh(3)},
        // Valences past 255: counted in full, not wrapped.
        {"fan of 256", fanMesh(256)},
        {"fan of 300", fanMesh(300)}};
    for (const auto& [name, data] : cases) {
        SCOPED_TRACE(name);
        auto coarse = buildMesh(data);
        auto fine = buildMesh(data);
        fine->subdivide(1);
        // Two refinement steps and two limit rules, each a few float
        // operations: errors stay within some 20 epsilons of the extent.
        const double tol = 20.0 * 1.2e-7 * extentOf(data);
        int checked = 0;
        for (int v = 0; v < data.numVertices(); ++v) {
            const Float3 before = limitOf(*coarse, v);
            const Float3 after = limitOf(*fine, v);
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(after[k], before[k], tol) << "vertex " << v;
            ++checked;
        }
        EXPECT_EQ(checked, data.numVertices());
    }
}

// Smooth corners lie on their boundary curves as every boundary vertex
// does; a hard corner, which refinement keeps, is its own limit.
TEST(LimitPositions, BoundaryVerticesTakeTheCurveLimitAndHardCornersStay) {
    // Fan of 4: ring vertices 1, 3, 5, 7 are boundary vertices between two
    // faces, 2, 4, 6, 8 corners with one face.
    const MeshData data = fanMesh(4);
    auto mesh = buildMesh(data);
    for (bool hard : {false, true}) {
        SCOPED_TRACE(hard ? "hard corners" : "smooth corners");
        mesh->setIs3dBndHard(hard);
        for (int ring = 0; ring < 8; ++ring) {
            const int v = 1 + ring;
            const Float3 limit = limitOf(*mesh, v), p = positionOf(data, v);
            if (hard && ring % 2 == 1) {
                EXPECT_EQ(limit, p);
                continue;
            }
            const Float3 a = positionOf(data, 1 + (ring + 7) % 8),
                         b = positionOf(data, 1 + (ring + 1) % 8);
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(limit[k], (a[k] + 4.0f * p[k] + b[k]) / 6.0f, 1e-6f);
        }
    }
}

TEST(LimitPositions, FlatRegularInteriorVertexIsItsOwnLimit) {
    auto mesh = buildMesh(gridMesh(3, 3));
    const Float3 limit = limitOf(*mesh, 5);  // (1, 1, 0)
    // The weights 1/3, 1/18 and 1/9 are rounded to single precision.
    EXPECT_NEAR(limit[0], 1.0f, 1e-6f);
    EXPECT_NEAR(limit[1], 1.0f, 1e-6f);
    EXPECT_EQ(limit[2], 0.0f);
}

TEST(LimitPositions, UnusedVertexIsItsOwnLimit) {
    MeshData data = skewedCubeMesh();
    data.positions.insert(data.positions.end(), {4.0f, 5.0f, 6.0f});
    auto mesh = buildMesh(data);
    EXPECT_EQ(limitOf(*mesh, 8), (Float3{4.0f, 5.0f, 6.0f}));
}

TEST(LimitPositions, RepeatedRequestsGiveTheSameValues) {
    MeshData withoutUVs = skewedCubeMesh();
    withoutUVs.uvs = {0, 0};
    std::fill(withoutUVs.faceUVIndices.begin(), withoutUVs.faceUVIndices.end(), 0);
    for (const MeshData& data : {skewedCubeMesh(), withoutUVs}) {
        auto mesh = buildMesh(data);
        std::vector<Float3> first;
        for (int v = 0; v < 8; ++v) first.push_back(limitOf(*mesh, v));
        for (int v = 0; v < 8; ++v) EXPECT_EQ(limitOf(*mesh, v), first[v]);
        EXPECT_EQ(mesh->getLimitPosition(0), mesh->getLimitPosition(0));
    }
}

TEST(LimitPositions, MovedVerticesGiveTheLimitsOfTheNewPositionsOnly) {
    MeshData moved = openBoxMesh();
    for (float& x : moved.positions) x = 2.0f * x + 0.5f;
    auto mesh = buildMesh(openBoxMesh());
    limitOf(*mesh, 0);
    mesh->setVertexPositions(moved.positions.data(), 0, -1);
    auto fresh = buildMesh(moved);
    for (int v = 0; v < moved.numVertices(); ++v) EXPECT_EQ(limitOf(*mesh, v), limitOf(*fresh, v));
}

// Limit computation and refinement accumulate into the same records; a
// refinement after it, or on a copy of an object that computed limits, must
// start from zero.
TEST(LimitPositions, RefinementAfterLimitsMatchesRefinementAlone) {
    for (const MeshData& data : {skewedCubeMesh(), seamGridMesh(true), fanMesh(5)}) {
        auto plain = buildMesh(data);
        plain->subdivide(2);

        auto afterLimits = buildMesh(data);
        limitOf(*afterLimits, 0);
        afterLimits->subdivide(2);

        auto source = buildMesh(data);
        limitOf(*source, 0);
        std::unique_ptr<QelSubd> copy(QelSubd::build(source.get()));
        copy->subdivide(2);

        for (QelSubd* other : {afterLimits.get(), copy.get()}) {
            EXPECT_EQ(impl(*other).mesh.positions, impl(*plain).mesh.positions);
            EXPECT_EQ(impl(*other).mesh.uvs, impl(*plain).mesh.uvs);
            EXPECT_EQ(impl(*other).mesh.faceUVIndices, impl(*plain).mesh.faceUVIndices);
        }
    }
}

TEST(LimitPositions, CopyOfRefinedObjectComputesItsOwnLimits) {
    auto source = buildMesh(skewedCubeMesh());
    source->setIsUVBndHard(false);
    source->subdivide(1);
    const Float3 sourceLimit = limitOf(*source, 3);
    std::unique_ptr<QelSubd> copy(QelSubd::build(source.get()));
    EXPECT_EQ(copy->getLevel(), 0);
    EXPECT_TRUE(copy->isUVBndHard());
    EXPECT_EQ(impl(*copy).mesh.positions, impl(*source).mesh.positions);
    EXPECT_EQ(impl(*copy).mesh.faceVertexIndices, impl(*source).mesh.faceVertexIndices);
    EXPECT_TRUE(impl(*copy).limitPositions.empty());
    EXPECT_EQ(limitOf(*copy, 3), sourceLimit);
}

}  // namespace
}  // namespace qelsubd::test
