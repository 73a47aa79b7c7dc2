// Curvature next to extraordinary vertices against the refinement identity:
// the same point of a base face evaluated on a copy subdivided twice,
// where it lies four times farther from the vertex in its cell.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "support/EvalMeshes.h"
#include "support/Internal.h"
#include "support/NearCorner.h"
#include "support/RefineMeshes.h"

namespace qelsubd::test {
namespace {

struct CurvatureCase {
    std::string name;
    MeshData mesh;
    int valence;  // the vertices looked at
    bool boundary;
};

void PrintTo(const CurvatureCase& c, std::ostream* out) { *out << c.name; }

MeshData oneFaceCorner() {
    MeshData mesh = fanMesh(1, 2, false, false);
    bendAndJitter(mesh, 0.08f);
    return mesh;
}

std::vector<CurvatureCase> curvatureCases() {
    return {
        // Triangles refined once: a valence-3 vertex at every triangle.
        {"Icosahedron", icosahedronQuadMesh(), 3, false},
        {"SkewedCube", skewedCubeMesh(), 3, false},
        {"OneFaceCorner", oneFaceCorner(), 2, true},
    };
}

// Twice, not more: the reference's control points are single precision,
// and their rounding against cells that halve each time grows about
// fivefold per step (measured on the icosahedron: 1e-5, 9e-5, 5e-4 and
// 3e-3 of the curvature after one to four steps).
constexpr int kReferenceLevels = 2;
constexpr double kRelativeTolerance = 1e-3;

class CurvatureNearVertices : public ::testing::TestWithParam<CurvatureCase> {};

TEST_P(CurvatureNearVertices, AgreesWithTheRefinedMesh) {
    const CurvatureCase& c = GetParam();
    auto mesh = buildMesh(c.mesh, true);
    auto refined = buildMesh(c.mesh, true);
    refined->subdivide(kReferenceLevels);
    refined->setIsCageFaceEvaluation(true);
    QelSubdImpl& impl = implOf(*mesh);
    impl.ensureTopology();
    int compared = 0;
    for (int f = 0; f < mesh->getNumFaces(false); ++f) {
        for (int corner = 0; corner < 4; ++corner) {
            const int vertex = mesh->getFaceVertexIndices(f)[corner];
            const VertexInfo& info = impl.topology.vertexInfos[static_cast<std::size_t>(vertex)];
            if (info.valence != c.valence || bool(info.isBoundary) != c.boundary) continue;
            for (double d : {1e-3, 1e-4, 1e-5, 1e-6}) {
                for (const auto& [a, b] : {std::pair{d, 0.6 * d}, std::pair{0.3 * d, d}}) {
                    double u, v, ku, kv, wantU, wantV;
                    nearCorner(corner, a, b, u, v);
                    SCOPED_TRACE(testing::Message()
                                 << "face " << f << " (" << u << ", " << v << ")");
                    ASSERT_TRUE(refined->evaluateCurvature(f, u, v, &wantU, &wantV));
                    ASSERT_TRUE(mesh->evaluateCurvature(f, u, v, &ku, &kv));
                    const double scale = std::max(std::abs(wantU), std::abs(wantV));
                    EXPECT_LE(std::abs(ku - wantU), kRelativeTolerance * scale);
                    EXPECT_LE(std::abs(kv - wantV), kRelativeTolerance * scale);
                    ++compared;
                }
            }
        }
    }
    EXPECT_GT(compared, 0);
}

INSTANTIATE_TEST_SUITE_P(Meshes, CurvatureNearVertices, ::testing::ValuesIn(curvatureCases()),
                         [](const ::testing::TestParamInfo<CurvatureCase>& param) {
                             return param.param.name;
                         });

// A fan whose points all coincide has no tangent plane anywhere, at the
// vertex neither: the coefficients less the origin are exactly 0.
TEST(CurvatureNearVertices, CollapsedFanHasNoTangentPlane) {
    for (bool closed : {true, false}) {
        MeshData mesh = fanMesh(5, 2, closed, false);
        for (float& p : mesh.positions) p = 3.0f;
        auto collapsed = buildMesh(mesh);
        for (const auto& [u, v] : {std::pair{0.0, 0.0}, {1e-7, 0.0}, {0.01, 0.02}, {0.4, 0.3}}) {
            double ku = 7, kv = 7;
            EXPECT_FALSE(collapsed->evaluateCurvature(0, u, v, &ku, &kv)) << u << ", " << v;
            EXPECT_EQ(ku, 7.0);
            EXPECT_EQ(kv, 7.0);
        }
    }
}

}  // namespace
}  // namespace qelsubd::test
