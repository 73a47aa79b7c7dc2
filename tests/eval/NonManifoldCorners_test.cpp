// Non-manifold vertices: every face at one reaches the same limit point,
// which a sharp corner keeps at its control point, and refinement keeps the
// vertex one vertex at every level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "support/EvalMeshes.h"
#include "support/GatherMeshes.h"

namespace qelsubd::test {
namespace {

struct SharedVertex {
    std::string name;
    MeshData mesh;
    int vertex;   // caller id of the non-manifold vertex looked at
    bool corner;  // made a sharp corner, or following a crease through fins
};

std::vector<SharedVertex> sharedVertices() {
    return {{"Bowtie", twoFansAtOneVertex(), 0, true},
            {"FinOnACube", cubeWithFin(), 0, true},
            {"CubesAndAQuadAtAPoint", cubesAndQuadAtOneVertex(), 0, true},
            {"EndOfThreeSheets", threeSheetsOnALine(), 2, true},
            {"MiddleOfThreeSheets", threeSheetsOnALine(), 1, false}};
}

void PrintTo(const SharedVertex& c, std::ostream* out) { *out << c.name; }

class NonManifoldVertex : public ::testing::TestWithParam<SharedVertex> {};

double distance(const double* p, const float* q) {
    double d = 0;
    for (int k = 0; k < 3; ++k) d = std::max(d, std::fabs(p[k] - q[k]));
    return d;
}

// Parameters of corner c of a quad.
constexpr double kCornerU[4] = {0, 1, 1, 0};
constexpr double kCornerV[4] = {0, 0, 1, 1};

// Working vertices that are the caller's `vertex`: it and its copies.
std::vector<int> copiesOf(QelSubd& mesh, const MeshData& data, int vertex) {
    const QelSubd::Repairs r = mesh.getRepairs();
    std::vector<int> copies{vertex};
    for (size_t q = 0; q < r.cornerVertices.size(); ++q)
        if (data.faceVertexIndices[q] == vertex) copies.push_back(r.cornerVertices[q]);
    std::sort(copies.begin(), copies.end());
    copies.erase(std::unique(copies.begin(), copies.end()), copies.end());
    return copies;
}

TEST_P(NonManifoldVertex, EveryFaceReachesOnePoint) {
    const SharedVertex& c = GetParam();
    auto mesh = buildMesh(c.mesh);
    const double tolerance = 1e-7 * meshSize(c.mesh);
    const float* control = &c.mesh.positions[3 * c.vertex];
    const float* limit = mesh->getLimitPosition(static_cast<unsigned>(c.vertex));
    ASSERT_NE(limit, nullptr);
    int faces = 0;
    for (int f = 0; f < c.mesh.numFaces(); ++f) {
        for (int k = 0; k < 4; ++k) {
            if (c.mesh.faceVertexIndices[4 * f + k] != c.vertex) continue;
            double p[3];
            ASSERT_TRUE(mesh->evaluatePosition(f, kCornerU[k], kCornerV[k], p, nullptr, nullptr));
            EXPECT_LE(distance(p, limit), tolerance) << "face " << f;
            if (c.corner) {
                EXPECT_LE(distance(p, control), tolerance) << "face " << f;
            }
            ++faces;
        }
    }
    EXPECT_GE(faces, 2);
    const std::vector<int> sharp = mesh->getRepairs().sharpCorners;
    EXPECT_EQ(std::binary_search(sharp.begin(), sharp.end(), c.vertex), c.corner);
}

// Refined, the vertex is one vertex again: every child at a corner that
// named it names it, the repairs of the refined mesh split it anew, and its
// limit point is the one of level 0 (a sharp corner's also its control
// point).
TEST_P(NonManifoldVertex, RefinementKeepsOneVertex) {
    const SharedVertex& c = GetParam();
    const double tolerance = 1e-7 * meshSize(c.mesh);
    auto base = buildMesh(c.mesh);
    ASSERT_GE(copiesOf(*base, c.mesh, c.vertex).size(), 2u);
    const float* limit = base->getLimitPosition(static_cast<unsigned>(c.vertex));
    const double expected[3] = {limit[0], limit[1], limit[2]};
    const double control[3] = {c.mesh.positions[3 * c.vertex], c.mesh.positions[3 * c.vertex + 1],
                               c.mesh.positions[3 * c.vertex + 2]};
    const auto cornersAt = [&c](const int* corners, int count) {
        return static_cast<int>(std::count(corners, corners + count, c.vertex));
    };
    const int baseCorners = cornersAt(c.mesh.faceVertexIndices.data(),
                                      static_cast<int>(c.mesh.faceVertexIndices.size()));
    for (int level = 1; level <= 2; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        auto refined = buildMesh(c.mesh);
        refined->subdivide(level);
        EXPECT_EQ(cornersAt(refined->getFaceVertexIndices(0), refined->getNumFaceVertices()),
                  baseCorners);
        const std::vector<int> split = refined->getRepairs().splitVertices;
        EXPECT_TRUE(std::binary_search(split.begin(), split.end(), c.vertex));
        EXPECT_LE(distance(expected, refined->getLimitPosition(static_cast<unsigned>(c.vertex))),
                  tolerance);
        if (c.corner) {
            EXPECT_LE(
                distance(control, refined->getVertexPosition(static_cast<unsigned>(c.vertex))),
                tolerance);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Meshes, NonManifoldVertex, ::testing::ValuesIn(sharedVertices()),
                         [](const ::testing::TestParamInfo<SharedVertex>& param) {
                             return param.param.name;
                         });

}  // namespace
}  // namespace qelsubd::test
