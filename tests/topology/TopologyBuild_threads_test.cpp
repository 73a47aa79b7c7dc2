#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "support/Internal.h"
#include "support/TestMeshes.h"

namespace qelsubd::test {
namespace {

// Many first users at once: one builds, all see the finished records.
TEST(TopologyBuildThreads, ConcurrentFirstUseBuildsOnce) {
    auto mesh = buildMesh(gridMesh(12, 12));
    QelSubdImpl& impl = implOf(*mesh);
    std::vector<size_t> seen(8, 0);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < seen.size(); ++t)
        threads.emplace_back([&impl, &seen, t] {
            impl.ensureTopology();
            seen[t] = impl.topology.edges.size() + impl.topology.vertexInfos[0].valence;
        });
    for (std::thread& t : threads) t.join();
    for (size_t s : seen) EXPECT_EQ(s, 2u * 12 * 13 + 2);
}

}  // namespace
}  // namespace qelsubd::test
