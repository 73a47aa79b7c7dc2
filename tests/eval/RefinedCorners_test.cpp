// Faces at vertices beyond the eigenstructures evaluate on a local
// refinement towards the vertex: against copies refined first, at the
// vertex against its limit position, and across the sub-faces of the
// levels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "support/EvalMeshes.h"
#include "support/GatherMeshes.h"
#include "support/MessageCapture.h"
#include "support/NearCorner.h"
#include "support/OracleChecks.h"

namespace qelsubd::test {
namespace {

enum class Crease { None, Corner, Dart };

struct WideCorner {
    std::string name;
    MeshData mesh;
    // Vertex 0 infinitely sharp (a corner that stays put), or one
    // infinitely sharp edge ending there (a dart).
    Crease crease = Crease::None;
};

std::vector<WideCorner> wideCorners() {
    MeshData interior = fanMesh(1000, 1, true, false);
    MeshData boundary = fanMesh(999, 1, false, false);  // boundary valence 1000
    bendAndJitter(interior, 0.08f);
    bendAndJitter(boundary, 0.08f);
    return {{"Interior1000", interior, Crease::None},
            {"Boundary1000", boundary, Crease::None},
            {"SharpCorner200", starMesh(200, 1, true).data, Crease::Corner},
            {"Dart200", starMesh(200, 1, true).data, Crease::Dart}};
}

double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The spoke after vertex 0 in the first face that has it: a dart's sharp
// edge runs there.
int sharpSpoke(const MeshData& mesh) {
    const std::vector<int>& corners = mesh.faceVertexIndices;
    const size_t at = std::find(corners.begin(), corners.end(), 0) - corners.begin();
    const size_t first = at - at % 4;
    return corners[first + (at - first + 1) % 4];
}

std::unique_ptr<QelSubd> build(const WideCorner& c, int level = 0) {
    auto mesh = buildMesh(c.mesh, true);
    const float sharpness = 10.0f;
    if (c.crease == Crease::Corner) {
        const int vertex = 0;
        EXPECT_TRUE(mesh->setVertexSharpness(1, &vertex, &sharpness));
    } else if (c.crease == Crease::Dart) {
        const int spoke[2] = {0, sharpSpoke(c.mesh)};
        EXPECT_TRUE(mesh->setEdgeSharpness(1, spoke, &sharpness));
    }
    if (level > 0) {
        mesh->setIsUVBndHard(false);
        mesh->subdivide(level);
    }
    return mesh;
}

// Faces of the base mesh at vertex 0, with its corner there.
std::vector<std::pair<int, int>> facesAtVertex(QelSubd& mesh, int count) {
    std::vector<std::pair<int, int>> faces;
    for (int f = 0; f < mesh.getNumFaces(false) && int(faces.size()) < count; ++f) {
        const int c = cornerAt(mesh, f, 0);
        if (c >= 0) faces.push_back({f, c});
    }
    return faces;
}

Vec evaluated(QelSubd& mesh, int face, double u, double v, Vec* du = nullptr, Vec* dv = nullptr) {
    Vec p{}, pu{}, pv{};
    EXPECT_TRUE(mesh.evaluatePosition(face, u, v, p.data(), pu.data(), pv.data()))
        << face << " at " << u << ", " << v;
    if (du) *du = pu;
    if (dv) *dv = pv;
    return p;
}

class RefinedCorners : public ::testing::TestWithParam<WideCorner> {};

// Every face has the vertex: prepare stores what it can, and counts none
// as complete, since the deeper levels come as points ask for them.
TEST_P(RefinedCorners, EvaluatesWithoutMessages) {
    MessageCapture capture;
    auto mesh = build(GetParam());
    EXPECT_EQ(mesh->prepare(), 0);
    EXPECT_EQ(mesh->getFaceEvaluation(0), QelSubd::FaceEvaluation::Evaluates);
    for (const auto& [face, corner] : facesAtVertex(*mesh, 8))
        for (double d : {0.7, 0.3, 1e-3, 1e-9, 0.0}) {
            double u, v;
            nearCorner(corner, d, 0.5 * d, u, v);
            evaluated(*mesh, face, u, v);
        }
    EXPECT_TRUE(capture.messages.empty()) << capture.messages[0];
}

// The random points of the oracle, and the refined copy's vertices, which
// the original evaluates at (1e-6, 1e-6) beside the wide vertex.
TEST_P(RefinedCorners, RefinedCopiesShowTheSameSurface) {
    const WideCorner& c = GetParam();
    const double size = meshSize(c.mesh);
    auto original = build(c);
    for (int level = 1; level <= 2; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        auto refined = build(c, level);
        const OracleResult vertices = compareVertexLimits(*original, *refined, level);
        EXPECT_EQ(vertices.failed, 0);
        EXPECT_GT(vertices.compared, 0);
        EXPECT_LE(vertices.worst, 1e-6 * size) << vertices.where;
        EXPECT_LE(vertices.worstAtExtraordinary, 1e-5 * size) << vertices.whereExtraordinary;
        const OracleResult cage = compareCagePositions(*original, *refined, level, 200, 5u, 0.1);
        EXPECT_EQ(cage.failed, 0);
        EXPECT_LE(cage.worst, 1e-6 * size) << cage.where;
    }
}

// Points on the way into the corner, one or more per level, against a copy
// refined twice, whose own levels at the vertex start two steps later;
// texture coordinates too beside no crease, the vertex included.
TEST_P(RefinedCorners, DeepPointsMatchTheRefinedCopy) {
    const WideCorner& c = GetParam();
    const double size = meshSize(c.mesh);
    auto original = build(c);
    auto refined = build(c, 2);
    refined->setIsCageFaceEvaluation(true);
    for (const auto& [face, corner] : facesAtVertex(*original, 3))
        for (int depth = 1; depth <= 47; depth += 2) {
            SCOPED_TRACE(testing::Message() << "face " << face << " depth " << depth);
            const double d = depth < 47 ? std::ldexp(0.7, -depth) : 0.0;
            double u, v;
            nearCorner(corner, d, 0.4 * d, u, v);
            EXPECT_LE(
                length(minus(evaluated(*original, face, u, v), evaluated(*refined, face, u, v))),
                1e-5 * size);
            if (c.crease != Crease::None) continue;
            double s0, t0, s1, t1;
            ASSERT_TRUE(original->evaluateUV(face, u, v, &s0, &t0));
            ASSERT_TRUE(refined->evaluateUV(face, u, v, &s1, &t1));
            EXPECT_NEAR(s0, s1, 1e-6);
            EXPECT_NEAR(t0, t1, 1e-6);
        }
}

// At the vertex: its limit position, and finite derivatives along the
// face's edges there that point the way the surface leaves it. At a dart
// getLimitPosition takes the smooth mask, which the sharp edge moves the
// refined limit away from (by 4e-5 of the size here): only near it. Along
// a dart's sharp edge the surface keeps turning at every scale that
// floats resolve (0.6 rad between 1e-6 and 1e-8 here): not compared.
TEST_P(RefinedCorners, CornerIsTheLimitPosition) {
    const WideCorner& c = GetParam();
    const double size = meshSize(c.mesh);
    auto mesh = build(c);
    const float* limit = mesh->getLimitPosition(0);
    ASSERT_NE(limit, nullptr);
    const Vec want{limit[0], limit[1], limit[2]};
    const float* vertex = mesh->getVertexPosition(0);
    for (const auto& [face, corner] : facesAtVertex(*mesh, 6)) {
        SCOPED_TRACE(testing::Message() << "face " << face);
        double u, v;
        nearCorner(corner, 0.0, 0.0, u, v);
        Vec du, dv;
        const Vec p = evaluated(*mesh, face, u, v, &du, &dv);
        EXPECT_LE(length(minus(p, want)), (c.crease == Crease::Dart ? 3e-5 : 1e-6) * size);
        if (c.crease == Crease::Corner) {
            EXPECT_LE(length(minus(p, {vertex[0], vertex[1], vertex[2]})), 1e-6 * size);
        }
        ASSERT_GT(length(du), 0.0);
        ASSERT_GT(length(dv), 0.0);
        EXPECT_TRUE(std::isfinite(length(du)) && std::isfinite(length(dv)));
        // Along each edge the surface leaves the vertex towards the points
        // on that edge: the derivative along edge c is +-Pu or +-Pv.
        for (int edge : {corner, (corner + 3) % 4}) {
            const int far =
                c.mesh.faceVertexIndices[4 * face + (edge == corner ? corner + 1 : edge) % 4];
            if (c.crease == Crease::Dart && far == sharpSpoke(c.mesh)) continue;
            double nu, nv;
            nearCorner(corner, edge == corner ? 1e-4 : 0.0, edge == corner ? 0.0 : 1e-4, nu, nv);
            const Vec along = minus(evaluated(*mesh, face, nu, nv), p);
            const Vec& d = edge % 2 == 0 ? du : dv;
            // Edge c-1 is walked from corner c, against its own direction.
            const double sign = (edge < 2 ? 1.0 : -1.0) * (edge == corner ? 1.0 : -1.0);
            const Vec outwards{sign * d[0], sign * d[1], sign * d[2]};
            EXPECT_LT(std::acos(dot(outwards, along) / (length(outwards) * length(along))), 0.3)
                << "edge " << edge;
        }
    }
}

// Either side of each level's border, and of the last sub-face's, the
// points agree.
TEST_P(RefinedCorners, SubFacesMeetAcrossTheLevels) {
    const WideCorner& c = GetParam();
    const double size = meshSize(c.mesh);
    auto mesh = build(c);
    const auto [face, corner] = facesAtVertex(*mesh, 1)[0];
    for (int k = 1; k <= 40; ++k) {
        SCOPED_TRACE(testing::Message() << "level " << k);
        const double border = std::ldexp(1.0, -k - 1);
        for (double along : {0.3, 0.9}) {
            double u0, v0, u1, v1;
            nearCorner(corner, border * (1 - 1e-9), along * border, u0, v0);
            nearCorner(corner, border * (1 + 1e-9), along * border, u1, v1);
            EXPECT_LE(length(minus(evaluated(*mesh, face, u0, v0), evaluated(*mesh, face, u1, v1))),
                      1e-7 * size);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(, RefinedCorners, ::testing::ValuesIn(wideCorners()),
                         [](const ::testing::TestParamInfo<WideCorner>& param) {
                             return param.param.name;
                         });

}  // namespace
}  // namespace qelsubd::test
