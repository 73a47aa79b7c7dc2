// An evaluation that reports success has finite outputs: parameters so far
// outside the face that the patch overflows fail, while extrapolation just
// outside [0, 1] keeps working.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/EvalMeshes.h"
#include "support/TestMeshes.h"

namespace qelsubd::test {
namespace {

bool finite(const double* values, int count) {
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(values[i])) return false;
    return true;
}

struct Params {
    double u, v;
};

// Far enough out that a cubic of unit-sized control points overflows single
// precision, or that (u, v) themselves are beyond it.
const Params kFar[] = {{1e300, 0.3}, {0.3, -1e300}, {1e20, 0.3}, {1e15, 1e9}, {-1e40, -1e40}};
const Params kJustOutside[] = {{1.25, 0.5}, {-0.25, 0.75}, {0.5, 1.5}, {-0.1, -0.1}};

std::vector<std::pair<const char*, MeshData>> meshes() {
    return {{"grid", gridMesh(4, 4)},              // regular patches
            {"cube", cubeMesh()},                  // valence 3 everywhere, seams
            {"fan", fanMesh(5, 2, true, false)}};  // an interior vertex of valence 5
}

// Every call and the batch: success only with finite outputs.
void expectFiniteOnSuccess(QelSubd& mesh, int face, Params p) {
    double s, t, position[3], du[3], dv[3], ku, kv;
    if (mesh.evaluate(face, p.u, p.v, &s, &t, position, du, dv)) {
        EXPECT_TRUE(finite(position, 3) && finite(du, 3) && finite(dv, 3));
        EXPECT_TRUE(std::isfinite(s) && std::isfinite(t));
    }
    if (mesh.evaluatePosition(face, p.u, p.v, position, du, dv)) {
        EXPECT_TRUE(finite(position, 3) && finite(du, 3) && finite(dv, 3));
    }
    if (mesh.evaluatePosition(face, p.u, p.v, position, nullptr, nullptr)) {
        EXPECT_TRUE(finite(position, 3));
    }
    if (mesh.evaluateUV(face, p.u, p.v, &s, &t)) {
        EXPECT_TRUE(std::isfinite(s) && std::isfinite(t));
    }
    if (mesh.evaluateCurvature(face, p.u, p.v, &ku, &kv)) {
        EXPECT_TRUE(std::isfinite(ku) && std::isfinite(kv));
    }
    double uv[2], k[2];
    bool ok = false;
    mesh.evaluateMany(1, &face, &p.u, &p.v, position, du, dv, uv, k, &ok);
    if (ok) {
        EXPECT_TRUE(finite(position, 3) && finite(du, 3) && finite(dv, 3) && finite(uv, 2) &&
                    finite(k, 2));
    }
}

TEST(FiniteResults, SuccessMeansFiniteOutputs) {
    for (const auto& [name, data] : meshes()) {
        auto mesh = buildMesh(data);
        for (int face : {0, data.numFaces() - 1}) {
            for (const Params& p : kFar) {
                SCOPED_TRACE(testing::Message()
                             << name << " face " << face << " at (" << p.u << ", " << p.v << ")");
                expectFiniteOnSuccess(*mesh, face, p);
            }
        }
    }
}

// On the grid the position overflows for these: the calls fail, with the
// outputs their contracts give a failure.
TEST(FiniteResults, OverflowingPositionFails) {
    auto mesh = buildMesh(gridMesh(4, 4));
    for (const Params& p : {Params{1e300, 0.3}, Params{1e15, 1e9}}) {
        SCOPED_TRACE(testing::Message() << "(" << p.u << ", " << p.v << ")");
        double s = 7, t = 7, position[3], du[3] = {7, 7, 7}, dv[3];
        EXPECT_FALSE(mesh->evaluate(5, p.u, p.v, &s, &t, position, du, dv));
        EXPECT_EQ(std::vector<double>(position, position + 3), std::vector<double>(3, 0.0));
        EXPECT_EQ(du[0], 7);  // nothing else written
        EXPECT_EQ(s, 7);
        EXPECT_FALSE(mesh->evaluatePosition(5, p.u, p.v, position, du, dv));
        EXPECT_EQ(std::vector<double>(du, du + 3), std::vector<double>(3, 0.0));
        const int face = 5;
        bool ok = true;
        EXPECT_EQ(mesh->evaluateMany(1, &face, &p.u, &p.v, position, nullptr, nullptr, nullptr,
                                     nullptr, &ok),
                  0);
        EXPECT_FALSE(ok);
    }
}

TEST(FiniteResults, ExtrapolationJustOutsideStillEvaluates) {
    for (const auto& [name, data] : meshes()) {
        auto mesh = buildMesh(data);
        for (const Params& p : kJustOutside) {
            SCOPED_TRACE(testing::Message() << name << " at (" << p.u << ", " << p.v << ")");
            double s, t, position[3], du[3], dv[3];
            EXPECT_TRUE(mesh->evaluate(0, p.u, p.v, &s, &t, position, du, dv));
            EXPECT_TRUE(finite(position, 3));
        }
    }
}

}  // namespace
}  // namespace qelsubd::test
