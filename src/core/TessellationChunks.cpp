// The tessellation in chunks: planned once for the whole mesh, then cut
// into runs of faces of about chunkVertices points. Each run is evaluated
// on the other cores into one of two buffers while the calling thread
// hands the other to the sink, so that writing and evaluating overlap.
#include <tbb/task_arena.h>
#include <tbb/task_group.h>

#include <atomic>
#include <cstddef>
#include <thread>
#include <utility>
#include <vector>

#include "core/QelSubdImpl.h"
#include "core/TessellationFaces.h"
#include "core/TessellationPlan.h"

namespace qelsubd {

namespace {

using Index = std::size_t;
using Options = QelSubd::TessellationOptions;
using Streaming = QelSubd::TessellationStreaming;

Index at(int i) { return static_cast<Index>(i); }

// The first face of each chunk, then the face count.
std::vector<int> chunkStarts(const TessellationPlan& plan, int chunkVertices) {
    // A chunk takes at least one face and ends before the first face whose points start
    // chunkVertices or more past its own start, so it can exceed the size by part of a face. With
    // first points 0, 9, 18, 27 and a size of 20, the second chunk starts at face 3, after 27
    // points. A plan with no faces gives the face count alone, so no chunk.
    std::vector<int> starts;
    const int faces = static_cast<int>(plan.faces.size());
    for (int i = 0; i < faces;) {
        starts.push_back(i);
        const int from = plan.faces[at(i)].firstPoint;
        for (++i; i < faces && plan.faces[at(i)].firstPoint - from < chunkVertices;) ++i;
    }
    starts.push_back(faces);
    return starts;
}

// chunk.part is set to the part beside it, so a buffer must stay where it is while the sink reads
// its chunk.
struct ChunkBuffer {
    QelSubd::Tessellation part;
    QelSubd::TessellationChunk chunk;
};

// Holds references alone, so the plan, options and filter must outlive it. fill changes no member
// and leaves its result in the buffer it is given.
class ChunkFiller {
public:
    ChunkFiller(const PointMesh& m, const PlannedTessellation& planned, const Options& o,
                const Streaming& s, RepeatFilter& repeats)
        : m_(m), planned_(planned), plan_(planned.plan), o_(o), s_(s), repeats_(repeats) {}

    void fill(int begin, int end, ChunkBuffer& b) const {
        QelSubd::TessellationChunk& c = b.chunk;
        // A chunk ends where the next one starts, and the last chunk has to take its ends from the
        // plan's totals. This relies on points, splits, triangles and quads being numbered in face
        // order.
        const bool last = end == static_cast<int>(plan_.faces.size());
        const FacePlan& from = plan_.faces[at(begin)];
        const FacePlan* to = last ? nullptr : &plan_.faces[at(end)];
        c.part = &b.part;
        c.firstVertex = from.firstPoint;
        c.vertexCount = (to ? to->firstPoint : plan_.vertexCount) - c.firstVertex;
        c.firstSplit = from.firstSplit;
        c.splitCount = (to ? to->firstSplit : plan_.uvCount) - c.firstSplit;
        c.firstTriangle = from.triangles;
        c.triangleCount = (to ? to->triangles : plan_.triangleCount) - c.firstTriangle;
        c.firstQuad = from.quads;
        c.quadCount = (to ? to->quads : plan_.quadCount) - c.firstQuad;
        // With copies the vertex arrays have room for the splits behind the chunk's own vertices:
        // 1000 vertices and 40 splits give 1040 entries in both the vertex and the texture arrays.
        const bool copies = s_.seamCopies && planned_.uvs;
        sizeTessellation(o_,
                         {c.vertexCount + (copies ? c.splitCount : 0), c.vertexCount + c.splitCount,
                          c.splitCount, c.triangleCount, c.quadCount},
                         planned_.uvs, b.part);
        // These two belong to the whole mesh and have gone to the sink in the layout.
        b.part.edgeRates.clear();
        b.part.skippedFaces.clear();
        std::atomic<int> failed{0};
        TessellationTarget target{b.part, o_, planned_.uvs, failed, plan_.vertexCount};
        // The bases turn the plan's numbers into places in this chunk's arrays: with firstVertex
        // 5000, point 5003 is written at 3. The indices inside triangles and quads keep the plan's
        // numbering and may name a point of another chunk.
        target.vertexBase = c.firstVertex;
        target.splitBase = c.firstSplit;
        target.splitSlot = c.vertexCount;
        target.triangleBase = c.firstTriangle;
        target.quadBase = c.firstQuad;
        target.seamCopies = copies;
        tessellateFaces(m_, planned_, begin, end, target, repeats_);
        c.failedPoints = b.part.failedPoints = failed.load();
    }

private:
    const PointMesh& m_;
    const PlannedTessellation& planned_;
    const TessellationPlan& plan_;
    const Options& o_;
    const Streaming& s_;
    RepeatFilter& repeats_;
};

// Runs `beside` while the calling thread runs `here`, then waits for it.
template <class Beside, class Here>
bool overlap(Beside beside, Here here) {
#ifdef QELSUBD_THREAD_SANITIZER
    // A thread the sanitizer sees start and join (see forEachChunk).
    std::thread other(beside);
    const bool result = here();
    other.join();
    return result;
#else
    tbb::task_group group;
    group.run(beside);
    const bool result = here();
    // `beside` must have ended before the caller's buffers change roles. Where no worker has taken
    // it, the waiting thread may run it here itself.
    group.wait();
    return result;
#endif
}

QelSubd::TessellationLayout layoutOf(PlannedTessellation& planned, int chunks) {
    QelSubd::TessellationLayout layout;
    const TessellationPlan& plan = planned.plan;
    layout.vertexCount = plan.vertexCount;
    layout.uvCount = planned.uvs ? plan.uvCount : 0;
    layout.triangleCount = plan.triangleCount;
    layout.quadCount = plan.quadCount;
    layout.chunkCount = chunks;
    layout.edgeRates = std::move(planned.edgeRates);
    layout.skippedFaces = std::move(planned.skipped);
    return layout;
}

}  // namespace

bool QelSubdImpl::tessellateMeshInChunks(const Options& o, QelSubd::TessellationSink& sink,
                                         const Streaming& s) {
    if (s.chunkVertices < 1) {
        reportMessage("Subd::tessellate() refused: chunks of %d vertices\n", s.chunkVertices);
        return false;
    }
    bool delivered = true;
    const bool planned =
        runTessellation(o, [&](PlannedTessellation& p, const PointMesh& m, RepeatFilter& repeats) {
            const std::vector<int> starts = chunkStarts(p.plan, s.chunkVertices);
            const int chunks = static_cast<int>(starts.size()) - 1;
            // The sink learns the sizes and the chunk count before a face is evaluated. A refusal
            // here ends the call with false.
            if (!sink.begin(layoutOf(p, chunks))) return delivered = false;
            const ChunkFiller filler(m, p, o, s, repeats);
            ChunkBuffer buffers[2];
            // The first chunk has no earlier one to overlap with, so it is filled before the loop.
            if (chunks > 0) filler.fill(starts[0], starts[1], buffers[0]);
            // Keeps this thread, when it waits inside, from taking up tasks started outside this
            // region, which would run while it holds meshLock.
            tbb::this_task_arena::isolate([&] {
                for (int k = 0; k < chunks && delivered; ++k) {
                    // The buffers alternate: while the sink has chunk k, chunk k + 1 is filled
                    // into the other one. A chunk's arrays are filled again after its take
                    // returns, so the sink must copy what it wants to keep.
                    ChunkBuffer& ready = buffers[k % 2];
                    if (k + 1 == chunks) {
                        delivered = sink.take(ready.chunk);
                        break;
                    }
                    ChunkBuffer& next = buffers[(k + 1) % 2];
                    // k + 2 stays within starts, which has one entry more than there are chunks.
                    // If the sink refuses, the fill beside it is still waited for and its chunk is
                    // then dropped.
                    delivered =
                        overlap([&, k] { filler.fill(starts[at(k + 1)], starts[at(k + 2)], next); },
                                [&] { return sink.take(ready.chunk); });
                }
            });
            return delivered;
        });
    return planned && delivered;
}

}  // namespace qelsubd

using qelsubd::QelSubdImpl;

bool QelSubd::tessellateInChunks(const TessellationOptions& options, TessellationSink& sink,
                                 const TessellationStreaming& streaming) {
    QelSubdImpl* impl = dynamic_cast<QelSubdImpl*>(this);
    return impl && impl->tessellateMeshInChunks(options, sink, streaming);
}

bool QelSubd::tessellateInChunks(const TessellationOptions& options, TessellationSink& sink) {
    return tessellateInChunks(options, sink, TessellationStreaming());
}
