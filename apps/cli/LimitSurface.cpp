#include "cli/LimitSurface.h"

#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "cli/UserError.h"

namespace qelsubd::cli {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

void scaled(const double* from, double factor, double* to) {
    for (int i = 0; i < 3; ++i) to[i] = factor * from[i];
}

// On a split mesh the library evaluates a whole quad on the refined quad of
// the quadrant holding (u, v) and gives derivatives along that quad's own
// frame; turn them back into the quad's (u, v).
void toWholeQuadFrame(double u, double v, LimitPoint& point) {
    // Copies are needed because each branch overwrites dPdu and dPdv from both old values.
    double ps[3], pt[3];
    for (int i = 0; i < 3; ++i) {
        ps[i] = point.dPdu[i];
        pt[i] = point.dPdv[i];
    }
    const bool right = u >= 0.5;
    const bool top = v >= 0.5;
    // A refined quad spans half the whole one, hence the factor 2, and its frame turns with its
    // corner. At lower right s = 2v and t = 2(1 - u), so dP/du = -2 dP/dt and dP/dv = 2 dP/ds.
    if (!right && !top) {
        scaled(ps, 2, point.dPdu), scaled(pt, 2, point.dPdv);
    } else if (right && !top) {
        scaled(pt, -2, point.dPdu), scaled(ps, 2, point.dPdv);
    } else if (right && top) {
        scaled(ps, -2, point.dPdu), scaled(pt, -2, point.dPdv);
    } else {
        scaled(pt, 2, point.dPdu), scaled(ps, -2, point.dPdv);
    }
    // A quarter turn exchanges the two diagonal entries of the shape operator.
    if (right != top) std::swap(point.curvature[0], point.curvature[1]);
}

}  // namespace

SubdSurface::SubdSurface(const ControlMesh& mesh, const LogicalLayout& layout,
                         const FaceSupport& support)
    : subd_(buildSubd(mesh, false)), layout_(layout), support_(support) {
    subd_->setUseLogicalIds(true);
    if (layout.split) {
        // Asking for logical faces makes the library split the non-quads now.
        std::vector<int> logical;
        subd_->getLogicalFaces(0, logical, true);
    }
    // The same index goes to the library and into layout_.faces, so differing counts would mean
    // the two number faces differently.
    const int reported = subd_->getNumFaces(false);
    if (reported != layout.count())
        throw UserError("the library reports " + std::to_string(reported) +
                        " logical faces where the mesh has " + std::to_string(layout.count()) +
                        "; limit evaluation is not available");
    checkEvaluates();
}

void SubdSurface::checkEvaluates() const {
    for (int face = 0; face < layout_.count(); ++face) {
        // Looks for the first face without an issue and tests only that one. If there is none, the
        // constructor succeeds without an evaluation.
        if (support_.position[layout_.faces[face].baseFace] != FaceIssue::None) continue;
        LimitPoint point;
        if (!evaluate(face, 0.5, 0.5, point))
            throw UserError("the library could not evaluate the limit surface (face " +
                            std::to_string(face) + " at u = v = 0.5)");
        return;
    }
}

bool SubdSurface::evaluate(int face, double u, double v, LimitPoint& point) const {
    if (!subd_->evaluatePosition(face, u, v, point.position, point.dPdu, point.dPdv)) return false;
    if (!subd_->evaluateCurvature(face, u, v, &point.curvature[0], &point.curvature[1]))
        point.curvature[0] = point.curvature[1] = kNaN;
    const LogicalFace& logical = layout_.faces[face];
    if (!support_.uv[logical.baseFace] ||
        !subd_->evaluateUV(face, u, v, &point.uv[0], &point.uv[1]))
        point.uv[0] = point.uv[1] = kNaN;
    if (layout_.split && logical.corner < 0) toWholeQuadFrame(u, v, point);
    return true;
}

}  // namespace qelsubd::cli
