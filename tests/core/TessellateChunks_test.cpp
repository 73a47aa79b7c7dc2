// Tessellation in chunks: the chunks put together are the whole call to
// the bit, each chunk names only what came before or with it, seam copies
// are their position vertex, and a sink can stop the call.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/EvalMeshes.h"
#include "support/MessageCapture.h"
#include "support/TestMeshes.h"

namespace qelsubd::test {
namespace {

using Options = QelSubd::TessellationOptions;
using Index = std::size_t;

// Converts the int counts for indexing and size comparisons. The argument must not be negative, or
// it would wrap to a huge index.
Index at(int i) { return static_cast<Index>(i); }

// Puts the chunks back into one Tessellation, checking their order and
// what their primitives name on the way.
class JoiningSink : public QelSubd::TessellationSink {
public:
    QelSubd::Tessellation joined;
    QelSubd::TessellationLayout layout;
    std::vector<QelSubd::TessellationChunk> chunks;
    // Counts from 1, with 0 standing for begin: 0 makes begin return false, 3 makes the third take
    // return false, and -1 matches neither, so the call runs to its end.
    int stopAt = -1;  // the take that returns false

    bool begin(const QelSubd::TessellationLayout& l) override {
        layout = l;
        return stopAt != 0;
    }

    bool take(const QelSubd::TessellationChunk& c) override {
        chunks.push_back(c);
        const QelSubd::Tessellation& p = *c.part;
        // The three starts are compared with what has been joined so far, so these checks must
        // come before the appends below. A lost, repeated or reordered chunk shows up here.
        EXPECT_EQ(c.firstVertex, vertices());
        EXPECT_EQ(c.firstTriangle, static_cast<int>(joined.triangles.size() / 3));
        EXPECT_EQ(c.firstQuad, static_cast<int>(joined.quads.size() / 4));
        // With firstVertex 40 and vertexCount 12, the primitives of this chunk may name vertices 0
        // to 51: earlier ones or its own, none that is still to come.
        const int seen = c.firstVertex + c.vertexCount;
        for (int v : p.triangles) EXPECT_LT(v, seen);
        for (int v : p.quads) EXPECT_LT(v, seen);
        // The first vertexCount rows are taken and no more, since rows for seam copies may follow
        // them in the same arrays.
        append(joined.positions, p.positions, 3 * c.vertexCount);
        append(joined.normals, p.normals, 3 * c.vertexCount);
        append(joined.curvatures, p.curvatures, 2 * c.vertexCount);
        append(joined.vertexFaces, p.vertexFaces, c.vertexCount);
        append(joined.vertexU, p.vertexU, c.vertexCount);
        append(joined.triangles, p.triangles, static_cast<int>(p.triangles.size()));
        append(joined.quads, p.quads, static_cast<int>(p.quads.size()));
        append(joined.triangleFaces, p.triangleFaces, static_cast<int>(p.triangleFaces.size()));
        append(joined.triangleUVs, p.triangleUVs, static_cast<int>(p.triangleUVs.size()));
        append(joined.quadUVs, p.quadUVs, static_cast<int>(p.quadUVs.size()));
        append(joined.uvSplitVertices, p.uvSplitVertices, c.splitCount);
        // A chunk holds the texture coordinates of its vertices first and those of its splits
        // after them. The whole call lists all vertices before any split, so the split part is
        // kept aside until allUVs joins the two.
        if (!p.uvs.empty()) {
            append(joined.uvs, p.uvs, 2 * c.vertexCount);
            splitUVs.insert(splitUVs.end(), p.uvs.begin() + 2 * c.vertexCount, p.uvs.end());
            // Splits are numbered on from the vertex count of the whole output. This chunk's
            // splits are already in splitUVs, so they are subtracted again: with 100 vertices, 6
            // earlier splits and 4 new ones, firstSplit must be 100 + 10 - 4 = 106.
            EXPECT_EQ(c.firstSplit,
                      layout.vertexCount + static_cast<int>(splitUVs.size() / 2) - c.splitCount);
        }
        // A texture index lies in one of two ranges: a vertex seen so far, or a split from
        // layout.vertexCount up to the last one of this chunk. The gap between them belongs to
        // vertices of later chunks.
        const int seenSplits = c.firstSplit + c.splitCount;
        for (int uv : p.triangleUVs)
            EXPECT_TRUE(uv < seen || (uv >= layout.vertexCount && uv < seenSplits)) << uv;
        // The chunk was stored at the top, so size() is already the number of this take, counted
        // from 1.
        return stopAt != static_cast<int>(chunks.size());
    }

    // The texture coordinates in the whole call's order: vertices', then splits'.
    std::vector<double> allUVs() const {
        std::vector<double> all(joined.uvs.begin(), joined.uvs.end());
        all.insert(all.end(), splitUVs.begin(), splitUVs.end());
        return all;
    }

private:
    // Counts by vertexFaces, so the options must leave the vertex parameters on.
    int vertices() const { return static_cast<int>(joined.vertexFaces.size()); }
    template <class To, class From>
    static void append(To& to, const From& from, int count) {
        // An empty source is an array that was not asked for and adds nothing. A source that is
        // too short fails the assertion, which returns from append alone, before anything is read
        // past its end.
        if (from.empty()) return;
        ASSERT_GE(from.size(), at(count));
        to.insert(to.end(), from.begin(), from.begin() + count);
    }
    std::vector<double> splitUVs;
};

struct Case {
    const char* name;
    std::function<MeshData()> mesh;
    bool logical;
    Options options;
    int chunkVertices;
};

std::vector<Case> cases() {
    Options curved;
    curved.rate = 5;
    curved.curvature = true;
    Options quads;
    quads.rate = 3;
    quads.quads = true;
    Options length;
    length.rates = QelSubd::TessellationRates::EdgeLength;
    length.edgeLength = 0.2;
    length.maxRate = 9;
    // The chunk sizes run from 1, which gives one chunk for each face, up to 1 << 20 (1048576),
    // large enough to hold the cube in a single chunk.
    return {
        {"seam torus, one face a chunk", [] { return seamTorus(6, 4); }, false, curved, 1},
        {"seam torus, quads", [] { return seamTorus(5, 3); }, false, quads, 40},
        {"seam torus, edge lengths", [] { return seamTorus(6, 4); }, false, length, 100},
        {"cube, one chunk", cubeMesh, false, length, 1 << 20},
        {"capped cylinder, logical pieces", [] { return cylinderMesh(5); }, true, curved, 30},
    };
}

TEST(TessellateChunks, JoinedChunksAreTheWholeCallToTheBit) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QelSubd> mesh = buildMesh(c.mesh(), false, c.logical);
        mesh->setUseLogicalIds(c.logical);
        QelSubd::Tessellation whole;
        ASSERT_TRUE(mesh->tessellate(c.options, whole));
        JoiningSink sink;
        QelSubd::TessellationStreaming streaming;
        streaming.chunkVertices = c.chunkVertices;
        ASSERT_TRUE(mesh->tessellateInChunks(c.options, sink, streaming));
        const QelSubd::Tessellation& joined = sink.joined;
        // The layout arrives in begin, before the first chunk, and has to announce the exact sizes
        // a whole call produces.
        EXPECT_EQ(sink.layout.vertexCount, static_cast<int>(whole.positions.size() / 3));
        EXPECT_EQ(sink.layout.triangleCount, static_cast<int>(whole.triangles.size() / 3));
        EXPECT_EQ(sink.layout.quadCount, static_cast<int>(whole.quads.size() / 4));
        EXPECT_EQ(sink.layout.uvCount, static_cast<int>(whole.uvs.size() / 2));
        EXPECT_EQ(sink.layout.edgeRates, whole.edgeRates);
        EXPECT_EQ(sink.layout.chunkCount, static_cast<int>(sink.chunks.size()));
        if (c.chunkVertices == 1) {
            EXPECT_EQ(sink.chunks.size(), static_cast<Index>(c.mesh().numFaces()));
        }
        // These are exact comparisons of floating-point values: cutting the work into chunks may
        // not change a single result, nor the order of vertices and primitives.
        EXPECT_EQ(joined.positions, whole.positions);
        EXPECT_EQ(joined.normals, whole.normals);
        EXPECT_EQ(joined.curvatures, whole.curvatures);
        EXPECT_EQ(joined.vertexFaces, whole.vertexFaces);
        EXPECT_EQ(joined.vertexU, whole.vertexU);
        EXPECT_EQ(joined.triangles, whole.triangles);
        EXPECT_EQ(joined.quads, whole.quads);
        EXPECT_EQ(joined.triangleFaces, whole.triangleFaces);
        EXPECT_EQ(joined.triangleUVs, whole.triangleUVs);
        EXPECT_EQ(joined.quadUVs, whole.quadUVs);
        EXPECT_EQ(joined.uvSplitVertices, whole.uvSplitVertices);
        EXPECT_EQ(sink.allUVs(), std::vector<double>(whole.uvs.begin(), whole.uvs.end()));
        // Without this, two empty outputs would pass all the comparisons above.
        EXPECT_FALSE(whole.positions.empty());
    }
}

// Every split of every chunk carries its position vertex's attributes.
class SeamCopySink : public QelSubd::TessellationSink {
public:
    // Keeps a reference, so the whole tessellation must be complete before the sink is used and
    // must outlive it.
    explicit SeamCopySink(const QelSubd::Tessellation& whole) : whole_(whole) {}
    int copies = 0;

    bool begin(const QelSubd::TessellationLayout&) override { return true; }
    bool take(const QelSubd::TessellationChunk& c) override {
        const QelSubd::Tessellation& p = *c.part;
        // With seam copies on, the arrays have a row for each vertex and then one for each split.
        // With 20 vertices and 3 splits, the copies stand in slots 20, 21 and 22.
        const Index slots = at(c.vertexCount + c.splitCount);
        EXPECT_EQ(p.positions.size(), 3 * slots);
        EXPECT_EQ(p.uvs.size(), 2 * slots);
        for (int s = 0; s < c.splitCount; ++s) {
            const Index slot = at(c.vertexCount + s);
            // uvSplitVertices gives the vertex by its number in the whole output, which may belong
            // to an earlier chunk. The comparison therefore goes to whole_ and not to this part.
            const Index vertex = at(p.uvSplitVertices[at(s)]);
            for (Index d = 0; d < 3; ++d) {
                EXPECT_EQ(p.positions[3 * slot + d], whole_.positions[3 * vertex + d]);
                EXPECT_EQ(p.normals[3 * slot + d], whole_.normals[3 * vertex + d]);
            }
            EXPECT_EQ(p.vertexFaces[slot], whole_.vertexFaces[vertex]);
            EXPECT_EQ(p.vertexV[slot], whole_.vertexV[vertex]);
            // The texture coordinates are the split's own and differ from its vertex's, so they
            // are looked up under the split's number.
            const Index uv = at(c.firstSplit + s);
            EXPECT_EQ(p.uvs[2 * slot], whole_.uvs[2 * uv]);
            EXPECT_EQ(p.uvs[2 * slot + 1], whole_.uvs[2 * uv + 1]);
            ++copies;
        }
        return true;
    }

private:
    const QelSubd::Tessellation& whole_;
};

TEST(TessellateChunks, SeamCopiesAreTheirPositionVertex) {
    std::unique_ptr<QelSubd> mesh = buildMesh(seamTorus(6, 4));
    Options o;
    o.rate = 4;
    QelSubd::Tessellation whole;
    ASSERT_TRUE(mesh->tessellate(o, whole));
    SeamCopySink sink(whole);
    QelSubd::TessellationStreaming streaming;
    streaming.chunkVertices = 20;
    streaming.seamCopies = true;
    ASSERT_TRUE(mesh->tessellateInChunks(o, sink, streaming));
    // Each split of the whole call is copied once over all chunks; the check below makes sure that
    // the torus had splits to copy.
    EXPECT_EQ(sink.copies, static_cast<int>(whole.uvSplitVertices.size()));
    EXPECT_GT(sink.copies, 0);
}

TEST(TessellateChunks, SinkStopsTheCallAndBadRequestsAreRefused) {
    std::unique_ptr<QelSubd> mesh = buildMesh(cubeMesh());
    QelSubd::TessellationStreaming small;
    small.chunkVertices = 10;
    // Stopping at 0 ends the call in begin with no chunk delivered; 1 and 3 end it after that many
    // takes. The layout announces more than 3 chunks, so all three stops come before the natural
    // end.
    for (int stopAt : {0, 1, 3}) {
        SCOPED_TRACE(stopAt);
        JoiningSink sink;
        sink.stopAt = stopAt;
        EXPECT_FALSE(mesh->tessellateInChunks(Options{}, sink, small));
        EXPECT_EQ(sink.chunks.size(), at(stopAt));
        EXPECT_GT(sink.layout.chunkCount, 3);
    }
    struct Bad {
        const char* name;
        Options options;
        int chunkVertices;
    };
    Options zeroRate;
    zeroRate.rate = 0;
    for (const Bad& bad : {Bad{"rate 0", zeroRate, 10}, Bad{"empty chunks", Options{}, 0}}) {
        SCOPED_TRACE(bad.name);
        MessageCapture capture;
        JoiningSink sink;
        // A layout never gives this value, so finding it unchanged afterwards shows that begin was
        // not called: a refusal comes before the sink hears anything.
        sink.layout.chunkCount = -1;
        QelSubd::TessellationStreaming streaming;
        streaming.chunkVertices = bad.chunkVertices;
        EXPECT_FALSE(mesh->tessellateInChunks(bad.options, sink, streaming));
        EXPECT_EQ(sink.layout.chunkCount, -1);
        ASSERT_EQ(capture.messages.size(), 1u);
        EXPECT_NE(capture.messages[0].find("refused"), std::string::npos);
    }
}

}  // namespace
}  // namespace qelsubd::test
