// Next to extraordinary corners a mesh far from (0, 0, 0) evaluates as the
// same mesh does at home. The mesh at home is the far one moved back, which
// float holds exactly, so both evaluations see the same input and any
// difference is the evaluator's own rounding at the mesh's place.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "support/EvalMeshes.h"
#include "support/NearCorner.h"

namespace qelsubd::test {
namespace {

// Fans around valence 3, 5 and 8 inside and boundary valence 5, side by
// side; vertex 0 of each is the extraordinary vertex.
struct Fixture {
    MeshData mesh;
    std::vector<int> vertices;
    std::vector<int> valences;
};

Fixture cornersFixture() {
    struct Fan {
        int sectors;
        bool closed;
    };
    Fixture out;
    int k = 0;
    for (const Fan fan : {Fan{3, true}, Fan{5, true}, Fan{8, true}, Fan{4, false}}) {
        MeshData part = fanMesh(fan.sectors, 2, fan.closed, false);
        bendAndJitter(part, 0.08f);
        for (int i = 0; i < part.numVertices(); ++i) {
            part.positions[3 * i] += 8.0f * static_cast<float>(k % 2);
            part.positions[3 * i + 1] += 8.0f * static_cast<float>(k / 2);
        }
        out.vertices.push_back(out.mesh.numVertices());
        out.valences.push_back(fan.closed ? fan.sectors : fan.sectors + 1);
        out.mesh = k == 0 ? part : joinMeshes(out.mesh, part);
        ++k;
    }
    return out;
}

struct Result {
    bool ok = false;
    bool curvature = false;
    Vec P{}, Pu{}, Pv{};
    double ku = 0.0, kv = 0.0;
};

Result evaluateAt(QelSubd& mesh, int face, double u, double v, const Vec& shift) {
    Result r;
    r.ok = mesh.evaluatePosition(face, u, v, r.P.data(), r.Pu.data(), r.Pv.data());
    for (int k = 0; k < 3; ++k) r.P[k] -= shift[k];
    r.curvature = mesh.evaluateCurvature(face, u, v, &r.ku, &r.kv);
    return r;
}

// Largest position error (of the mesh's size), derivative error (of the
// larger derivative there) and curvature error (of the larger curvature
// there, at least 1 / size) of `moved` against `home`.
struct Errors {
    double position = 0.0, derivative = 0.0, curvature = 0.0;
};

void addErrors(const Result& home, const Result& moved, double size, Errors& worst) {
    ASSERT_TRUE(home.ok && moved.ok && home.curvature == moved.curvature);
    const double slope = std::max(length(home.Pu), length(home.Pv));
    worst.position = std::max(worst.position, length(minus(home.P, moved.P)) / size);
    worst.derivative = std::max({worst.derivative, length(minus(home.Pu, moved.Pu)) / slope,
                                 length(minus(home.Pv, moved.Pv)) / slope});
    if (!home.curvature) return;
    const double bend = std::max({std::abs(home.ku), std::abs(home.kv), 1.0 / size});
    worst.curvature =
        std::max(worst.curvature,
                 std::max(std::abs(home.ku - moved.ku), std::abs(home.kv - moved.kv)) / bend);
}

constexpr double kDistances[] = {1e-3, 1e-4, 1e-5, 1e-6};

// Moves `far` by `shift` and `home` to where `far` lands less the shift:
// float holds both exactly, `dims` coordinates per point.
void placeFarAway(std::vector<float>& home, std::vector<float>& far, const double* shift,
                  std::size_t dims) {
    far = home;
    for (std::size_t i = 0; i < far.size(); ++i) {
        far[i] = static_cast<float>(home[i] + shift[i % dims]);
        home[i] = static_cast<float>(double(far[i]) - shift[i % dims]);
        ASSERT_EQ(double(home[i]) + shift[i % dims], double(far[i]));
    }
}

// Both places see the same offsets from each face's corners, so the
// records agree to the bit, and the origin added back in double rounds the
// position at 2^-53 of some 100 sizes, 1e-14 of the size. (The local
// refinement beside a finite crease measures from the mean of its points,
// which moves with the mesh but for a double rounding that no float offset
// of this fixture sees.) Summed at the far place, the once-subdivided
// points differed by float roundings there: on this fixture up to 3e-4 in
// the derivatives and 0.14 in the curvature.
constexpr double kPositionBound = 1e-13;
constexpr double kDerivativeBound = 1e-12;
constexpr double kCurvatureBound = 1e-12;

// The worst errors next to each of the fixture's vertices, at each of
// kDistances, of the mesh built from `far` against the one built from
// `fixture`; `prepare` sets the creases of both.
template <class Prepare>
std::vector<Errors> cornerErrors(const Fixture& fixture, const MeshData& far, const Vec& shift,
                                 Prepare prepare) {
    const double size = meshSize(fixture.mesh);
    auto home = buildMesh(fixture.mesh);
    auto moved = buildMesh(far);
    prepare(*home);
    prepare(*moved);
    std::vector<Errors> out;
    for (int vertex : fixture.vertices) {
        for (double d : kDistances) {
            Errors worst;
            for (int f = 0; f < fixture.mesh.numFaces(); ++f) {
                const int c = cornerAt(*home, f, vertex);
                if (c < 0) continue;
                for (const auto& [a, b] : {std::array<double, 2>{d, 0.7 * d}, {0.3 * d, d}}) {
                    double u = 0.0, v = 0.0;
                    nearCorner(c, a, b, u, v);
                    addErrors(evaluateAt(*home, f, u, v, {}), evaluateAt(*moved, f, u, v, shift),
                              size, worst);
                }
            }
            out.push_back(worst);
        }
    }
    return out;
}

void expectWithinBounds(const Fixture& fixture, const std::vector<Errors>& errors) {
    for (std::size_t i = 0; i < errors.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "valence " << fixture.valences[i / 4] << " at "
                                        << kDistances[i % 4] << " from it");
        EXPECT_LE(errors[i].position, kPositionBound);
        EXPECT_LE(errors[i].derivative, kDerivativeBound);
        EXPECT_LE(errors[i].curvature, kCurvatureBound);
    }
}

struct FarFixture {
    Fixture home;
    MeshData far;
    Vec shift;
};

// About 100 times the size away, in whole units.
FarFixture farFixture() {
    FarFixture out{cornersFixture(), {}, {}};
    const double size = meshSize(out.home.mesh);
    out.shift = {std::round(80.0 * size), std::round(-50.0 * size), std::round(33.0 * size)};
    out.far = out.home.mesh;
    placeFarAway(out.home.mesh.positions, out.far.positions, out.shift.data(), 3);
    return out;
}

TEST(FarFromOrigin, ExtraordinaryCornersEvaluateAsAtHome) {
    const FarFixture f = farFixture();
    expectWithinBounds(f.home, cornerErrors(f.home, f.far, f.shift, [](QelSubd&) {}));
}

// A sharp corner at the valence-3 vertex, a dart at the valence-5 one, a
// crease through the valence-8 one and a finite crease at the boundary one,
// whose faces are refined locally before they are gathered.
void setCreases(QelSubd& mesh, const Fixture& fixture) {
    const int* v = fixture.vertices.data();
    const float infinite = 10.0f;
    const int corners[] = {v[0]};
    ASSERT_TRUE(mesh.setVertexSharpness(1, corners, &infinite));
    const int edges[] = {v[1], v[1] + 1, v[2], v[2] + 1, v[2], v[2] + 9, v[3], v[3] + 3};
    const float sharpness[] = {infinite, infinite, infinite, 1.5f};
    ASSERT_TRUE(mesh.setEdgeSharpness(4, edges, sharpness));
}

TEST(FarFromOrigin, CreasedCornersEvaluateAsAtHome) {
    const FarFixture f = farFixture();
    expectWithinBounds(f.home, cornerErrors(f.home, f.far, f.shift,
                                            [&](QelSubd& mesh) { setCreases(mesh, f.home); }));
}

// Texture coordinates far from (0, 0), as on a distant tile, are gathered
// the same way: next to the corners they agree with those at home up to
// the rounding of adding the origin back.
TEST(FarFromOrigin, TextureCoordinatesNextToCornersEvaluateAsAtHome) {
    Fixture fixture = cornersFixture();
    const double shift[2] = {1000.0, -700.0};
    MeshData far = fixture.mesh;
    placeFarAway(fixture.mesh.uvs, far.uvs, shift, 2);
    auto home = buildMesh(fixture.mesh);
    auto moved = buildMesh(far);
    for (std::size_t e = 0; e < fixture.vertices.size(); ++e) {
        SCOPED_TRACE(testing::Message() << "valence " << fixture.valences[e]);
        for (int f = 0; f < fixture.mesh.numFaces(); ++f) {
            const int c = cornerAt(*home, f, fixture.vertices[e]);
            if (c < 0) continue;
            for (double d : kDistances) {
                double u = 0.0, v = 0.0;
                nearCorner(c, d, 0.7 * d, u, v);
                double s0 = 0.0, t0 = 0.0, s1 = 0.0, t1 = 0.0;
                ASSERT_TRUE(home->evaluateUV(f, u, v, &s0, &t0));
                ASSERT_TRUE(moved->evaluateUV(f, u, v, &s1, &t1));
                EXPECT_NEAR(s1 - shift[0], s0, 1e-12) << "face " << f << " at " << d;
                EXPECT_NEAR(t1 - shift[1], t0, 1e-12) << "face " << f << " at " << d;
            }
        }
    }
}

}  // namespace
}  // namespace qelsubd::test
