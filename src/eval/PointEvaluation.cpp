// The one path from a cell and its (u, v) to the outputs of a point.
#include "eval/PointEvaluation.h"

#include <atomic>
#include <cmath>

#include "base/VectorMath.h"

namespace qelsubd {

namespace {

bool evaluateCellUV(const PointMesh& m, int cell, double u, double v, Double2& uv) {
    if (m.creased.refinesUVAt(m.creasedMesh(), cell, u, v))
        return m.creased.cornerUV(m.creasedMesh(), cell, u, v, uv);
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
                            PointResult& result, bool& tangentPlane) {
    const RecordSlots& records = m.records;
    tangentPlane = true;
    if (!m.gather.mesh.hasNonQuads.load(std::memory_order_relaxed)) {
        const FacePatchView<Float3> face = records.findCellPatch(cell, sharedPoints<Float3>(m));
        if (face.points) {
            evalFaceRecord(face, u, v, wantDerivatives, result.P, result.Pu, result.Pv);
            return true;
        }
    }
    const int q = quadrantOf(u, v);
    RecordsAt<Float3> at;
    at.quadrantPatch = records.findQuadrantPatch<Float3>(cell, q);
    if (!at.quadrantPatch.points ||
        !evalQuadrantRecord(at.quadrantPatch, records, q, u, v, wantDerivatives, result.P,
                            result.Pu, result.Pv))
        return false;
    tangentPlane = sourceHasTangentPlane(at, u, v);
    return true;
}

// The unit normal from the derivatives; false where they span no plane.
bool unitNormal(const Double3& Pu, const Double3& Pv, Double3& normal) {
    const Double3 c = cross(Pu, Pv);
    const double length = std::sqrt(dot(c, c));
    if (length == 0.0 || !std::isfinite(length)) return false;
    normal = scaled(c, 1.0 / length);
    return true;
}

// The outputs of the position and its derivatives.
bool finishFirstOrder(const PointRequest& request, bool tangentPlane, PointResult& result) {
    if (!positionIsFinite(result.P, result.Pu, result.Pv, request.derivatives || request.normal))
        return false;
    return !request.normal || (tangentPlane && unitNormal(result.Pu, result.Pv, result.normal));
}

bool evaluateSecondOrder(const PatchSource& source, double u, double v, const PointRequest& request,
                         PointResult& result) {
    SourceDerivatives d;
    if (!evaluateSourceDerivatives(source, u, v, d)) return false;
    if (request.curvature &&
        (!curvatureFromDerivatives(d.patch, d.dirs, result.curvatureU, result.curvatureV) ||
         !std::isfinite(result.curvatureU) || !std::isfinite(result.curvatureV)))
        return false;
    if (request.second) {
        secondDerivatives(d, result.Puu, result.Puv, result.Pvv);
        if (!allFinite(result.Puu) || !allFinite(result.Puv) || !allFinite(result.Pvv))
            return false;
    }
    return !request.principal || principalCurvatures(d.patch, result.principal);
}

}  // namespace

// Far outside the face a patch overflows single precision: such a point
// has no result, whatever the arithmetic made of it.
bool positionIsFinite(const Double3& P, const Double3& Pu, const Double3& Pv,
                      bool withDerivatives) {
    return allFinite(P) && (!withDerivatives || (allFinite(Pu) && allFinite(Pv)));
}

bool fetchCellPositions(const PointMesh& m, int cell, double& u, double& v, PatchSource& source) {
    if (m.creased.refinesAt(m.creasedMesh(), cell, u, v))
        return m.creased.fetchCornerPositions(m.creasedMesh(), cell, u, v, source);
    if (!m.creases.isCreased(cell)) return fetchPositionPatch(m.plain, cell, u, v, source);
    return m.creased.fetchPositions(m.creasedMesh(), cell, u, v, source);
}

void prepareCellQuadrants(const PointMesh& m, int cell) {
    if (!m.creased.admits(m.creasedMesh(), cell)) return;
    for (double v : {0.25, 0.75})
        for (double u : {0.25, 0.75}) {
            double ru = u, rv = v;
            PatchSource source;
            fetchCellPositions(m, cell, ru, rv, source);
        }
}

bool evaluatePoint(const PointMesh& m, int cell, double u, double v, const PointRequest& request,
                   PointResult& result) {
    const bool position = request.position || request.normal;
    const bool derivatives = request.derivatives || request.normal;
    bool tangentPlane = true;
    if (position && !request.secondOrder() && !request.uv && isPlain(m, cell) &&
        evaluateStoredPosition(m.plain, cell, u, v, derivatives, result, tangentPlane))
        return finishFirstOrder(request, tangentPlane, result);
    if (!m.creased.admits(m.creasedMesh(), cell)) return false;
    if (position || request.secondOrder()) {
        PatchSource source;
        // The record's own parameters; the texture coordinates keep the cell's.
        double ru = u;
        double rv = v;
        if (!fetchCellPositions(m, cell, ru, rv, source)) return false;
        if (position) {
            evaluatePositionSource(source, ru, rv, derivatives, result.P, result.Pu, result.Pv);
            tangentPlane = !request.normal || sourceHasTangentPlane(source, ru, rv);
            if (!finishFirstOrder(request, tangentPlane, result)) return false;
        }
        if (request.secondOrder() && !evaluateSecondOrder(source, ru, rv, request, result))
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
