// evaluateCurvature: flat and quadric surfaces, the face's own directions in
// every frame, and its failures.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "support/EvalMeshes.h"
#include "support/EvalOutput.h"
#include "support/Internal.h"

namespace qelsubd::test {
namespace {

using UV = std::array<double, 2>;

TEST(Curvature, APlaneIsFlatEverywhere) {
    // A flat fan exercises interior and boundary eigen-patches, the grid
    // whole-face records of every rotation.
    const MeshData meshes[] = {fanMesh(5, 2, true, false), fanMesh(4, 2, false, false),
                               gridMesh(3, 3)};
    for (const MeshData& data : meshes) {
        auto mesh = buildMesh(data);
        for (int face = 0; face < data.numFaces(); ++face) {
            for (const UV& uv : std::vector<UV>{{0.1, 0.2}, {0.7, 0.3}, {0.6, 0.9}, {0.2, 0.55}}) {
                double ku = 1, kv = 1;
                ASSERT_TRUE(mesh->evaluateCurvature(face, uv[0], uv[1], &ku, &kv));
                // Second derivatives in the plane, dotted with its normal:
                // float rounding of unit-sized points.
                EXPECT_NEAR(ku, 0.0, 1e-4) << "face " << face;
                EXPECT_NEAR(kv, 0.0, 1e-4) << "face " << face;
            }
        }
    }
}

TEST(Curvature, AQuadricFollowsTheShapeOperator) {
    // Control heights a (x^2 - 1/3) + b (y^2 - 1/3) make the cubic B-spline
    // limit exactly z = a x^2 + b y^2.
    const double a = 0.3;
    const double b = -0.2;
    MeshData data = gridMesh(6, 6);
    for (int i = 0; i < data.numVertices(); ++i) {
        const double x = data.positions[3 * i] - 3.0;
        const double y = data.positions[3 * i + 1] - 3.0;
        data.positions[3 * i + 2] =
            static_cast<float>(a * (x * x - 1.0 / 3.0) + b * (y * y - 1.0 / 3.0));
    }
    auto mesh = buildMesh(data);
    for (int face : {14, 15, 21, 22, 28}) {
        for (const UV& uv : std::vector<UV>{{0.5, 0.5}, {0.2, 0.7}}) {
            const double x = face % 6 + uv[0] - 3.0;
            const double y = face / 6 + uv[1] - 3.0;
            // Pu = (1, 0, 2ax), Pv = (0, 1, 2by), Puu = (0, 0, 2a), Pvv = (0, 0, 2b).
            const double E = 1 + 4 * a * a * x * x;
            const double F = 4 * a * b * x * y;
            const double G = 1 + 4 * b * b * y * y;
            const double w = std::sqrt(1 + 4 * a * a * x * x + 4 * b * b * y * y);
            const double L = 2 * a / w;
            const double N = 2 * b / w;
            const double D = E * G - F * F;
            double ku = 0, kv = 0;
            ASSERT_TRUE(mesh->evaluateCurvature(face, uv[0], uv[1], &ku, &kv));
            // Float derivatives of heights of about 3: relative 1e-5.
            EXPECT_NEAR(ku, G * L / D, 1e-4) << "face " << face;
            EXPECT_NEAR(kv, E * N / D, 1e-4) << "face " << face;
        }
    }
}

// z = c r^2 on a fan keeps every mirror of the fan: the mirror that swaps
// two spokes exchanges u and v of the faces it maps onto each other.
MeshData paraboloidFan(int sectors, bool closed) {
    MeshData data = fanMesh(sectors, 2, closed, false);
    for (int i = 0; i < data.numVertices(); ++i) {
        const float x = data.positions[3 * i];
        const float y = data.positions[3 * i + 1];
        data.positions[3 * i + 2] = 0.15f * (x * x + y * y);
    }
    return data;
}

TEST(Curvature, BelongsToTheFacesOwnDirectionsInEveryFrame) {
    struct Pair {
        const char* name;
        MeshData mesh;
        int face;
        int mirror;  // the face the mirror maps `face` onto, u and v exchanged
    };
    // Sector i's face at the centre is face i * 4 (m = 2); the fan of three
    // boundary sectors is mirrored onto itself across its middle sector, the
    // closed fan across the middle of each sector.
    const Pair pairs[] = {
        {"interior valence 5", paraboloidFan(5, true), 0, 0},
        {"interior valence 5, outer face", paraboloidFan(5, true), 4 + 3, 4 + 3},
        {"boundary valence 4, transposed record", paraboloidFan(3, false), 0, 8},
        {"boundary valence 4, middle face", paraboloidFan(3, false), 4, 4},
    };
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(pair.name);
        auto mesh = buildMesh(pair.mesh);
        for (const UV& uv :
             std::vector<UV>{{0.1, 0.3}, {0.7, 0.2}, {0.9, 0.6}, {0.3, 0.8}, {0.4, 0.45}}) {
            double ku = 0, kv = 0, mirroredU = 0, mirroredV = 0;
            ASSERT_TRUE(mesh->evaluateCurvature(pair.face, uv[0], uv[1], &ku, &kv));
            ASSERT_TRUE(mesh->evaluateCurvature(pair.mirror, uv[1], uv[0], &mirroredU, &mirroredV));
            // Rounding of float patches of unit size; the two directions differ
            // by far more wherever the face is not umbilic.
            EXPECT_NEAR(ku, mirroredV, 1e-4) << uv[0] << ", " << uv[1];
            EXPECT_NEAR(kv, mirroredU, 1e-4) << uv[0] << ", " << uv[1];
        }
    }
}

TEST(Curvature, FailuresLeaveTheOutputsAlone) {
    auto mesh = buildMesh(triangleAndQuadMesh());
    double ku = 7, kv = 7;
    std::string printed =
        printedBy([&] { EXPECT_FALSE(mesh->evaluateCurvature(0, 0.5, 0.5, &ku, &kv)); });
    EXPECT_EQ(printed, "Subd::eval(0, 0.500000, 0.500000) called on a non-quad with 3 verts\n");
    printed = printedBy([&] { EXPECT_FALSE(mesh->evaluateCurvature(2, 0.5, 0.5, &ku, &kv)); });
    EXPECT_EQ(printed, "Subd::eval() called with faceId 2 >= upper bound of 2\n");
    EXPECT_FALSE(
        mesh->evaluateCurvature(1, std::numeric_limits<double>::infinity(), 0.5, &ku, &kv));
    EXPECT_EQ(ku, 7.0);
    EXPECT_EQ(kv, 7.0);

    // Every control point of a regular face in one place: no tangent plane.
    MeshData collapsed = gridMesh(3, 3);
    for (float& c : collapsed.positions) c = 1.0f;
    auto point = buildMesh(collapsed);
    EXPECT_FALSE(point->evaluateCurvature(4, 0.5, 0.5, &ku, &kv));
    EXPECT_EQ(ku, 7.0);
}

}  // namespace
}  // namespace qelsubd::test
