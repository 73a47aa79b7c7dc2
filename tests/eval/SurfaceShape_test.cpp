// The second-order outputs of evaluateMany: normals, second derivatives and
// principal curvatures. They agree with the first-order outputs, with
// finite differences of the limit surface and with a cylinder's exact
// cross-section, and fail where the surface has no tangent plane.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/EvalMeshes.h"
#include "support/GatherMeshes.h"
#include "support/SharpEdges.h"
#include "support/TestMeshes.h"
#include "support/ValenceTwoMeshes.h"

namespace qelsubd::test {
namespace {

using V3 = std::array<double, 3>;

double dot3(const V3& a, const V3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
V3 cross3(const V3& a, const V3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
V3 unit(const V3& a) {
    const double l = std::sqrt(dot3(a, a));
    return {a[0] / l, a[1] / l, a[2] / l};
}

// Every output of the new call for a list of points.
struct Shape {
    int n = 0;
    std::vector<double> P, du, dv, normal, uu, uv, vv, k, principal, dirs, mean, gaussian;
    std::unique_ptr<bool[]> ok;
    int succeeded = 0;

    V3 at(const std::vector<double>& a, int i, int stride = 3, int offset = 0) const {
        return {a[stride * i + offset], a[stride * i + offset + 1], a[stride * i + offset + 2]};
    }
};

// Outputs start at 9, so that any left unwritten shows.
Shape evaluateShape(QelSubd& mesh, const std::vector<int>& faces, const std::vector<double>& u,
                    const std::vector<double>& v) {
    Shape s;
    s.n = static_cast<int>(faces.size());
    const std::size_t n = faces.size();
    for (auto* a : {&s.P, &s.du, &s.dv, &s.normal, &s.uu, &s.uv, &s.vv}) a->assign(3 * n, 9);
    for (auto* a : {&s.k, &s.principal}) a->assign(2 * n, 9);
    s.dirs.assign(6 * n, 9);
    s.mean.assign(n, 9);
    s.gaussian.assign(n, 9);
    s.ok.reset(new bool[n]);
    QelSubd::BatchOutputs out;
    out.positions = s.P.data();
    out.dPdu = s.du.data();
    out.dPdv = s.dv.data();
    out.normals = s.normal.data();
    out.Puu = s.uu.data();
    out.Puv = s.uv.data();
    out.Pvv = s.vv.data();
    out.curvatures = s.k.data();
    out.principalCurvatures = s.principal.data();
    out.principalDirections = s.dirs.data();
    out.meanCurvatures = s.mean.data();
    out.gaussianCurvatures = s.gaussian.data();
    out.ok = s.ok.get();
    s.succeeded = mesh.evaluateMany(s.n, faces.data(), u.data(), v.data(), out);
    return s;
}

// Central differences of the first derivatives, which are exact, and the
// principal curvatures from the fundamental forms by H +- sqrt(H^2 - K).
struct Reference {
    V3 Puu, Puv, Pvv;
    double k1, k2;
};

Reference finiteDifferences(QelSubd& mesh, int face, double u, double v, double h) {
    auto derivatives = [&](double a, double b, V3& du, V3& dv) {
        V3 P;
        EXPECT_TRUE(mesh.evaluatePosition(face, a, b, P.data(), du.data(), dv.data()));
    };
    V3 du0, dv0, uA, uB, vA, vB, wA, wB, zA, zB;
    derivatives(u, v, du0, dv0);
    derivatives(u + h, v, uA, vA);
    derivatives(u - h, v, uB, vB);
    derivatives(u, v + h, wA, zA);
    derivatives(u, v - h, wB, zB);
    Reference r;
    for (int d = 0; d < 3; ++d) {
        r.Puu[d] = (uA[d] - uB[d]) / (2 * h);
        r.Pvv[d] = (zA[d] - zB[d]) / (2 * h);
        r.Puv[d] = 0.5 * ((vA[d] - vB[d]) + (wA[d] - wB[d])) / (2 * h);
    }
    const V3 n = unit(cross3(du0, dv0));
    const double E = dot3(du0, du0), F = dot3(du0, dv0), G = dot3(dv0, dv0);
    const double L = dot3(r.Puu, n), M = dot3(r.Puv, n), N = dot3(r.Pvv, n);
    const double D = E * G - F * F;
    const double H = (E * N - 2 * F * M + G * L) / (2 * D);
    const double K = (L * N - M * M) / D;
    const double root = std::sqrt(std::max(0.0, H * H - K));
    r.k1 = H + root;
    r.k2 = H - root;
    return r;
}

struct Case {
    std::string name;
    std::function<std::unique_ptr<QelSubd>()> build;
    std::vector<int> faces;
};

std::vector<Case> cases() {
    const MeshData closedFan = fanMesh(5, 2, true, false);
    const MeshData openFan = fanMesh(4, 2, false, false);
    const MeshData prism = prismMesh(6, false);
    const MeshData torus = seamTorus(6, 5);
    auto creased = [](float sharpness) {
        return [sharpness] {
            auto mesh = buildMesh(bumpyGrid(6, 6));
            const std::vector<int> line = gridChain({{3, 0}, {3, 6}});
            const std::vector<float> s(line.size() / 2, sharpness);
            EXPECT_TRUE(mesh->setEdgeSharpness(static_cast<int>(s.size()), line.data(), s.data()));
            return mesh;
        };
    };
    return {
        {"closed fan of five", [closedFan] { return buildMesh(closedFan); }, {0, 3, 7, 12}},
        {"open fan", [openFan] { return buildMesh(openFan); }, {0, 5, 9, 14}},
        {"closed prism", [prism] { return buildMesh(prism); }, {0, 4, 11, 20, 29}},
        {"torus", [torus] { return buildMesh(torus); }, {0, 8, 17, 29}},
        // Faces beside the crease (x = 3): sub-faces of local refinement,
        // and the cut mesh's boundary.
        {"semi-sharp crease", creased(2.0f), {14, 15, 20, 21}},
        {"sharp crease", creased(10.0f), {14, 15, 20, 21}},
    };
}

// Inside level-1 sub-patches of every quadrant, away from their borders,
// so that the differences see one polynomial; then corners and edges.
const double kInside[][2] = {{0.35, 0.4}, {0.7, 0.3}, {0.62, 0.88}, {0.3, 0.6}};
const double kEdges[][2] = {{0.0, 0.0}, {0.5, 0.0}, {1.0, 0.37}, {0.5, 0.5}, {0.21, 1.0}};

TEST(SurfaceShape, AgreesWithTheFirstOrderOutputsAndFiniteDifferences) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        auto mesh = c.build();
        std::vector<int> faces;
        std::vector<double> us, vs;
        std::vector<bool> inside;
        for (int f : c.faces) {
            for (const auto& p : kInside)
                faces.push_back(f), us.push_back(p[0]), vs.push_back(p[1]);
            for (const auto& p : kEdges) faces.push_back(f), us.push_back(p[0]), vs.push_back(p[1]);
            inside.insert(inside.end(), 4, true);
            inside.insert(inside.end(), 5, false);
        }
        const Shape s = evaluateShape(*mesh, faces, us, vs);
        EXPECT_EQ(s.succeeded, s.n);
        for (int i = 0; i < s.n; ++i) {
            SCOPED_TRACE("face " + std::to_string(faces[i]) + " at " + std::to_string(us[i]) +
                         ", " + std::to_string(vs[i]));
            ASSERT_TRUE(s.ok[i]);
            // The outputs the old calls have, bit for bit.
            V3 P, du, dv;
            double ku = 0, kv = 0;
            ASSERT_TRUE(
                mesh->evaluatePosition(faces[i], us[i], vs[i], P.data(), du.data(), dv.data()));
            ASSERT_TRUE(mesh->evaluateCurvature(faces[i], us[i], vs[i], &ku, &kv));
            EXPECT_EQ(s.at(s.P, i), P);
            EXPECT_EQ(s.at(s.du, i), du);
            EXPECT_EQ(s.at(s.dv, i), dv);
            EXPECT_EQ(s.k[2 * i], ku);
            EXPECT_EQ(s.k[2 * i + 1], kv);
            // The normal is the derivatives' to the last bits.
            const V3 n = s.at(s.normal, i);
            const V3 want = unit(cross3(du, dv));
            for (int d = 0; d < 3; ++d) EXPECT_NEAR(n[d], want[d], 4e-16);
            // The shape operator's invariants, and a right-handed frame.
            const double k1 = s.principal[2 * i];
            const double k2 = s.principal[2 * i + 1];
            const double size = std::max(1.0, std::abs(k1) + std::abs(k2));
            EXPECT_GE(k1, k2);
            EXPECT_NEAR(s.mean[i], 0.5 * (k1 + k2), 1e-13 * size);
            // At an extraordinary vertex the derivatives are those of a point
            // some levels in, tiny, where the two formulae round apart by up
            // to 4e-10.
            EXPECT_NEAR(s.mean[i], 0.5 * (ku + kv), 1e-8 * size);
            EXPECT_NEAR(s.gaussian[i], k1 * k2, 1e-13 * size * size);
            const V3 d1 = s.at(s.dirs, i, 6, 0);
            const V3 d2 = s.at(s.dirs, i, 6, 3);
            const V3 frame = cross3(d1, d2);
            // Their plane is the curvature's, the normal the derivatives': beside
            // extraordinary vertices 3e-8 apart (single-precision nets).
            for (int d = 0; d < 3; ++d) EXPECT_NEAR(frame[d], n[d], 1e-6);
            EXPECT_NEAR(dot3(d1, d1), 1.0, 1e-14);
            EXPECT_NEAR(dot3(d2, d2), 1.0, 1e-14);
            if (!inside[i]) continue;
            // Differences over h = 1e-3: truncation h^2 / 6 of the third
            // derivatives, below 1e-6 here; the first derivatives come from
            // single-precision sub-patch nets near extraordinary vertices,
            // the second ones from the eigenbasis in double: 1e-7 of the
            // coordinates apart. Measured at most 4.4e-7 of the magnitudes
            // (1.9e-7 in the curvatures).
            const Reference r = finiteDifferences(*mesh, faces[i], us[i], vs[i], 1e-3);
            const V3 uu = s.at(s.uu, i), uv = s.at(s.uv, i), vv = s.at(s.vv, i);
            const double scale =
                std::max({1.0, std::sqrt(dot3(r.Puu, r.Puu)), std::sqrt(dot3(r.Pvv, r.Pvv))});
            for (int d = 0; d < 3; ++d) {
                EXPECT_NEAR(uu[d], r.Puu[d], 5e-6 * scale);
                EXPECT_NEAR(uv[d], r.Puv[d], 5e-6 * scale);
                EXPECT_NEAR(vv[d], r.Pvv[d], 5e-6 * scale);
            }
            EXPECT_NEAR(k1, r.k1, 5e-6 * size);
            EXPECT_NEAR(k2, r.k2, 5e-6 * size);
        }
    }
}

// An open ring of n quads around the z axis, `rows` high: in the rows away
// from its ends every face's net is that of the ring's curve swept along a
// line, so the limit surface is the uniform cubic B-spline of the ring,
// swept. Its curvature is that of the curve, evaluated here from the
// control polygon itself, and none along the axis.
MeshData ringMesh(int n, int rows, double radius, double height) {
    MeshData mesh;
    for (int j = 0; j <= rows; ++j)
        for (int i = 0; i < n; ++i) {
            const double a = 2 * M_PI * i / n;
            mesh.positions.push_back(static_cast<float>(radius * std::cos(a)));
            mesh.positions.push_back(static_cast<float>(radius * std::sin(a)));
            mesh.positions.push_back(static_cast<float>(height * j));
        }
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < n; ++i) {
            mesh.faceVertexCounts.push_back(4);
            for (int c :
                 {j * n + i, j * n + (i + 1) % n, (j + 1) * n + (i + 1) % n, (j + 1) * n + i})
                mesh.faceVertexIndices.push_back(c);
        }
    return mesh;
}

// Curvature of the ring's B-spline at u of the span from control point i
// to i + 1, from the float control points the mesh holds.
double ringCurvature(const MeshData& mesh, int n, int i, double u) {
    const double d1[4] = {-0.5 * (1 - u) * (1 - u), 0.5 * (3 * u * u - 4 * u),
                          0.5 * (-3 * u * u + 2 * u + 1), 0.5 * u * u};
    const double d2[4] = {1 - u, 3 * u - 2, 1 - 3 * u, u};
    V3 p1{}, p2{};
    for (int k = 0; k < 4; ++k) {
        const int c = ((i - 1 + k) % n + n) % n;
        for (int d = 0; d < 2; ++d) {
            p1[d] += d1[k] * mesh.positions[3 * c + d];
            p2[d] += d2[k] * mesh.positions[3 * c + d];
        }
    }
    const double speed = std::sqrt(dot3(p1, p1));
    return std::abs(cross3(p1, p2)[2]) / (speed * speed * speed);
}

TEST(SurfaceShape, ACylinderBendsLikeItsCrossSectionOnly) {
    const int rows = 6;
    for (int n : {5, 8, 16}) {
        SCOPED_TRACE("ring of " + std::to_string(n));
        const MeshData ring = ringMesh(n, rows, 2.0, 0.7);
        auto mesh = buildMesh(ring);
        std::vector<int> faces;
        std::vector<double> us, vs;
        for (int row : {2, 3})
            for (int i : {0, 1, n - 1})
                for (double u : {0.0, 0.25, 0.5, 0.8})
                    for (double v : {0.3, 0.5}) {
                        faces.push_back(row * n + i);
                        us.push_back(u);
                        vs.push_back(v);
                    }
        const Shape s = evaluateShape(*mesh, faces, us, vs);
        ASSERT_EQ(s.succeeded, s.n);
        for (int k = 0; k < s.n; ++k) {
            const double want = ringCurvature(ring, n, faces[k] % n, us[k]);
            // The faces' normals point outwards, away from the bending:
            // k1 is the axis's 0, k2 the curve's. Float control points of
            // size 2: 1e-6 of the curvature.
            EXPECT_NEAR(s.principal[2 * k], 0.0, 1e-6);
            EXPECT_NEAR(s.principal[2 * k + 1], -want, 1e-6 * want);
            EXPECT_NEAR(s.gaussian[k], 0.0, 1e-6 * want);
            EXPECT_NEAR(std::abs(s.dirs[6 * k + 2]), 1.0, 1e-6);  // dir1 along z
            EXPECT_NEAR(s.dirs[6 * k + 5], 0.0, 1e-6);            // dir2 across
        }
    }
}

// Where evaluateCurvature fails at a vertex, the curvatures fail too; the
// normal only where the surface has no tangent plane (a dart has one), the
// second derivatives only where the patch has none (not on a surface
// collapsed to a point, whose second derivatives are 0).
struct Degenerate {
    std::string name;
    std::function<std::unique_ptr<QelSubd>()> build;
    int face;
    double u, v;
    bool normal, second;
};

std::vector<Degenerate> degenerateCases() {
    auto sharpened = [](bool vertex) {
        return [vertex] {
            auto mesh = buildMesh(bumpyGrid(6, 6));
            const int centre = gridVertex(3, 3);
            const float s = 10.0f;
            if (vertex) {
                EXPECT_TRUE(mesh->setVertexSharpness(1, &centre, &s));
            } else {
                const std::vector<int> line = gridChain({{0, 3}, {3, 3}});
                const std::vector<float> all(line.size() / 2, s);
                EXPECT_TRUE(
                    mesh->setEdgeSharpness(static_cast<int>(all.size()), line.data(), all.data()));
            }
            return mesh;
        };
    };
    MeshData collapsed = gridMesh(3, 3);
    for (float& c : collapsed.positions) c = 1.0f;
    const MeshData pillows = valenceTwoMeshes()[1].mesh;
    const MeshData fanInGrid = twoQuadFanInGrid();
    return {
        {"corner kept in place", sharpened(true), 21, 0.0, 0.0, false, false},
        {"corner kept in place, other face", sharpened(true), 14, 1.0, 1.0, false, false},
        {"dart", sharpened(false), 21, 0.0, 0.0, true, false},
        {"valence 2, pillows", [pillows] { return buildMesh(pillows); }, 0, 0.0, 0.0, false, false},
        {"valence 2 in a grid", [fanInGrid] { return buildMesh(fanInGrid); }, 5, 0.0, 1.0, false,
         false},
        {"collapsed to a point", [collapsed] { return buildMesh(collapsed); }, 4, 0.5, 0.5, false,
         true},
    };
}

TEST(SurfaceShape, FailsWhereThereIsNoTangentPlane) {
    for (const Degenerate& c : degenerateCases()) {
        SCOPED_TRACE(c.name);
        auto mesh = c.build();
        double ku = 0, kv = 0;
        EXPECT_FALSE(mesh->evaluateCurvature(c.face, c.u, c.v, &ku, &kv));
        const std::vector<int> faces{c.face};
        const std::vector<double> u{c.u}, v{c.v};
        // Each output alone, so that one's failure hides no other's.
        double normal[3] = {9, 9, 9}, second[3] = {9, 9, 9}, k[2] = {9, 9}, dirs[6], mean = 9;
        bool ok[3];
        QelSubd::BatchOutputs out;
        out.normals = normal;
        out.ok = &ok[0];
        mesh->evaluateMany(1, faces.data(), u.data(), v.data(), out);
        out = {};
        out.Puv = second;
        out.ok = &ok[1];
        mesh->evaluateMany(1, faces.data(), u.data(), v.data(), out);
        out = {};
        out.principalCurvatures = k;
        out.principalDirections = dirs;
        out.meanCurvatures = &mean;
        out.ok = &ok[2];
        mesh->evaluateMany(1, faces.data(), u.data(), v.data(), out);
        EXPECT_EQ(ok[0], c.normal);
        EXPECT_EQ(ok[1], c.second);
        EXPECT_FALSE(ok[2]);
        if (!c.normal) {
            for (double x : normal) EXPECT_EQ(x, 0.0);
        }
        for (double x : k) EXPECT_EQ(x, 0.0);
        for (double x : dirs) EXPECT_EQ(x, 0.0);
        EXPECT_EQ(mean, 0.0);
        // Beside the vertex everything is there again.
        const std::vector<double> nu{std::clamp(c.u, 0.01, 0.99)}, nv{std::clamp(c.v, 0.02, 0.98)};
        if (c.name != "collapsed to a point") {
            EXPECT_EQ(evaluateShape(*mesh, faces, nu, nv).succeeded, 1);
        }
    }
}

}  // namespace
}  // namespace qelsubd::test
