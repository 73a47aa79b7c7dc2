#include "cli/commands/LibraryTessellation.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "cli/commands/FaceCoverage.h"
#include "cli/common/Parallel.h"
#include "cli/common/Progress.h"
#include "cli/common/UserError.h"
#include "cli/output/MeshWriters.h"

namespace qelsubd::cli {

namespace {

using Index = std::size_t;

Index at(int i) { return static_cast<Index>(i); }

// Where each chunk's vertices went in the output.
struct ChunkStart {
    int firstVertex;
    int firstSplit;
    int endVertex;
};

// Turns the library's chunks into the writer's parts. With split seams the
// output holds each chunk's vertices, then copies of them for its texture
// splits, so that every part still brings the next vertices in order.
class WriterSink final : public QelSubd::TessellationSink {
public:
    WriterSink(OutputFile& file, MeshFormat format, bool splitSeams,
               const TriangleWriterOptions& writer)
        : file_(file), format_(format), split_(splitSeams), writer_(writer) {}

    bool begin(const QelSubd::TessellationLayout& layout) override {
        vertexCount_ = layout.vertexCount;
        split_ = split_ && layout.uvCount > 0;
        TriangleCounts counts;
        counts.vertices = at(split_ ? layout.uvCount : layout.vertexCount);
        counts.triangles = at(layout.triangleCount);
        counts.hasUVs = split_;
        out_ = openTriangleStream(file_, format_, counts, writer_);
        progress_ = std::make_unique<Progress>("tessellate", counts.vertices);
        return true;
    }

    bool take(const QelSubd::TessellationChunk& chunk) override {
        starts_.push_back(
            {chunk.firstVertex, chunk.firstSplit, chunk.firstVertex + chunk.vertexCount});
        const int count = chunk.vertexCount + (split_ ? chunk.splitCount : 0);
        fillVertices(*chunk.part, count);
        const auto& corners = split_ ? chunk.part->triangleUVs : chunk.part->triangles;
        part_.triangles.resize(corners.size());
        for (Index k = 0; k < corners.size(); ++k) part_.triangles[k] = outputIndex(corners[k]);
        part_.triangleFaces.assign(chunk.part->triangleFaces.begin(),
                                   chunk.part->triangleFaces.end());
        out_->add(part_);
        vertices += at(count);
        triangles += at(chunk.triangleCount);
        failed += at(chunk.failedPoints);
        progress_->show(vertices);
        return true;
    }

    void finish() {
        if (progress_) progress_->finish();
        if (out_) out_->finish();
    }

    std::size_t vertices = 0;
    std::size_t triangles = 0;
    std::size_t failed = 0;

private:
    void fillVertices(const QelSubd::Tessellation& p, int count) {
        const Index n = at(count);
        part_.hasUVs = split_;
        part_.positions.assign(p.positionsFloat.begin(), p.positionsFloat.begin() + 3 * n);
        part_.normals.resize(3 * n);
        for (Index i = 0; i < 3 * n; ++i) part_.normals[i] = static_cast<float>(p.normals[i]);
        part_.curvatures.resize(2 * n);
        for (Index i = 0; i < 2 * n; ++i) part_.curvatures[i] = static_cast<float>(p.curvatures[i]);
        part_.uvs.resize(split_ ? 2 * n : 0);
        for (Index i = 0; i < part_.uvs.size(); ++i) part_.uvs[i] = static_cast<float>(p.uvs[i]);
        part_.sampleFaces.assign(p.vertexFaces.begin(), p.vertexFaces.begin() + count);
        part_.sampleU.resize(n);
        part_.sampleV.resize(n);
        for (Index i = 0; i < n; ++i) {
            part_.sampleU[i] = static_cast<float>(p.vertexU[i]);
            part_.sampleV[i] = static_cast<float>(p.vertexV[i]);
        }
    }

    // The output vertex of a library index: a position vertex, or with split
    // seams a texture vertex (a split at vertexCount_ and beyond).
    int outputIndex(int index) const {
        if (!split_) return index;
        const ChunkStart& last = starts_.back();
        if (index < vertexCount_) {
            const ChunkStart& c = index >= last.firstVertex ? last : chunkOfVertex(index);
            return index + c.firstSplit - vertexCount_;
        }
        const ChunkStart& c = index >= last.firstSplit ? last : chunkOfSplit(index);
        return c.endVertex + index - vertexCount_;
    }
    const ChunkStart& chunkOfVertex(int index) const {
        return *(std::upper_bound(starts_.begin(), starts_.end(), index,
                                  [](int i, const ChunkStart& c) { return i < c.firstVertex; }) -
                 1);
    }
    const ChunkStart& chunkOfSplit(int index) const {
        // Chunks without splits share their firstSplit: the last of them
        // that starts at or before `index` is the one that made it.
        return *(std::upper_bound(starts_.begin(), starts_.end(), index,
                                  [](int i, const ChunkStart& c) { return i < c.firstSplit; }) -
                 1);
    }

    OutputFile& file_;
    MeshFormat format_;
    bool split_;
    TriangleWriterOptions writer_;
    int vertexCount_ = 0;
    std::unique_ptr<TriangleStream> out_;
    std::unique_ptr<Progress> progress_;
    std::vector<ChunkStart> starts_;
    TriangleMesh part_;
};

QelSubd::TessellationOptions libraryOptions(const EdgeRates& rates, bool uvs) {
    QelSubd::TessellationOptions o;
    if (rates.edgeLength > 0.0) {
        o.rates = QelSubd::TessellationRates::EdgeLength;
        o.edgeLength = rates.edgeLength;
        o.maxRate = rates.maxRate;
    } else {
        o.rate = rates.n;
    }
    o.uvs = uvs;
    o.curvature = true;
    o.floatPositions = true;
    o.doublePositions = false;
    return o;
}

}  // namespace

StreamedTessellation tessellateWithLibrary(const PreparedMesh& prepared, const EdgeRates& rates,
                                           int threads, OutputFile& file, MeshFormat format,
                                           bool weldPositions, bool allowGaps,
                                           const TriangleWriterOptions& writer) {
    reportUnsupportedFaces(prepared.support);
    const ThreadLimit limit(threads);
    const std::unique_ptr<QelSubd> subd = buildSubd(prepared.loaded.mesh, false);
    const bool uvs = prepared.loaded.mesh.hasUVs() && !weldPositions;
    WriterSink sink(file, format, uvs, writer);
    QelSubd::TessellationStreaming streaming;
    streaming.chunkVertices = 1 << 17;
    streaming.seamCopies = uvs;
    StreamedTessellation result;
    result.threads = resolveThreadCount(threads);
    const auto start = std::chrono::steady_clock::now();
    if (!subd->tessellateInChunks(libraryOptions(rates, uvs), sink, streaming))
        throw UserError("the library refused to tessellate the mesh");
    if (sink.failed > 0 && sink.failed == sink.vertices)
        throw UserError("the library evaluated none of the " + grouped(double(sink.failed)) +
                        " samples");
    if (sink.failed > 0)
        std::fprintf(stderr, "qelsubd: warning: the library refused %s of %s samples\n",
                     grouped(double(sink.failed)).c_str(), grouped(double(sink.vertices)).c_str());
    checkCoverage(prepared, SamplingResult{}, allowGaps);
    sink.finish();
    result.vertices = sink.vertices;
    result.triangles = sink.triangles;
    result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
}

}  // namespace qelsubd::cli
