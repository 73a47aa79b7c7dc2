#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "support/GatherMeshes.h"

namespace qelsubd::test {
namespace {

// Everything one thread computes around the extraordinary vertex of a
// five-sector fan: the vertex points of every corner of the inner faces
// and the quadrant records at the centre, for positions and texture
// coordinates.
struct Results {
    std::vector<Float3> vertexPoints;
    std::vector<std::vector<Float3>> records;
    std::vector<std::vector<Float2>> recordsUV;
};

Results computeAll(QelSubdImpl& impl, const StarMesh& star, int first) {
    Results out;
    VertexRing ring;
    for (int k = 0; k < star.sectors; ++k) {
        const int face = star.face((first + k) % star.sectors, 0, 0);
        for (int c = 0; c < 4; ++c) {
            Float3 p{};
            EXPECT_TRUE(computeVertexPoint(impl.gatherMesh(), face, c, ring, false, p));
            out.vertexPoints.push_back(p);
        }
        QuadrantPatchRecord<Float3> record;
        EXPECT_TRUE(gatherQuadrantPatch(impl.gatherMesh(), face, 0, record));
        out.records.push_back(record.points);
        QuadrantPatchRecord<Float2> recordUV;
        EXPECT_TRUE(gatherQuadrantPatch(impl.gatherMesh(), face, 0, recordUV));
        out.recordsUV.push_back(recordUV.points);
    }
    return out;
}

// Threads start at different sectors and gather the same neighbourhood at
// once. Results are compared bit for bit: every thread must compute
// exactly the single-threaded value, whatever the others do meanwhile.
TEST(VertexPointThreads, ConcurrentGathersGiveTheSingleThreadedValues) {
    const StarMesh star = starMesh(5, 2, true);
    auto reference = buildImpl(star.data);
    const Results want = computeAll(*reference, star, 0);
    const int threads = 8;
    for (int round = 0; round < 10; ++round) {
        auto impl = buildImpl(star.data);
        std::atomic<int> ready{0};
        std::vector<Results> got(threads);
        std::vector<std::thread> pool;
        for (int t = 0; t < threads; ++t)
            pool.emplace_back([&, t] {
                ready.fetch_add(1);
                while (ready.load() < threads) std::this_thread::yield();
                got[t] = computeAll(*impl, star, t % star.sectors);
            });
        for (std::thread& thread : pool) thread.join();

        for (int t = 0; t < threads; ++t) {
            // Thread t started at sector t mod 5: rotate back to compare.
            const int first = t % star.sectors;
            for (int k = 0; k < star.sectors; ++k) {
                const int s = (first + k) % star.sectors;
                for (int c = 0; c < 4; ++c)
                    EXPECT_EQ(got[t].vertexPoints[4 * k + c], want.vertexPoints[4 * s + c]);
                EXPECT_EQ(got[t].records[k], want.records[s]);
                EXPECT_EQ(got[t].recordsUV[k], want.recordsUV[s]);
            }
        }
    }
}

}  // namespace
}  // namespace qelsubd::test
