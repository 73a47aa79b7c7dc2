// A tessellation is the same on one thread as on all of them, and while
// other threads evaluate the mesh.
#include <gtest/gtest.h>
#include <tbb/task_arena.h>

#include <thread>

#include "support/EvalMeshes.h"
#include "support/TestMeshes.h"

namespace qelsubd::test {
namespace {

// Tessellates one prism mesh in different ways and demands equal output. The first test compares a
// run held to one thread with a run in the default arena while a second thread evaluates positions
// on the same mesh. The second test joins streamed chunks through a collecting sink and compares
// them with a single whole call.
TEST(TessellateThreads, OutputDoesNotDependOnThreads) {
    std::unique_ptr<QelSubd> mesh = buildMesh(prismMesh(5, true));
    QelSubd::TessellationOptions o;
    o.rates = QelSubd::TessellationRates::EdgeLength;
    o.edgeLength = 0.05;
    o.derivatives = true;
    QelSubd::Tessellation one;
    tbb::task_arena single(1);
    // The arena's one slot keeps parallel work started inside execute on a single thread. A failed
    // ASSERT_TRUE here leaves only the lambda, not the test.
    single.execute([&] { ASSERT_TRUE(mesh->tessellate(o, one)); });
    QelSubd::Tessellation many;
    std::thread reader([&] {
        double P[3];
        for (int k = 0; k < 200; ++k) mesh->evaluatePosition(k % 8, 0.3, 0.6, P, nullptr, nullptr);
    });
    ASSERT_TRUE(mesh->tessellate(o, many));
    reader.join();
    // Compared without tolerance, so even a last-bit rounding difference between the runs fails.
    EXPECT_EQ(one.positions, many.positions);
    EXPECT_EQ(one.normals, many.normals);
    EXPECT_EQ(one.dPdu, many.dPdu);
    EXPECT_EQ(one.triangles, many.triangles);
    EXPECT_EQ(one.uvs, many.uvs);
    EXPECT_EQ(one.triangleUVs, many.triangleUVs);
    EXPECT_EQ(one.edgeRates, many.edgeRates);
    // Two empty results would also compare equal; this rules that out.
    EXPECT_GT(one.triangles.size(), 1000u);
}

// Collects the positions and triangles of the chunks as they come.
struct CollectingSink : QelSubd::TessellationSink {
    std::vector<double> positions;
    std::vector<int> triangles;
    bool begin(const QelSubd::TessellationLayout&) override { return true; }
    bool take(const QelSubd::TessellationChunk& c) override {
        const auto& p = c.part->positions;
        // Copies just the chunk's own 3 * vertexCount coordinates, so 64 vertices give 192 values,
        // whatever the buffer's length.
        positions.insert(positions.end(), p.begin(), p.begin() + 3 * c.vertexCount);
        // Indices are appended unshifted, so matching the whole call needs them numbered across
        // the whole mesh, not per chunk.
        triangles.insert(triangles.end(), c.part->triangles.begin(), c.part->triangles.end());
        return true;
    }
};

TEST(TessellateThreads, ChunksEvaluatedBesideTheSinkMatchTheWholeCall) {
    std::unique_ptr<QelSubd> mesh = buildMesh(prismMesh(5, true));
    QelSubd::TessellationOptions o;
    o.rate = 9;
    QelSubd::Tessellation whole;
    tbb::task_arena single(1);
    single.execute([&] { ASSERT_TRUE(mesh->tessellate(o, whole)); });
    CollectingSink sink;
    QelSubd::TessellationStreaming streaming;
    streaming.chunkVertices = 64;
    ASSERT_TRUE(mesh->tessellateInChunks(o, sink, streaming));
    // The sink appends in arrival order, so this also fails if chunks come out of order.
    EXPECT_EQ(sink.positions, std::vector<double>(whole.positions.begin(), whole.positions.end()));
    EXPECT_EQ(sink.triangles, std::vector<int>(whole.triangles.begin(), whole.triangles.end()));
}

}  // namespace
}  // namespace qelsubd::test
