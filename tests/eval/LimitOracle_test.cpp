// The limit surface is the same before and after refinement: evaluation of
// the original mesh against the limit positions and the cage-face
// evaluation of copies subdivided to levels 1 to 3.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "support/EvalMeshes.h"
#include "support/OracleChecks.h"
#include "support/ValenceTwoMeshes.h"

namespace qelsubd::test {
namespace {

struct OracleCase {
    std::string name;
    MeshData mesh;
    // Texture seams and boundaries that form no texture-space corner: only
    // then does refinement reproduce the texture-coordinate limit.
    bool compareUV;
};

MeshData bentFan(int sectors, bool closed) {
    MeshData mesh = fanMesh(sectors, 2, closed, true);  // every spoke a texture seam
    bendAndJitter(mesh, 0.08f);
    return mesh;
}

std::vector<OracleCase> oracleCases() {
    std::vector<OracleCase> cases;
    // Valences beyond the tables (interior 50, boundary 20) are computed.
    for (int valence : {3, 5, 6, 8, 12, 20, 32, 50, 64, 100})
        cases.push_back(
            {"InteriorValence" + std::to_string(valence), bentFan(valence, true), false});
    for (int valence : {2, 3, 4, 5, 6, 7, 8, 21, 32, 64})
        cases.push_back(
            {"BoundaryValence" + std::to_string(valence), bentFan(valence - 1, false), false});
    for (int n : {3, 5, 8})
        cases.push_back({"PrismWithSeam" + std::to_string(n), prismMesh(n, true), true});
    cases.push_back({"TorusWithSeam", seamTorus(8, 6), true});
    // Interior vertices of valence 2; texture coordinates where no boundary
    // makes texture-space corners.
    for (ValenceTwoMesh& m : valenceTwoMeshes())
        cases.push_back({m.name, std::move(m.mesh), m.closed});
    return cases;
}

void PrintTo(const OracleCase& c, std::ostream* out) { *out << c.name; }

class LimitOracle : public ::testing::TestWithParam<OracleCase> {};

// Single-precision control points (of both meshes, refined in single
// precision) under double sums: a few float roundings relative to the size
// (below 2e-7 on these meshes).
constexpr double kRelativeTolerance = 1e-6;
// Derivatives are one order of rounding coarser (they multiply the same sums
// by up to 2^(n'+1)); weighting them by 0.1 keeps one tolerance.
constexpr double kDerivativeWeight = 0.1;
// An extraordinary vertex evaluates to its limit point, c_0, as closely as
// any other point.
constexpr double kRelativeToleranceAtExtraordinary = kRelativeTolerance;
constexpr int kSamples = 300;

TEST_P(LimitOracle, RefinedCopiesShowTheSameSurface) {
    const OracleCase& c = GetParam();
    const double tolerance = kRelativeTolerance * meshSize(c.mesh);
    auto original = buildMesh(c.mesh, true);
    for (int level = 1; level <= 3; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        auto refined = buildMesh(c.mesh, true);
        refined->setIsUVBndHard(false);  // evaluation always uses the smooth rules
        refined->subdivide(level);

        const OracleResult vertices = compareVertexLimits(*original, *refined, level);
        EXPECT_EQ(vertices.failed, 0);
        EXPECT_GT(vertices.compared, 0);
        EXPECT_LE(vertices.worst, tolerance) << "limit position of " << vertices.where;
        EXPECT_LE(vertices.worstAtExtraordinary,
                  kRelativeToleranceAtExtraordinary * meshSize(c.mesh))
            << "limit position of " << vertices.whereExtraordinary;

        const OracleResult cage = compareCagePositions(*original, *refined, level, kSamples,
                                                       101u + level, kDerivativeWeight);
        EXPECT_EQ(cage.failed, 0);
        EXPECT_LE(cage.worst, tolerance) << "cage evaluation at " << cage.where;

        if (c.compareUV) {
            const OracleResult uv = compareCageUVs(*original, *refined, kSamples, 202u + level);
            EXPECT_EQ(uv.failed, 0);
            // Texture coordinates are of size 1.
            EXPECT_LE(uv.worst, kRelativeTolerance) << "texture coordinate at " << uv.where;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Meshes, LimitOracle, ::testing::ValuesIn(oracleCases()),
                         [](const ::testing::TestParamInfo<OracleCase>& param) {
                             return param.param.name;
                         });

}  // namespace
}  // namespace qelsubd::test
