// Results do not depend on where the mesh sits: a mesh moved by 100 and by
// 10,000 of its own size evaluates as it does at home, up to what rounding
// its control points at the new place does.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "support/EvalMeshes.h"
#include "support/RefineMeshes.h"

namespace qelsubd::test {
namespace {

struct TranslationCase {
    std::string name;
    MeshData mesh;
};

void PrintTo(const TranslationCase& c, std::ostream* out) { *out << c.name; }

MeshData bentFan(int sectors, bool closed) {
    MeshData mesh = fanMesh(sectors, 2, closed, false);
    bendAndJitter(mesh, 0.08f);
    return mesh;
}

std::vector<TranslationCase> translationCases() {
    return {{"Interior3", bentFan(3, true)},   {"Interior5", bentFan(5, true)},
            {"Interior20", bentFan(20, true)}, {"Boundary2", bentFan(1, false)},
            {"Boundary6", bentFan(5, false)},  {"Icosahedron", icosahedronQuadMesh()}};
}

struct Sample {
    int face;
    double u, v;
};

// Corners, points next to them (down to 1e-5, where the eigenbasis sums
// reach level 16) and points inside every face.
std::vector<Sample> samples(int faces) {
    std::vector<Sample> out;
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(0.05, 0.95);
    for (int f = 0; f < faces; ++f) {
        for (double d : {1e-5, 1e-3, 0.1}) {
            out.push_back({f, d, 0.7 * d});
            out.push_back({f, 1 - 0.6 * d, 1 - d});
        }
        out.push_back({f, 0.0, 0.0});
        out.push_back({f, unit(random), unit(random)});
    }
    return out;
}

// What one evaluation gives, in the mesh's own frame.
struct Result {
    bool ok = false;
    std::array<double, 3> P{}, Pu{}, Pv{};
    double ku = 0.0, kv = 0.0;
    bool curvature = false;
};

std::vector<Result> evaluateAll(const MeshData& data, const std::array<double, 3>& shift) {
    auto mesh = buildMesh(data);
    std::vector<Result> out;
    for (const Sample& s : samples(data.numFaces())) {
        Result r;
        r.ok = mesh->evaluatePosition(s.face, s.u, s.v, r.P.data(), r.Pu.data(), r.Pv.data());
        for (int k = 0; k < 3; ++k) r.P[k] -= shift[k];
        r.curvature = mesh->evaluateCurvature(s.face, s.u, s.v, &r.ku, &r.kv);
        out.push_back(r);
    }
    return out;
}

double length(const std::array<double, 3>& a) {
    return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
}

double distance(const std::array<double, 3>& a, const std::array<double, 3>& b) {
    return length({a[0] - b[0], a[1] - b[1], a[2] - b[2]});
}

// Largest position error (relative to the mesh's size), derivative error
// (relative to the larger derivative there) and curvature error (relative
// to the largest curvature of the mesh) of `moved` against `home`.
std::array<double, 3> worstErrors(const std::vector<Result>& home, const std::vector<Result>& moved,
                                  double size) {
    double largestCurvature = 0.0;
    for (const Result& r : home)
        if (r.curvature)
            largestCurvature = std::max({largestCurvature, std::abs(r.ku), std::abs(r.kv)});
    std::array<double, 3> worst{};
    for (std::size_t i = 0; i < home.size(); ++i) {
        const Result& a = home[i];
        const Result& b = moved[i];
        EXPECT_EQ(a.ok, b.ok);
        if (!a.ok || !b.ok) continue;
        const double scale = std::max(length(a.Pu), length(a.Pv));
        worst[0] = std::max(worst[0], distance(a.P, b.P) / size);
        worst[1] = std::max({worst[1], distance(a.Pu, b.Pu) / scale, distance(a.Pv, b.Pv) / scale});
        if (a.curvature && b.curvature) {
            worst[2] = std::max(worst[2], std::max(std::abs(a.ku - b.ku), std::abs(a.kv - b.kv)) /
                                              largestCurvature);
        }
    }
    return worst;
}

MeshData moved(const MeshData& data, const std::array<double, 3>& shift) {
    MeshData out = data;
    for (std::size_t i = 0; i < out.positions.size(); ++i)
        out.positions[i] = static_cast<float>(data.positions[i] + shift[i % 3]);
    return out;
}

// Half a float ulp of each coordinate axis at the translated place.
std::array<double, 3> halfUlpsAt(const MeshData& data, const std::array<double, 3>& shift) {
    std::array<double, 3> half{};
    for (std::size_t i = 0; i < data.positions.size(); ++i) {
        const float at = static_cast<float>(data.positions[i] + shift[i % 3]);
        const double ulp =
            double(std::nextafter(std::abs(at), std::numeric_limits<float>::infinity())) -
            std::abs(at);
        half[i % 3] = std::max(half[i % 3], 0.5 * ulp);
    }
    return half;
}

// The untranslated mesh with every coordinate moved by up to `amplify`
// times half an ulp of its axis at the translated place.
MeshData perturbed(const MeshData& data, const std::array<double, 3>& half, double amplify,
                   unsigned seed) {
    MeshData out = data;
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (std::size_t i = 0; i < out.positions.size(); ++i)
        out.positions[i] =
            static_cast<float>(data.positions[i] + amplify * half[i % 3] * unit(random));
    return out;
}

class Translation : public ::testing::TestWithParam<TranslationCase> {};

// The allowance is measured rather than guessed: how much the outputs move
// when every coordinate moves by up to half an ulp of the translated
// place, which is what rounding the translated input does. It is measured
// with moves of at least 1e-3 of the size and scaled back (the response is
// linear there), so that the evaluator's own rounding does not inflate
// it, and taken as the largest over three such meshes per kind of output.
// The translated mesh may use kRoundings times that: the gathering sums
// points less a corner of their face, so rounding the input is all that
// the place changes, and the random moves stand for it only as a sample.
// Measured: up to 1.2 for every output (summed at the far place, the
// once-subdivided points took up to 2 for positions, 6 for derivatives and
// 8 for curvature). At 10,000 times the size a coordinate rounds at 1e-3
// of it, and nothing can be closer than that.
constexpr double kRoundings = 3.0;

TEST_P(Translation, MovedMeshEvaluatesAsAtHome) {
    const MeshData& data = GetParam().mesh;
    const double size = meshSize(data);
    const std::vector<Result> home = evaluateAll(data, {0.0, 0.0, 0.0});
    for (double factor : {1e2, 1e4}) {
        const std::array<double, 3> shift{factor * size, -0.6 * factor * size, 0.3 * factor * size};
        SCOPED_TRACE(testing::Message() << "moved by " << factor << " times the size");
        const std::array<double, 3> half = halfUlpsAt(data, shift);
        const double amplify =
            std::max(1.0, 1e-3 * size / *std::max_element(half.begin(), half.end()));
        std::array<double, 3> allowance{};
        for (unsigned seed : {1u, 2u, 3u}) {
            const std::array<double, 3> e = worstErrors(
                home, evaluateAll(perturbed(data, half, amplify, seed), {0, 0, 0}), size);
            for (int k = 0; k < 3; ++k) allowance[k] = std::max(allowance[k], e[k] / amplify);
        }
        const std::array<double, 3> error =
            worstErrors(home, evaluateAll(moved(data, shift), shift), size);
        EXPECT_LE(error[0], kRoundings * allowance[0]) << "positions";
        EXPECT_LE(error[1], kRoundings * allowance[1]) << "first derivatives";
        EXPECT_LE(error[2], kRoundings * allowance[2]) << "curvature";
    }
}

INSTANTIATE_TEST_SUITE_P(Meshes, Translation, ::testing::ValuesIn(translationCases()),
                         [](const ::testing::TestParamInfo<TranslationCase>& param) {
                             return param.param.name;
                         });

}  // namespace
}  // namespace qelsubd::test
