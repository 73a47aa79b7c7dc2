// The one path from a cell and its (u, v) to the outputs of a point.
#include "eval/PointEvaluation.h"

#include <atomic>
#include <cmath>

namespace qelsubd {

namespace {

bool evaluateCellUV(const PointMesh& m, int cell, double u, double v, Double2& uv) {
    if (!m.creases.isCreased(cell)) return evaluateUVOfCell(m.plain, cell, u, v, uv);
    return m.creased.evaluateUV(m.creasedMesh(), m.plain, cell, u, v, uv);
}

// A face beside no crease or hole: its own records, found in its slots.
bool isPlain(const PointMesh& m, int cell) {
    return m.creases.empty() || (!m.creases.isCreased(cell) && !m.creases.isHole(cell));
}

// The common point, a position whose record is stored, in one inlined
// path from the slots to the patch sum; false on a miss, which the full
// path then gathers. A hit was gathered before, so wantDerivatives stands
// as asked.
bool evaluateStoredPosition(const EvalMesh& m, int cell, double u, double v, bool wantDerivatives,
                            PointResult& result) {
    const RecordSlots& records = m.records;
    if (!m.gather.mesh.hasNonQuads.load(std::memory_order_relaxed)) {
        const FacePatchView<Float3> face = records.findCellPatch(cell, sharedPoints<Float3>(m));
        if (face.points) {
            evalFaceRecord(face, u, v, wantDerivatives, result.P, result.Pu, result.Pv);
            return true;
        }
    }
    const int q = quadrantOf(u, v);
    const QuadrantPatchView<Float3> quadrant = records.findQuadrantPatch<Float3>(cell, q);
    return quadrant.points && evalQuadrantRecord(quadrant, records, q, u, v, wantDerivatives,
                                                 result.P, result.Pu, result.Pv);
}

}  // namespace

// Far outside the face a patch overflows single precision: such a point
// has no result, whatever the arithmetic made of it.
bool positionIsFinite(const Double3& P, const Double3& Pu, const Double3& Pv,
                      bool withDerivatives) {
    return allFinite(P) && (!withDerivatives || (allFinite(Pu) && allFinite(Pv)));
}

bool fetchCellPositions(const PointMesh& m, int cell, double& u, double& v, PatchSource& source) {
    if (!m.creases.isCreased(cell)) return fetchPositionPatch(m.plain, cell, u, v, source);
    return m.creased.fetchPositions(m.creasedMesh(), cell, u, v, source);
}

bool evaluatePoint(const PointMesh& m, int cell, double u, double v, const PointRequest& request,
                   PointResult& result) {
    if (request.position && !request.curvature && !request.uv && isPlain(m, cell) &&
        evaluateStoredPosition(m.plain, cell, u, v, request.derivatives, result))
        return positionIsFinite(result.P, result.Pu, result.Pv, request.derivatives);
    if (!m.creased.admits(m.creasedMesh(), cell)) return false;
    if (request.position || request.curvature) {
        PatchSource source;
        // The record's own parameters; the texture coordinates keep the cell's.
        double ru = u;
        double rv = v;
        if (!fetchCellPositions(m, cell, ru, rv, source)) return false;
        if (request.position) {
            evaluatePositionSource(source, ru, rv, request.derivatives, result.P, result.Pu,
                                   result.Pv);
            if (!positionIsFinite(result.P, result.Pu, result.Pv, request.derivatives))
                return false;
        }
        if (request.curvature &&
            (!evaluateCurvatureSource(source, ru, rv, result.curvatureU, result.curvatureV) ||
             !std::isfinite(result.curvatureU) || !std::isfinite(result.curvatureV)))
            return false;
    }
    if (request.uv) {
        if (m.plain.gather.mesh.hasNonQuads.load() || !evaluateCellUV(m, cell, u, v, result.uv) ||
            !allFinite(result.uv))
            return false;
    }
    return true;
}

}  // namespace qelsubd
