// Whole-mesh evaluation: every face's records gathered up front, and
// batches of points evaluated on all cores through the single calls' path.
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>
#include <vector>

#include "base/Messages.h"
#include "core/BatchPrefetch.h"
#include "core/QelSubdImpl.h"

namespace qelsubd {

namespace {

// Enough points per task that taking meshLock's reader side and sorting by
// face stay small beside the evaluations.
constexpr int kBatchGrain = 512;

// The outputs of a point, with the doubles per point of each.
template <class Visit>
void forEachOutput(const BatchOutputs& out, Visit visit) {
    for (double* p : {out.positions, out.dPdu, out.dPdv, out.normals, out.Puu, out.Puv, out.Pvv})
        visit(p, 3);
    for (double* p : {out.uvs, out.curvatures, out.principalCurvatures}) visit(p, 2);
    visit(out.principalDirections, 6);
    for (double* p : {out.meanCurvatures, out.gaussianCurvatures}) visit(p, 1);
}

void zeroOutputs(const BatchOutputs& out, int i) {
    forEachOutput(out, [i](double* p, int n) {
        if (p) std::fill(p + n * i, p + n * i + n, 0.0);
    });
}

void writeOut(double* to, int i, const Double3& value, int stride = 3, int at = 0) {
    if (!to) return;
    for (int k = 0; k < 3; ++k) to[stride * i + at + k] = value[k];
}

void writeOut(double* to, int i, double first, double second) {
    if (!to) return;
    to[2 * i] = first;
    to[2 * i + 1] = second;
}

void writeOut(double* to, int i, double value) {
    if (to) to[i] = value;
}

PointRequest requestOf(const BatchOutputs& out) {
    PointRequest request;
    request.position = out.positions || out.dPdu || out.dPdv;
    request.derivatives = out.dPdu || out.dPdv;
    request.normal = out.normals != nullptr;
    request.curvature = out.curvatures != nullptr;
    request.second = out.Puu || out.Puv || out.Pvv;
    request.principal = out.principalCurvatures || out.principalDirections || out.meanCurvatures ||
                        out.gaussianCurvatures;
    request.uv = out.uvs != nullptr;
    return request;
}

void writeSecondOrder(const BatchOutputs& out, int i, const PointResult& result) {
    writeOut(out.Puu, i, result.Puu);
    writeOut(out.Puv, i, result.Puv);
    writeOut(out.Pvv, i, result.Pvv);
    const PrincipalCurvatures& k = result.principal;
    writeOut(out.principalCurvatures, i, k.k1, k.k2);
    writeOut(out.principalDirections, i, k.dir1, 6, 0);
    writeOut(out.principalDirections, i, k.dir2, 6, 3);
    writeOut(out.meanCurvatures, i, k.mean);
    writeOut(out.gaussianCurvatures, i, k.gaussian);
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
            // The deeper levels towards a corner beyond the eigenstructures
            // come as points ask for them: such a face is never complete.
            if (creased->hasRefinedCorners(creasedMesh(), face)) {
                prepareCellQuadrants(pointMesh(), face);
                continue;
            }
            if (evaluationCreases().isCreased(face)) {
                local += creased->prepare(creasedMesh(), face) ? 1 : 0;
                continue;
            }
            if (records.budgetSpent()) break;
            if (preparePositionRecords(m, face, wholeFaces)) ++local;
            if (withUVs) prepareUVRecords(m, face);
        }
        ready += local;
    });
    return ready.load();
}

// One point of a batch, as its single calls would evaluate it; the caller
// holds meshLock's reader side. Outputs stay zero when the point fails.
bool QelSubdImpl::evaluateBatchPoint(const BatchOutputs& out, int i, int face, double u, double v) {
    const PointRequest request = requestOf(out);
    PointResult result;
    if (!std::isfinite(u) || !std::isfinite(v) || !evaluateMappedPoint(face, u, v, request, result))
        return false;
    writeOut(out.positions, i, result.P);
    writeOut(out.dPdu, i, result.Pu);
    writeOut(out.dPdv, i, result.Pv);
    writeOut(out.normals, i, result.normal);
    writeOut(out.curvatures, i, result.curvatureU, result.curvatureV);
    writeOut(out.uvs, i, result.uv[0], result.uv[1]);
    writeSecondOrder(out, i, result);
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
    tbb::parallel_for(
        tbb::blocked_range<int>(0, count, kBatchGrain), [&](const tbb::blocked_range<int>& r) {
            RepeatFilterScope once(repeats);
            SharedLockGuard guard(meshLock);
            ensureTopology();
            thread_local std::vector<int> order;
            groupByFace(r.begin(), r.end(), faces, order);
            thread_local std::vector<int> firsts;
            BatchPrefetch ahead(records, mesh.positions.data(), order, faces, u, v, firsts);
            int local = 0;
            for (std::size_t k = 0; k < order.size(); ++k) {
                ahead.at(k);
                const int i = order[k];
                const bool ok = evaluateBatchPoint(out, i, faces[i], u[i], v[i]);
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
    dropDataSurfaces();
    // The creased faces' records count against the same budget.
    creased->shareBudgetOf(records);
}

}  // namespace qelsubd
