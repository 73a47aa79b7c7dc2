// Whole-mesh evaluation: every face's records gathered up front, and
// batches of points evaluated on all cores, each point as its single call
// would evaluate it.
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numeric>
#include <utility>
#include <vector>

#include "base/Messages.h"
#include "core/QelSubdImpl.h"

namespace qelsubd {

namespace {

// One point inside each quadrant, so that a fetch there needs its record.
constexpr double kQuadrantPoints[4][2] = {{0.25, 0.25}, {0.75, 0.25}, {0.75, 0.75}, {0.25, 0.75}};

// Enough points per task that taking meshLock's reader side and sorting by
// face stay small beside the evaluations.
constexpr int kBatchGrain = 512;

// How far ahead a batch asks for the slots of the points to come.
constexpr int kPrefetchDistance = 8;

bool positionRecordsInPlace(const RecordSlots& records, int face, bool wholeFaces) {
    if (wholeFaces && records.findCellPatch(face).points) return true;
    for (int q = 0; q < 4; ++q)
        if (!records.findQuadrantPatch(face, q).points) return false;
    return true;
}

void zeroOutputs(const BatchOutputs& out, int i) {
    for (double* p : {out.positions, out.dPdu, out.dPdv})
        if (p) std::fill(p + 3 * i, p + 3 * i + 3, 0.0);
    for (double* p : {out.uvs, out.curvatures})
        if (p) std::fill(p + 2 * i, p + 2 * i + 2, 0.0);
}

void writeOut(double* to, int i, const Double3& value) {
    if (!to) return;
    for (int k = 0; k < 3; ++k) to[3 * i + k] = value[k];
}

// Fetches at the quadrant points store the records of one face.
bool prepareFace(const EvalMesh& m, int face, bool wholeFaces) {
    if (m.records.bytesUsed() >= m.records.budget()) return false;
    for (const auto& point : kQuadrantPoints) {
        PatchSource source;
        qelsubd::fetchPositionPatch(m, face, point[0], point[1], source);
        if (source.isFace()) break;
    }
    return positionRecordsInPlace(m.records, face, wholeFaces);
}

// Every sub-face a semi-sharp face refines to: (step, face of that step's
// cut mesh).
std::vector<std::pair<int, int>> semiSharpLeaves(const SemiSharpLevels& levels, int cell) {
    std::vector<std::pair<int, int>> leaves;
    std::vector<std::pair<int, int>> open;
    if (levels.rootFace[cell] >= 0) open.push_back({0, levels.rootFace[cell]});
    while (!open.empty()) {
        const auto [step, k] = open.back();
        open.pop_back();
        for (int q = 0; q < 4; ++q) {
            const int child = levels.levels[step].children[4 * k + q];
            if (child >= 0)
                leaves.push_back({step, child});
            else
                open.push_back({step + 1, -1 - child});
        }
    }
    return leaves;
}

// A creased face's records live with the cut mesh, or with the steps of its
// local refinement, one record set per sub-face.
bool prepareCreasedFace(QelSubdImpl& object, int face) {
    if (!object.cellIsEvaluable(face)) return false;
    SharpCutState& state = object.sharpCut;
    if (state.cut.faces[face] != CutFace::SemiSharp)
        return prepareFace({gatherMeshOf(state.cut), state.records}, face, true);
    bool all = true;
    for (const auto& [step, sub] : semiSharpLeaves(state.semiSharp, face)) {
        const size_t at = static_cast<size_t>(step);
        const EvalMesh local{gatherMeshOf(state.semiSharp.levels[at].cut), *state.levelRecords[at]};
        all = prepareFace(local, sub, true) && all;
    }
    return all;
}

}  // namespace

int QelSubdImpl::prepareRecords() {
    if (getUseLogicalIds()) ensureLogicalMesh();
    {
        SharedLockGuard guard(meshLock);
        ensureTopology();
    }
    const int faces = mesh.faceCount();
    std::atomic<int> ready{0};
    RepeatFilter repeats;
    tbb::parallel_for(tbb::blocked_range<int>(0, faces, 64), [&](const tbb::blocked_range<int>& r) {
        RepeatFilterScope once(repeats);
        SharedLockGuard guard(meshLock);
        const EvalMesh m = evalMesh();
        const bool wholeFaces = !mesh.hasNonQuads.load();
        const bool withUVs =
            !mesh.uvs.empty() && topology.hasUVTopology && !topology.hasUniformUVs && wholeFaces;
        int local = 0;
        for (int face = r.begin(); face != r.end(); ++face) {
            if (mesh.faceVertexCounts[face] != 4 || creases.isHole(face)) continue;
            if (creases.isCreased(face)) {
                local += prepareCreasedFace(*this, face) ? 1 : 0;
                continue;
            }
            if (records.bytesUsed() >= records.budget()) break;
            prepareFace(m, face, wholeFaces);
            for (const auto& point : kQuadrantPoints) {
                if (!withUVs) break;
                Double2 uv;
                evaluateUVOfCell(m, face, point[0], point[1], uv);
                if (records.findCellUVPatch(face).points) break;
            }
            if (positionRecordsInPlace(records, face, wholeFaces)) ++local;
        }
        ready += local;
    });
    return ready.load();
}

// One point of a batch, as its single calls would evaluate it; the caller
// holds meshLock's reader side. Outputs stay zero when the point fails.
bool QelSubdImpl::evaluateBatchPoint(const EvalMesh& m, const BatchOutputs& out, int i, int face,
                                     double u, double v) {
    const bool wantPosition = out.positions || out.dPdu || out.dPdv;
    const bool wantDerivatives = out.dPdu || out.dPdv;
    int cell = 0;
    if (!std::isfinite(u) || !std::isfinite(v) || !mapEvaluationFace(face, u, v, cell))
        return false;
    if (wantPosition || out.curvatures) {
        PatchSource source;
        // The record's own parameters; the texture coordinates keep the cell's.
        double ru = u;
        double rv = v;
        if (!fetchCellPatch(m, cell, ru, rv, source)) return false;
        if (wantPosition) {
            Double3 P{}, Pu{}, Pv{};
            evaluatePositionSource(source, ru, rv, wantDerivatives, P, Pu, Pv);
            if (!positionIsFinite(P, Pu, Pv, wantDerivatives)) return false;
            writeOut(out.positions, i, P);
            writeOut(out.dPdu, i, Pu);
            writeOut(out.dPdv, i, Pv);
        }
        if (out.curvatures) {
            double& ku = out.curvatures[2 * i];
            double& kv = out.curvatures[2 * i + 1];
            if (!evaluateCurvatureSource(source, ru, rv, ku, kv) || !std::isfinite(ku) ||
                !std::isfinite(kv))
                return false;
        }
    }
    if (out.uvs) {
        Double2 T{};
        if (mesh.hasNonQuads.load() || !evaluateCellUV(m, cell, u, v, T) || !allFinite(T))
            return false;
        out.uvs[2 * i] = T[0];
        out.uvs[2 * i + 1] = T[1];
    }
    return true;
}

int QelSubdImpl::evaluateBatch(int count, const int* faces, const double* u, const double* v,
                               const BatchOutputs& out) {
    if (count <= 0) return 0;
    // The conversion takes meshLock's writer side: before any task holds
    // its reader side.
    if (getUseLogicalIds()) ensureLogicalMesh();
    std::atomic<int> succeeded{0};
    RepeatFilter repeats;
    tbb::parallel_for(tbb::blocked_range<int>(0, count, kBatchGrain),
                      [&](const tbb::blocked_range<int>& r) {
                          RepeatFilterScope once(repeats);
                          SharedLockGuard guard(meshLock);
                          ensureTopology();
                          const EvalMesh m = evalMesh();
                          // Points of one face one after another find its slots in cache;
                          // the index breaks ties, so no temporary buffer is needed.
                          thread_local std::vector<int> order;
                          order.resize(static_cast<std::size_t>(r.size()));
                          std::iota(order.begin(), order.end(), r.begin());
                          std::sort(order.begin(), order.end(), [faces](int a, int b) {
                              return faces[a] != faces[b] ? faces[a] < faces[b] : a < b;
                          });
                          int local = 0;
                          for (std::size_t k = 0; k < order.size(); ++k) {
                              if (k + kPrefetchDistance < order.size())
                                  records.prefetch(faces[order[k + kPrefetchDistance]]);
                              const int i = order[k];
                              const bool ok = evaluateBatchPoint(m, out, i, faces[i], u[i], v[i]);
                              if (!ok) zeroOutputs(out, i);
                              if (out.ok) out.ok[i] = ok;
                              local += ok ? 1 : 0;
                          }
                          succeeded += local;
                      });
    return succeeded.load();
}

void QelSubdImpl::setRecordBudget(std::size_t bytes) {
    ExclusiveLockGuard guard(meshLock);
    records.setBudget(bytes);
    // The cut mesh's records count against the same budget.
    if (!sharpCut->built.load(std::memory_order_acquire)) return;
    sharpCut->records.setBudget(bytes);
    for (auto& level : sharpCut->levelRecords) level->setBudget(bytes);
}

}  // namespace qelsubd
