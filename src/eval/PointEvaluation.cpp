// The one path from a cell and its (u, v) to the outputs of a point.
#include "eval/PointEvaluation.h"

#include <cmath>

namespace qelsubd {

namespace {

bool evaluateCellUV(const PointMesh& m, int cell, double u, double v, Double2& uv) {
    if (!m.creases.isCreased(cell)) return evaluateUVOfCell(m.plain, cell, u, v, uv);
    return m.creased.evaluateUV(m.creasedMesh(), m.plain, cell, u, v, uv);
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
