/*
 * Tessellates a prepared mesh with the library and passes the result on piece by piece, either to
 * a file or into one mesh in memory. tessellateWithLibrary checks the size, sets the rates and
 * starts the library, which calls ChunkSink: begin opens the output stream with the final counts,
 * then take converts each chunk and adds it. ChunkSink also renumbers texture vertices and maps
 * split cells back to logical faces. fileOutput and collectTessellation differ only in the stream
 * they open and how they treat texture seams. The stream is finished only after the coverage check
 * has passed.
 */
#include "cli/commands/LibraryTessellation.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "cli/commands/FaceCoverage.h"
#include "cli/commands/SplitMesh.h"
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
    // firstVertex and firstSplit are library indices, with splits numbered after all vertices of
    // the mesh; endVertex is one past the chunk's last vertex.
    int firstVertex;
    int firstSplit;
    int endVertex;
};

// Turns the library's chunks into the output's parts. The texture vertices
// of the output are each chunk's vertices, then its splits, so that every
// part still brings the next ones in order; with copied seams they are the
// output's vertices too.
class ChunkSink final : public QelSubd::TessellationSink {
public:
    // Without texture coordinates there are no seams to keep, so the mode falls back to Welded.
    // cells is null when no face was split; both it and output are kept by address and must
    // outlive the sink.
    ChunkSink(const TriangleOutput& output, bool uvs, const SplitCells* cells)
        : output_(output), seams_(uvs ? output.seams : SeamVertices::Welded), cells_(cells) {}

    bool begin(const QelSubd::TessellationLayout& layout) override {
        vertexCount_ = layout.vertexCount;
        // Must come before the counts, which depend on the seam mode.
        if (layout.uvCount == 0) seams_ = SeamVertices::Welded;
        TriangleCounts counts;
        // With copied seams every split is an output vertex of its own, so the larger texture
        // count is the vertex count.
        counts.vertices = at(copied() ? layout.uvCount : layout.vertexCount);
        counts.triangles = at(layout.triangleCount);
        counts.hasUVs = seams_ != SeamVertices::Welded;
        out_ = output_.open(counts);
        progress_ = std::make_unique<Progress>(output_.label, counts.vertices);
        return true;
    }

    bool take(const QelSubd::TessellationChunk& chunk) override {
        // Recorded first, because textureIndex looks at the last entry to renumber this very
        // chunk.
        starts_.push_back(
            {chunk.firstVertex, chunk.firstSplit, chunk.firstVertex + chunk.vertexCount});
        // A chunk of 1000 vertices and 20 splits gives 1020 output vertices with copied seams.
        // With separate seams it gives 1000 positions but 1020 texture coordinates, hence the two
        // counts passed on.
        const int count = chunk.vertexCount + (copied() ? chunk.splitCount : 0);
        fillVertices(*chunk.part, count, chunk.vertexCount + chunk.splitCount);
        const auto& p = *chunk.part;
        if (copied()) {
            // With copied seams, one index selects both position and texture coordinate, so the
            // triangles take the texture numbering.
            renumber(p.triangleUVs, part_.triangles);
        } else {
            part_.triangles.assign(p.triangles.begin(), p.triangles.end());
        }
        if (seams_ == SeamVertices::Separate)
            renumber(p.triangleUVs, part_.triangleUVs);
        else
            part_.triangleUVs.clear();
        part_.triangleFaces.resize(p.triangleFaces.size());
        for (Index t = 0; t < p.triangleFaces.size(); ++t)
            part_.triangleFaces[t] =
                cells_ ? cells_->logicalFace(p.triangleFaces[t]) : p.triangleFaces[t];
        out_->add(part_);
        vertices += at(count);
        triangles += at(chunk.triangleCount);
        failed += at(chunk.failedPoints);
        progress_->show(vertices);
        return true;
    }

    // Both pointers are still null if the library never called begin.
    void finish() {
        if (progress_) progress_->finish();
        if (out_) out_->finish();
    }

    std::size_t vertices = 0;
    std::size_t triangles = 0;
    std::size_t failed = 0;

private:
    bool copied() const { return seams_ == SeamVertices::Copied; }

    // Refills part_, which is reused from chunk to chunk to save allocations; each array is
    // assigned or resized so that nothing of a larger, earlier chunk remains. Copied splits follow
    // the chunk's vertices in the library's arrays, so the first count entries cover both.
    void fillVertices(const QelSubd::Tessellation& p, int count, int uvCount) {
        const Index n = at(count);
        part_.hasUVs = seams_ != SeamVertices::Welded;
        part_.positions.assign(p.positionsFloat.begin(), p.positionsFloat.begin() + 3 * n);
        part_.normals.resize(3 * n);
        for (Index i = 0; i < 3 * n; ++i) part_.normals[i] = static_cast<float>(p.normals[i]);
        part_.curvatures.resize(p.curvatures.empty() ? 0 : 2 * n);
        for (Index i = 0; i < part_.curvatures.size(); ++i)
            part_.curvatures[i] = static_cast<float>(p.curvatures[i]);
        part_.uvs.resize(part_.hasUVs ? 2 * at(uvCount) : 0);
        for (Index i = 0; i < part_.uvs.size(); ++i) part_.uvs[i] = static_cast<float>(p.uvs[i]);
        part_.sampleFaces.resize(n);
        part_.sampleU.resize(n);
        part_.sampleV.resize(n);
        for (Index i = 0; i < n; ++i) {
            double u = p.vertexU[i], v = p.vertexV[i];
            int face = p.vertexFaces[i];
            if (cells_) {
                // The calls below need the split cell's own index, so face is replaced by the
                // logical face only after them.
                cells_->toLogical(face, p.vertexU[i], p.vertexV[i], u, v);
                // A quarter turn exchanges the two diagonal entries of the
                // shape operator.
                if (cells_->turned(face) && !part_.curvatures.empty())
                    std::swap(part_.curvatures[2 * i], part_.curvatures[2 * i + 1]);
                face = cells_->logicalFace(face);
            }
            part_.sampleFaces[i] = face;
            part_.sampleU[i] = static_cast<float>(u);
            part_.sampleV[i] = static_cast<float>(v);
        }
    }

    void renumber(const QelSubd::TessellationArray<int>& corners, std::vector<int>& out) const {
        out.resize(corners.size());
        for (Index k = 0; k < corners.size(); ++k) out[k] = textureIndex(corners[k]);
    }

    // The output texture vertex of a library texture index: a position
    // vertex's, or a split (at vertexCount_ and beyond).
    int textureIndex(int index) const {
        // A vertex moves back by the splits of earlier chunks, a split by all vertices up to its
        // chunk's end. Take 100 vertices, a first chunk with vertices 0 to 59 and splits 100 to
        // 102, and a second starting at vertex 60 and split 103: vertex 60 becomes 60 + 103 - 100
        // = 63, and split 101 becomes 60 + 101 - 100 = 61.
        const ChunkStart& last = starts_.back();
        if (index < vertexCount_) {
            // Most lookups can skip the search when the index belongs to the current chunk; a
            // triangle may also use vertices of earlier ones.
            const ChunkStart& c = index >= last.firstVertex ? last : chunkOfVertex(index);
            return index + c.firstSplit - vertexCount_;
        }
        const ChunkStart& c = index >= last.firstSplit ? last : chunkOfSplit(index);
        return c.endVertex + index - vertexCount_;
    }
    // Finds the last chunk starting at or before index. This relies on chunks arriving in
    // ascending order and on the first one starting no later than index.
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

    const TriangleOutput& output_;
    SeamVertices seams_;
    const SplitCells* cells_;
    int vertexCount_ = 0;
    std::unique_ptr<TriangleStream> out_;
    std::unique_ptr<Progress> progress_;
    std::vector<ChunkStart> starts_;
    TriangleMesh part_;
};

// A positive edge length takes precedence over n and is capped by maxRate; otherwise n is the rate
// everywhere. Only float positions are requested, since fillVertices reads nothing else.
QelSubd::TessellationOptions libraryOptions(const EdgeRates& rates, bool uvs, bool curvature) {
    QelSubd::TessellationOptions o;
    if (rates.edgeLength > 0.0) {
        o.rates = QelSubd::TessellationRates::EdgeLength;
        o.edgeLength = rates.edgeLength;
        o.maxRate = rates.maxRate;
    } else {
        o.rate = rates.n;
    }
    o.uvs = uvs;
    o.curvature = curvature;
    o.floatPositions = true;
    o.doublePositions = false;
    return o;
}

// Keeps every mesh inside the library's int indices.
constexpr double kMaxSamples = 1.0e9;

// Estimates (n + 1) squared samples per logical face, in double so the product cannot overflow an
// int. For 100,000 faces n = 99 gives exactly 1e9 and passes, while n = 100 gives 1,020,100,000
// and is refused. With an edge length, n does not set the count, so nothing is checked.
void checkSize(const PreparedMesh& prepared, const EdgeRates& rates) {
    if (rates.edgeLength > 0.0) return;
    const double n = rates.n;
    const double estimate = double(prepared.layout.count()) * (n + 1.0) * (n + 1.0);
    if (estimate > kMaxSamples)
        throw UserError("-n " + std::to_string(rates.n) + " would take about " + grouped(estimate) +
                        " samples; choose a smaller n");
}

// Joins the parts into a single mesh owned by the caller. It does not gather triangleUVs, so it
// suits only welded or copied seams.
class MeshCollector final : public TriangleStream {
public:
    explicit MeshCollector(TriangleMesh& mesh) : mesh_(mesh) {}
    void add(const TriangleMesh& part) override {
        auto append = [](auto& to, const auto& from) {
            to.insert(to.end(), from.begin(), from.end());
        };
        append(mesh_.positions, part.positions);
        append(mesh_.normals, part.normals);
        append(mesh_.uvs, part.uvs);
        append(mesh_.curvatures, part.curvatures);
        append(mesh_.sampleFaces, part.sampleFaces);
        append(mesh_.sampleU, part.sampleU);
        append(mesh_.sampleV, part.sampleV);
        append(mesh_.triangleFaces, part.triangleFaces);
        // Parts number their vertices from the first of all already.
        append(mesh_.triangles, part.triangles);
        mesh_.hasUVs = part.hasUVs;
    }
    void finish() override {}

private:
    TriangleMesh& mesh_;
};

}  // namespace

TriangleOutput fileOutput(OutputFile& file, MeshFormat format, bool weldPositions,
                          const TriangleWriterOptions& writer) {
    TriangleOutput output;
    // The file is captured by reference and must outlive the returned output; format and writer
    // are copied.
    output.open = [&file, format, writer](const TriangleCounts& counts) {
        return openTriangleStream(file, format, counts, writer);
    };
    // OBJ indexes positions and texture coordinates separately, so a seam needs no second position
    // there. The other formats get copied vertices, unless welding is asked for, which drops the
    // texture coordinates.
    output.seams = weldPositions               ? SeamVertices::Welded
                   : format == MeshFormat::Obj ? SeamVertices::Separate
                                               : SeamVertices::Copied;
    return output;
}

StreamedTessellation tessellateWithLibrary(const PreparedMesh& prepared, const EdgeRates& rates,
                                           int threads, const TriangleOutput& output) {
    checkSize(prepared, rates);
    reportUnsupportedFaces(prepared.support);
    const ThreadLimit limit(threads);
    const std::unique_ptr<QelSubd> subd = buildSubd(prepared.loaded.mesh, false);
    const bool uvs = prepared.loaded.mesh.hasUVs() && output.seams != SeamVertices::Welded;
    QelSubd::TessellationOptions options = libraryOptions(rates, uvs, output.curvature);
    std::optional<SplitCells> cells;
    // Declared outside the block because options keeps a bare pointer to its data, which the
    // library reads during tessellateInChunks below.
    std::vector<int> edgeRates;
    if (prepared.layout.split) {
        // Split the non-quads now, so that the edges below are the split mesh's.
        subd->setUseLogicalIds(true);
        std::vector<int> logical;
        subd->getLogicalFaces(0, logical, true);
        cells.emplace(prepared);
        // Rates per edge are needed only for a fixed n; with an edge length the options stay as
        // libraryOptions set them.
        if (rates.edgeLength <= 0.0) {
            edgeRates = splitEdgeRates(*subd, *cells, rates.n);
            options.rates = QelSubd::TessellationRates::PerEdge;
            options.edgeRates = edgeRates.data();
            options.edgeRateCount = static_cast<int>(edgeRates.size());
            // A quadrant next to a non-quad takes a few more points on its
            // shared side, not a grid as fine as the non-quad's.
            options.meanInteriorRate = true;
        }
    }
    ChunkSink sink(output, uvs, cells ? &*cells : nullptr);
    QelSubd::TessellationStreaming streaming;
    streaming.chunkVertices = 1 << 17;
    streaming.seamCopies = uvs && output.seams == SeamVertices::Copied;
    StreamedTessellation result;
    result.threads = resolveThreadCount(threads);
    const auto start = std::chrono::steady_clock::now();
    if (!subd->tessellateInChunks(options, sink, streaming))
        throw UserError("the library refused to tessellate the mesh");
    // The first test keeps an empty result, 0 of 0, from being taken for a complete failure.
    if (sink.failed > 0 && sink.failed == sink.vertices)
        throw UserError("the library evaluated none of the " + grouped(double(sink.failed)) +
                        " samples");
    if (sink.failed > 0)
        std::fprintf(stderr, "qelsubd: warning: the library refused %s of %s samples\n",
                     grouped(double(sink.failed)).c_str(), grouped(double(sink.vertices)).c_str());
    // Must come before finish: when gaps are not allowed this throws, and the stream is left
    // unfinished.
    checkCoverage(prepared, output.allowGaps);
    sink.finish();
    result.vertices = sink.vertices;
    result.triangles = sink.triangles;
    result.failed = sink.failed;
    // Measured after finish, so the time includes writing the output as well as evaluation.
    result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
}

CollectedTessellation collectTessellation(const PreparedMesh& prepared, const EdgeRates& rates,
                                          int threads, TriangleOutput output) {
    CollectedTessellation collected;
    // Replaces any open function the caller set. It refers to the local result, which is safe to
    // fill because the whole run ends before this function returns.
    output.open = [&collected](const TriangleCounts& counts) {
        TriangleMesh& mesh = collected.mesh;
        mesh.positions.reserve(3 * counts.vertices);
        mesh.triangles.reserve(3 * counts.triangles);
        return std::make_unique<MeshCollector>(mesh);
    };
    // The collector keeps one index per corner, so separate texture indices would be lost; copying
    // the seam vertices keeps both sides of each seam.
    if (output.seams == SeamVertices::Separate) output.seams = SeamVertices::Copied;
    collected.run = tessellateWithLibrary(prepared, rates, threads, output);
    return collected;
}

}  // namespace qelsubd::cli
