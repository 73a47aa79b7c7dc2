// The message channel: every message kind reaches the installed callback
// with its exact text and nothing reaches standard output; null silences;
// the default prints on standard output.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/EvalMeshes.h"
#include "support/Internal.h"

namespace qelsubd::test {
namespace {

// The user pointer must be the vector handed to setMessageCallback. Storing a std::string copies
// the text, so it stays readable after the sender's buffer is gone.
void collect(const char* message, void* user) {
    static_cast<std::vector<std::string>*>(user)->push_back(message);
}

// Restores the default channel however the test ends.
struct ChannelGuard {
    ~ChannelGuard() { QelSubd::setMessageCallback(QelSubd::printMessage, nullptr); }
};

TEST(Messages, EveryKindReachesTheCallbackAndNothingReachesStandardOutput) {
    ChannelGuard guard;
    std::vector<std::string> messages;
    QelSubd::setMessageCallback(collect, &messages);
    // The fan puts 1025 faces around one point, one past the valence of 1024 that evaluation
    // takes. Its face ids end at 1024, so 9999 is out of range on the same mesh.
    auto quads = buildMesh(fanMesh(1025, 1, true, false));
    auto mixed = buildMesh(triangleAndQuadMesh());
    auto broken = buildMesh(fanMesh(5, 1, true, false));
    implOf(*broken).ensureTopology();
    // Two records are put in by hand after ensureTopology: a Float3 one for cell 1 and a Float2
    // one for cell 3. The points (0.75, 0.25) and (0.25, 0.75) of face 0 fall in these cells, and
    // both evaluations report an empty entry.
    implOf(*broken).records.storeQuadrantPatch(0, 1, 7, 5, 0, false, std::vector<Float3>(18));
    implOf(*broken).records.storeQuadrantPatch(0, 3, -2, 5, 0, false, std::vector<Float2>(18));

    testing::internal::CaptureStdout();
    double p[3], s, t;
    EXPECT_FALSE(quads->evaluatePosition(9999, 0.5, 0.5, p, nullptr, nullptr));
    EXPECT_FALSE(mixed->evaluatePosition(0, 0.25, 0.5, p, nullptr, nullptr));
    EXPECT_FALSE(quads->evaluatePosition(0, 0.1, 0.2, p, nullptr, nullptr));
    EXPECT_FALSE(broken->evaluatePosition(0, 0.75, 0.25, p, nullptr, nullptr));
    EXPECT_FALSE(broken->evaluateUV(0, 0.25, 0.75, &s, &t));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    // The whole lists are compared, so each of the five refused calls must send exactly one
    // message, in call order.
    const std::vector<std::string> expected = {
        "Subd::eval() called with faceId 9999 >= upper bound of 1025\n",
        "Subd::eval(0, 0.250000, 0.500000) called on a non-quad with 3 verts\n",
        "valence 1025 exceeds max interior valence of 1024\n",
        "empty cache entry for faceId 0, cell 1 (this should not happen)\n",
        "empty UV cache entry for faceId 0, cell 3 (this should not happen)\n"};
    EXPECT_EQ(messages, expected);
}

TEST(Messages, NullSilencesAndTheDefaultPrints) {
    ChannelGuard guard;
    auto mesh = buildMesh(gridMesh(1, 1));
    double p[3];
    QelSubd::setMessageCallback(nullptr, nullptr);
    testing::internal::CaptureStdout();
    // The grid has face 0 alone, so id 5 fails in both halves; what changes is where the message
    // goes.
    EXPECT_FALSE(mesh->evaluatePosition(5, 0.5, 0.5, p, nullptr, nullptr));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    QelSubd::setMessageCallback(QelSubd::printMessage, nullptr);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(mesh->evaluatePosition(5, 0.5, 0.5, p, nullptr, nullptr));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Subd::eval() called with faceId 5 >= upper bound of 1\n");
}

}  // namespace
}  // namespace qelsubd::test
