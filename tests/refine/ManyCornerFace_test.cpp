// One face of 200,000 corners, refined by subdivide(1) or by the logical
// refinement: its centre becomes a vertex of that many edges, beyond the
// valence limit. The first call after the step builds the topology of the
// refined mesh; it must give its answer (or its one refusal) without work
// that grows with the square of the corners, and quickly enough that the
// suite would stall here if it did not.
#include <gtest/gtest.h>

#include <array>
#include <numeric>

#include "support/MessageCapture.h"
#include "support/RefineMeshes.h"

namespace qelsubd::test {
namespace {

constexpr int kCorners = 200000;
const std::string kRefusal = "valence 200000 exceeds max interior valence of 1024\n";

const MeshData& bigPolygon() {
    static const MeshData mesh = polygonMesh(kCorners);
    return mesh;
}

// Cell k is the quad at corner k, its (0, 0) on that corner and its (1, 1)
// on the centre; with logical ids the pieces of the face are numbered alike.
std::unique_ptr<QelSubd> refinedPolygon(bool logical) {
    auto mesh = buildMesh(bigPolygon(), false, logical);
    if (logical)
        mesh->setUseLogicalIds(true);
    else
        mesh->subdivide(1);
    return mesh;
}

class ManyCornerFace : public ::testing::TestWithParam<bool> {};

// Every quadrant of a cell needs the centre's vertex point, whose ring is
// past what a walk holds: the quadrants at the other corners refuse with the
// centre's line too, not silently.
TEST_P(ManyCornerFace, FirstEvaluationRefusesWithTheCentresValence) {
    auto mesh = refinedPolygon(GetParam());
    MessageCapture capture;
    double p[3] = {1, 1, 1};
    EXPECT_FALSE(mesh->evaluatePosition(0, 0.75, 0.75, p, nullptr, nullptr));
    EXPECT_EQ(capture.messages, std::vector<std::string>{kRefusal});
    EXPECT_EQ(p[0], 0.0);
    for (int k : {1, kCorners - 1}) {
        capture.messages.clear();
        double s, t;
        EXPECT_FALSE(mesh->evaluate(k, 0.0, 0.0, &s, &t, p, nullptr, nullptr)) << k;
        EXPECT_EQ(capture.messages, std::vector<std::string>{kRefusal}) << k;
    }
}

TEST_P(ManyCornerFace, BatchCallsReportTheRefusalOnce) {
    auto mesh = refinedPolygon(GetParam());
    MessageCapture capture;
    std::vector<int> faces(kCorners);
    std::iota(faces.begin(), faces.end(), 0);
    const std::vector<double> centre(kCorners, 0.9);
    std::vector<double> positions(3 * static_cast<size_t>(kCorners));
    EXPECT_EQ(mesh->evaluateMany(kCorners, faces.data(), centre.data(), centre.data(),
                                 positions.data(), nullptr, nullptr, nullptr, nullptr, nullptr),
              0);
    EXPECT_EQ(capture.messages, std::vector<std::string>{kRefusal});
    // Position and texture records fail alike: still one line.
    capture.messages.clear();
    EXPECT_EQ(mesh->prepare(), 0);
    EXPECT_EQ(capture.messages, std::vector<std::string>{kRefusal});
}

// The fan of the centre reaches every cell, so one cell's box is the box of
// the whole refined mesh, and so is that of every cell together.
TEST_P(ManyCornerFace, FirstBoxesReachTheWholeFan) {
    const bool logical = GetParam();
    auto mesh = refinedPolygon(logical);
    std::array<double, 6> one{}, all{}, whole{};
    mesh->getFaceBounds(kCorners / 2, &one[0], &one[1], &one[2], &one[3], &one[4], &one[5], false,
                        logical);
    std::vector<int> faces(kCorners);
    std::iota(faces.begin(), faces.end(), 0);
    mesh->getFacesBounds(faces, &all[0], &all[1], &all[2], &all[3], &all[4], &all[5], false,
                         logical);
    mesh->getBoundingBox(&whole[0], &whole[1], &whole[2], &whole[3], &whole[4], &whole[5]);
    EXPECT_EQ(mesh->getNumVertices(false), 2 * kCorners + 1);
    EXPECT_NEAR(whole[0], -1.0, 1e-6);
    EXPECT_NEAR(whole[1], 1.0, 1e-6);
    EXPECT_EQ(one, whole);
    EXPECT_EQ(all, whole);
}

INSTANTIATE_TEST_SUITE_P(Refinements, ManyCornerFace, ::testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& param) {
                             return std::string(param.param ? "Logical" : "Subdivided");
                         });

}  // namespace
}  // namespace qelsubd::test
