// Refinement runs its passes on the worker threads; the refined mesh must
// not depend on how many there are.
#include <gtest/gtest.h>
#include <tbb/task_arena.h>

#include <cstring>

#include "support/RefineMeshes.h"
#include "support/TorusMesh.h"

namespace qelsubd::test {
namespace {

// Stricter than comparing floats with ==, which takes 0.0 and -0.0 as equal. The sizes are
// compared first, since memcmp reads a.size() elements from both; T must have no padding.
template <class T>
bool sameBytes(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0;
}

TEST(SubdivideThreads, ManyThreadsRefineAsOneDoes) {
    Torus shape;
    shape.nu = 48;
    shape.nv = 32;
    shape.ripple = 0.3;
    shape.uvs = TorusUVs::Charts;
    shape.chart = 6;
    shape.splitEvery = 5;
    const MeshData data = torusMesh(shape);
    for (bool gridOrder : {false, true}) {
        SCOPED_TRACE(gridOrder ? "grid order" : "creation order");
        auto alone = buildMesh(data, gridOrder, true);
        // An arena with one slot, taken by the calling thread, keeps the parallel loops inside it
        // on that thread. This gives the serial reference for the second mesh.
        tbb::task_arena(1).execute([&] { alone->subdivide(3); });
        auto shared = buildMesh(data, gridOrder, true);
        shared->subdivide(3);
        const MeshArrays& a = impl(*alone).mesh;
        const MeshArrays& b = impl(*shared).mesh;
        // Guards the input: on a small mesh the passes might not be split among threads, and the
        // comparison would show nothing.
        ASSERT_GT(a.faceCount(), 100000);
        EXPECT_TRUE(sameBytes(a.positions, b.positions));
        EXPECT_TRUE(sameBytes(a.uvs, b.uvs));
        EXPECT_EQ(a.faceVertexIndices, b.faceVertexIndices);
        EXPECT_EQ(a.faceUVIndices, b.faceUVIndices);
        EXPECT_EQ(a.faceIds, b.faceIds);
    }
}

}  // namespace
}  // namespace qelsubd::test
