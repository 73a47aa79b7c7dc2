// Welding and stitching of the tessellation, on a bilinear stand-in for the
// limit surface: shared borders reuse their samples, the mesh has no cracks
// and no duplicated vertices, and threads do not change the result.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <unordered_map>

#include "cli/commands/CommandSupport.h"
#include "cli/input/DefaultMesh.h"
#include "cli/input/MeshInput.h"
#include "cli/sampling/Sampling.h"
#include "cli/sampling/TessellationPlan.h"
#include "support/BilinearSurface.h"
#include "support/CliRun.h"

namespace qelsubd::cli {
namespace {

PreparedMesh prepared(const std::string& path) {
    InputOptions input;
    input.mesh = path;
    return prepareMesh(input);
}

SamplingResult sample(const PreparedMesh& p, int n, int threads) {
    TessellationPlan plan = planTessellation(p.loaded.mesh, p.edges, p.layout, p.support, n);
    const test::BilinearSurface surface(p.loaded.mesh, p.layout);
    return sampleSurface(std::move(plan), surface, p.loaded.mesh.hasUVs(), threads, nullptr);
}

// Samples of one point evaluated from different faces differ by rounding
// only; 1e-5 is far above float rounding of coordinates of size ~4 and far
// below the spacing of samples (at least 1/16 here).
constexpr float kSamePoint = 1e-5f;

// Vertex classes of equal position, found through a grid of cells of the
// tolerance size and their neighbours.
std::vector<int> positionClasses(const TriangleMesh& mesh) {
    std::map<std::array<long, 3>, std::vector<int>> cells;
    std::vector<int> cls(static_cast<size_t>(mesh.vertexCount()));
    for (int i = 0; i < mesh.vertexCount(); ++i) {
        std::array<long, 3> key;
        for (int k = 0; k < 3; ++k)
            key[k] = std::lround(mesh.positions[3 * i + k] / kSamePoint / 4);
        cls[i] = i;
        for (long dx = -1; dx <= 1; ++dx)
            for (long dy = -1; dy <= 1; ++dy)
                for (long dz = -1; dz <= 1; ++dz) {
                    auto found = cells.find({key[0] + dx, key[1] + dy, key[2] + dz});
                    if (found == cells.end()) continue;
                    for (int j : found->second) {
                        float d = 0;
                        for (int k = 0; k < 3; ++k)
                            d = std::max(
                                d, std::abs(mesh.positions[3 * i + k] - mesh.positions[3 * j + k]));
                        if (d < kSamePoint) cls[i] = std::min(cls[i], cls[j]);
                    }
                }
        cells[key].push_back(i);
    }
    return cls;
}

struct MeshShape {
    long boundaryEdges = 0;
    long badEdges = 0;  // used more than twice or twice the same way
    long euler = 0;
};

MeshShape shapeOf(const TriangleMesh& mesh, const std::vector<int>& cls) {
    std::map<std::pair<int, int>, std::pair<int, int>> uses;  // forward, backward
    std::map<int, int> vertices;
    for (int t = 0; t < mesh.triangleCount(); ++t)
        for (int k = 0; k < 3; ++k) {
            const int a = cls[mesh.triangles[3 * t + k]],
                      b = cls[mesh.triangles[3 * t + (k + 1) % 3]];
            vertices[a] = 1;
            auto& use = uses[{std::min(a, b), std::max(a, b)}];
            (a < b ? use.first : use.second)++;
        }
    MeshShape shape;
    for (const auto& [edge, use] : uses) {
        if (use.first + use.second == 1) ++shape.boundaryEdges;
        if (use.first > 1 || use.second > 1) ++shape.badEdges;
    }
    shape.euler = long(vertices.size()) - long(uses.size()) + mesh.triangleCount();
    return shape;
}

long cageEuler(const PreparedMesh& p) {
    return p.loaded.mesh.numVertices() - long(p.edges.edges.size()) + p.loaded.mesh.numFaces();
}

// An edge beside a split face carries 2n segments, any other n.
long expectedBoundarySegments(const PreparedMesh& p, int n) {
    long segments = 0;
    for (const QelSubd::Edge& edge : p.edges.edges)
        if (edge.isBoundary())
            segments += p.loaded.mesh.faceVertexCounts[edge.faces[0]] == 4 ? n : 2 * n;
    return segments;
}

// 2 n^2 per logical face, and one more per cell along a quad side that meets
// a split face.
long expectedTriangles(const PreparedMesh& p, int n) {
    long triangles = 2L * n * n * p.layout.count();
    for (const QelSubd::Edge& edge : p.edges.edges)
        if (edge.faceSides == 2) {
            const int a = p.loaded.mesh.faceVertexCounts[edge.faces[0]];
            const int b = p.loaded.mesh.faceVertexCounts[edge.faces[1]];
            if ((a == 4) != (b == 4)) triangles += n;
        }
    return triangles;
}

TEST(Tessellation, IsWeldedAndWatertight) {
    for (const std::string& path : {test::dataFile("fixture.obj"), std::string()}) {
        const PreparedMesh p = prepared(path);
        for (int n : {1, 2, 3, 4}) {
            SCOPED_TRACE(p.loaded.name + ", n = " + std::to_string(n));
            const SamplingResult result = sample(p, n, 3);
            const TriangleMesh& mesh = result.mesh;
            EXPECT_EQ(result.failedSamples, 0u);
            EXPECT_EQ(mesh.triangleCount(), expectedTriangles(p, n));
            const std::vector<int> cls = positionClasses(mesh);
            // Vertices at one place must be there for different texture sides.
            for (int i = 0; i < mesh.vertexCount(); ++i)
                if (cls[i] != i) {
                    const int j = cls[i];
                    const float du = std::abs(mesh.uvs[2 * i] - mesh.uvs[2 * j]) +
                                     std::abs(mesh.uvs[2 * i + 1] - mesh.uvs[2 * j + 1]);
                    EXPECT_GT(du, 1e-4f) << "vertices " << i << " and " << j << " are duplicates";
                }
            // A vertex welded across a seam would take the other side's
            // texture coordinate; on the bundled mesh that is a jump of 1.
            float longestUVEdge = 0;
            for (int t = 0; t < mesh.triangleCount(); ++t)
                for (int k = 0; k < 3; ++k) {
                    const int a = mesh.triangles[3 * t + k],
                              b = mesh.triangles[3 * t + (k + 1) % 3];
                    longestUVEdge = std::max(longestUVEdge,
                                             std::hypot(mesh.uvs[2 * a] - mesh.uvs[2 * b],
                                                        mesh.uvs[2 * a + 1] - mesh.uvs[2 * b + 1]));
                }
            EXPECT_LT(longestUVEdge, 0.5f);
            const MeshShape shape = shapeOf(mesh, cls);
            EXPECT_EQ(shape.badEdges, 0);
            EXPECT_EQ(shape.boundaryEdges, expectedBoundarySegments(p, n));
            EXPECT_EQ(shape.euler, cageEuler(p));
        }
    }
}

TEST(Tessellation, VerticesCarryTheirSampleSites) {
    const PreparedMesh p = prepared(test::dataFile("fixture.obj"));
    const SamplingResult result = sample(p, 3, 2);
    const test::BilinearSurface surface(p.loaded.mesh, p.layout);
    for (int i = 0; i < result.mesh.vertexCount(); ++i) {
        LimitPoint point;
        ASSERT_TRUE(surface.evaluate(result.mesh.sampleFaces[i], result.mesh.sampleU[i],
                                     result.mesh.sampleV[i], point));
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(result.mesh.positions[3 * i + k], static_cast<float>(point.position[k]));
    }
}

TEST(Tessellation, ThreadsDoNotChangeTheResult) {
    const PreparedMesh p = prepared("");
    const TriangleMesh one = sample(p, 5, 1).mesh;
    const TriangleMesh many = sample(p, 5, 7).mesh;
    EXPECT_EQ(one.positions, many.positions);
    EXPECT_EQ(one.normals, many.normals);
    EXPECT_EQ(one.uvs, many.uvs);
    EXPECT_EQ(one.triangles, many.triangles);
}

// The fixture is nearly flat (bumps of at most 0.5 over unit cells), so the
// normals of its counter-clockwise faces point up.
TEST(Tessellation, NormalsFollowTheFaceOrientation) {
    const PreparedMesh p = prepared(test::dataFile("fixture.obj"));
    const TriangleMesh mesh = sample(p, 2, 2).mesh;
    int up = 0;
    for (int i = 0; i < mesh.vertexCount(); ++i) {
        const float length =
            std::hypot(mesh.normals[3 * i], mesh.normals[3 * i + 1], mesh.normals[3 * i + 2]);
        EXPECT_NEAR(length, 1.0f, 1e-5f);
        up += mesh.normals[3 * i + 2] > 0.5f;
    }
    EXPECT_EQ(up, mesh.vertexCount());
}

}  // namespace
}  // namespace qelsubd::cli
