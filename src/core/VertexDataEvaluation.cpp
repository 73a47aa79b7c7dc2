// Evaluation of vertex data: each block of an array is evaluated as the
// positions of a mesh that has the block as its points, through the one
// position path, so that data equal to the positions gives their results.
// A face whose position record is a net of the mesh's own points reads the
// block through that net's indices instead, with the same patch sum.
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "base/Messages.h"
#include "core/BatchPrefetch.h"
#include "core/QelSubdImpl.h"
#include "eval/PatchRecordEval.h"

namespace qelsubd {

namespace {

// Enough points per task that taking meshLock's reader side and sorting by
// face stay small beside the evaluations.
constexpr int kDataBatchGrain = 512;

void zeroOut(double* to, int width, int at) {
    if (to) std::fill(to + static_cast<std::size_t>(at) * width, to + (at + 1LL) * width, 0.0);
}

// The components of one block that the width holds.
void writeBlock(double* to, int width, int at, int block, const Double3& value) {
    if (!to) return;
    const int first = 3 * block;
    for (int k = 0; k < 3 && first + k < width; ++k)
        to[static_cast<std::size_t>(at) * width + first + k] = value[k];
}

// The position record of a plain face when it is a net of the mesh's own
// points, found or gathered as the position path would; empty for any
// other face. A face known to take quadrant records is not gathered for:
// its data goes through the block's surface. `fresh` when just gathered.
FacePatchView<Float3> positionIndexNet(const PointMesh& m, int cell, double u, double v,
                                       bool& fresh) {
    fresh = false;
    const EvalMesh& plain = m.plain;
    const RecordSlots& records = plain.records;
    const Float3* points = sharedPoints<Float3>(plain);
    if (plain.gather.mesh.hasNonQuads.load(std::memory_order_relaxed) ||
        (!m.creases.empty() && (m.creases.isCreased(cell) || m.creases.isHole(cell))))
        return {};
    FacePatchView<Float3> net = records.findCellPatch(cell, points);
    if (!net.points) {
        if (records.isNotWhole<Float3>(cell) ||
            records.findQuadrantPatch<Float3>(cell, quadrantOf(u, v)).points ||
            !m.creased.admits(m.creasedMesh(), cell))
            return {};
        PatchSource source;
        double ru = u, rv = v;
        if (!fetchCellPositions(m, cell, ru, rv, source) || !source.isFace() ||
            source.derivativeScale != 1.0 || ru != u || rv != v)
            return {};
        net = source.facePatch;
        fresh = source.fresh;
    }
    return net.indices && net.points == points ? net : FacePatchView<Float3>{};
}

// Every block through the position net, each as a position would be: a
// fresh record with derivatives, and a result that is not finite refused.
bool evaluateThroughNet(const VertexDataArray& array, const FacePatchView<Float3>& net, bool fresh,
                        double u, double v, double* values, double* dDu, double* dDv, int at) {
    const bool derivatives = dDu || dDv;
    for (std::size_t b = 0; b < array.blocks.size(); ++b) {
        const FacePatchView<Float3> blockNet{net.rotation, array.blocks[b].data(), net.indices};
        PointResult result;
        evalFaceRecord(blockNet, u, v, derivatives || fresh, result.P, result.Pu, result.Pv);
        if (!positionIsFinite(result.P, result.Pu, result.Pv, derivatives)) return false;
        const int block = static_cast<int>(b);
        writeBlock(values, array.width, at, block, result.P);
        writeBlock(dDu, array.width, at, block, result.Pu);
        writeBlock(dDv, array.width, at, block, result.Pv);
    }
    return true;
}

// Every block as the positions of its own surface.
bool evaluateThroughSurfaces(DataSurfaces& surfaces, const Topology& topology,
                             const Creases& creases, int width, int cell, double u, double v,
                             double* values, double* dDu, double* dDv, int at) {
    PointRequest request;
    request.position = true;
    request.derivatives = dDu || dDv;
    for (std::size_t b = 0; b < surfaces.blocks.size(); ++b) {
        DataSurface& s = *surfaces.blocks[b];
        const PointMesh m{{{s.mesh, topology}, s.records}, s.creased, creases};
        PointResult result;
        if (!evaluatePoint(m, cell, u, v, request, result)) return false;
        const int block = static_cast<int>(b);
        writeBlock(values, width, at, block, result.P);
        writeBlock(dDu, width, at, block, result.Pu);
        writeBlock(dDv, width, at, block, result.Pv);
    }
    return true;
}

}  // namespace

// The surfaces copy the mesh lists but not their positions: each block is
// the points of its own copy, and its records are counted in the object's
// budget.
DataSurfaces& QelSubdImpl::dataSurfacesOf(const VertexDataArray& array) {
    DataSurfaces& surfaces = const_cast<VertexDataArray&>(array).surfaces;
    if (surfaces.built.load(std::memory_order_acquire)) return surfaces;
    std::lock_guard<std::mutex> lock(surfaces.mutex);
    if (surfaces.built.load(std::memory_order_relaxed)) return surfaces;
    surfaces.blocks.clear();
    for (const std::vector<Float3>& block : array.blocks) {
        auto surface = std::make_unique<DataSurface>();
        MeshArrays& m = surface->mesh;
        m.positions = block;
        m.uvs = mesh.uvs;
        m.faceIds = mesh.faceIds;
        m.faceVertexCounts = mesh.faceVertexCounts;
        m.faceVertexIndices = mesh.faceVertexIndices;
        m.faceUVIndices = mesh.faceUVIndices;
        m.faceOffsets = mesh.faceOffsets;
        m.hasNonQuads.store(mesh.hasNonQuads.load());
        surface->records.shareBudgetOf(records);
        surface->records.resize(mesh.faceCount());
        surface->creased.shareBudgetOf(records);
        surfaces.blocks.push_back(std::move(surface));
    }
    surfaces.built.store(true, std::memory_order_release);
    return surfaces;
}

// The cell's corners run (0, 0), (1, 0), (1, 1), (0, 1) in its (u, v).
bool QelSubdImpl::evaluateVaryingAt(const VertexDataArray& array, int cell, double u, double v,
                                    double* values, double* dDu, double* dDv, int at) const {
    if (mesh.faceVertexCounts[static_cast<std::size_t>(cell)] != 4 ||
        evaluationCreases().isHole(cell))
        return false;
    const int* corner = &mesh.faceVertexIndices[static_cast<std::size_t>(mesh.faceOffsets[cell])];
    for (std::size_t b = 0; b < array.blocks.size(); ++b) {
        const std::vector<Float3>& points = array.blocks[b];
        Double3 value, alongU, alongV;
        for (int k = 0; k < 3; ++k) {
            const double c0 = points[static_cast<std::size_t>(corner[0])][k];
            const double c1 = points[static_cast<std::size_t>(corner[1])][k];
            const double c2 = points[static_cast<std::size_t>(corner[2])][k];
            const double c3 = points[static_cast<std::size_t>(corner[3])][k];
            const double low = c0 + u * (c1 - c0);
            const double high = c3 + u * (c2 - c3);
            value[k] = low + v * (high - low);
            alongU[k] = (1 - v) * (c1 - c0) + v * (c2 - c3);
            alongV[k] = high - low;
        }
        const int block = static_cast<int>(b);
        writeBlock(values, array.width, at, block, value);
        writeBlock(dDu, array.width, at, block, alongU);
        writeBlock(dDv, array.width, at, block, alongV);
    }
    return true;
}

bool QelSubdImpl::evaluateDataAt(const VertexDataArray& array, int face, double u, double v,
                                 double* values, double* dDu, double* dDv, int at) {
    const int width = array.width;
    ensureTopology();
    int cell = 0;
    bool ok = std::isfinite(u) && std::isfinite(v) && mapEvaluationFace(face, u, v, cell);
    if (ok && array.varying) {
        ok = evaluateVaryingAt(array, cell, u, v, values, dDu, dDv, at);
    } else if (ok) {
        bool fresh = false;
        const FacePatchView<Float3> net = positionIndexNet(pointMesh(), cell, u, v, fresh);
        if (net.indices) {
            ok = evaluateThroughNet(array, net, fresh, u, v, values, dDu, dDv, at);
        } else {
            ok = evaluateThroughSurfaces(dataSurfacesOf(array), topology, evaluationCreases(),
                                         width, cell, u, v, values, dDu, dDv, at);
        }
    }
    if (!ok)
        for (double* to : {values, dDu, dDv}) zeroOut(to, width, at);
    return ok;
}

bool QelSubdImpl::evaluateDataPoint(int id, int face, double u, double v, double* values,
                                    double* dDu, double* dDv) {
    const VertexDataArray* array = dataArray(id);
    if (!array) {
        reportMessage("Subd::evaluateData() called with id %d, which names no array\n", id);
        return false;
    }
    if (!prepareEvaluation(u, v)) {
        for (double* to : {values, dDu, dDv}) zeroOut(to, array->width, 0);
        return false;
    }
    SharedLockGuard meshGuard(meshLock);
    return evaluateDataAt(*array, face, u, v, values, dDu, dDv, 0);
}

int QelSubdImpl::evaluateDataBatch(int id, int count, const int* faces, const double* u,
                                   const double* v, double* values, double* dDu, double* dDv,
                                   bool* ok) {
    if (count <= 0) return 0;
    const VertexDataArray* array = dataArray(id);
    if (!array) {
        reportMessage("Subd::evaluateData() called with id %d, which names no array\n", id);
        if (ok) std::fill(ok, ok + count, false);
        return 0;
    }
    // The conversion takes meshLock's writer side: before any task holds
    // its reader side.
    if (getUseLogicalIds()) ensureLogicalMesh();
    std::atomic<int> succeeded{0};
    RepeatFilter repeats;
    tbb::parallel_for(
        tbb::blocked_range<int>(0, count, kDataBatchGrain), [&](const tbb::blocked_range<int>& r) {
            RepeatFilterScope once(repeats);
            SharedLockGuard guard(meshLock);
            ensureTopology();
            thread_local std::vector<int> order;
            groupByFace(r.begin(), r.end(), faces, order);
            // A varying array reads only its corners: nothing to fetch ahead.
            // The others read the position records with each block's points
            // and, on faces those do not cover, the surfaces once they exist.
            thread_local std::vector<std::vector<int>> firsts;
            std::vector<BatchPrefetch> ahead;
            if (!array->varying) {
                const DataSurfaces& surfaces = array->surfaces.get();
                const bool built = surfaces.built.load(std::memory_order_acquire);
                const std::size_t blocks = array->blocks.size();
                firsts.resize(2 * blocks);
                ahead.reserve(2 * blocks);
                for (std::size_t b = 0; b < blocks; ++b) {
                    ahead.emplace_back(records, array->blocks[b].data(), order, faces, u, v,
                                       firsts[b]);
                    if (!built) continue;
                    const DataSurface& s = *surfaces.blocks[b];
                    ahead.emplace_back(s.records, s.mesh.positions.data(), order, faces, u, v,
                                       firsts[blocks + b]);
                }
            }
            int local = 0;
            for (std::size_t k = 0; k < order.size(); ++k) {
                for (BatchPrefetch& block : ahead) block.at(k);
                const int i = order[k];
                const bool good = evaluateDataAt(*array, faces[i], u[i], v[i], values, dDu, dDv, i);
                if (ok) ok[i] = good;
                local += good ? 1 : 0;
            }
            succeeded += local;
        });
    return succeeded.load();
}

}  // namespace qelsubd
