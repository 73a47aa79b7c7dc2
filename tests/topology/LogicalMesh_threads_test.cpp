#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "support/Internal.h"
#include "support/TestMeshes.h"

namespace qelsubd::test {
namespace {

// Several first users of logical ids at once: the mesh is refined exactly
// once, and every caller sees the finished level-1 mesh.
TEST(LogicalMeshThreads, ConcurrentFirstUseConvertsOnce) {
    auto mesh = buildMesh(triangleAndQuadMesh());
    mesh->setUseLogicalIds(true);
    std::vector<std::vector<int>> corners(8);
    std::vector<int> baseFaces(corners.size(), -7);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < corners.size(); ++t)
        threads.emplace_back([&, t] {
            const int* quad = mesh->getFaceVertexIndices(3);
            corners[t].assign(quad, quad + 4);
            baseFaces[t] = mesh->getBaseFaceOfLogicalFace(t % 4);
        });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(mesh->getLevel(), 1);
    EXPECT_EQ(mesh->getNumFaces(true), 7);
    EXPECT_EQ(mesh->getNumFaces(false), 4);
    for (size_t t = 0; t < corners.size(); ++t) {
        EXPECT_EQ(corners[t], (std::vector<int>{1, 3, 4, 2}));
        EXPECT_EQ(baseFaces[t], t % 4 == 3 ? 1 : 0);
    }
}

}  // namespace
}  // namespace qelsubd::test
