/*
 * Evaluates points, derivatives, curvature and texture coordinates by logical face on top of the
 * library object. The constructor fixes the order: build, switch to logical ids, split non-quads,
 * compare face counts, then try one point. Single and batch evaluation both pass their results
 * through finish, so missing values and the frame of whole quads are treated alike.
 */
#include "cli/sampling/LimitSurface.h"

#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cli/common/UserError.h"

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
    // Copies, because the derivatives are read and overwritten in the same fields.
    double ps[3], pt[3];
    for (int i = 0; i < 3; ++i) {
        ps[i] = point.dPdu[i];
        pt[i] = point.dPdv[i];
    }
    // The refined quad starts at the whole quad's corner, with s towards the next corner and t
    // towards the previous one. In the quadrant at (1, 0) that means s = 2v and t = 2(1 - u), so
    // dP/du = -2 dP/dt and dP/dv = 2 dP/ds. The factor 2 is there because a quadrant spans half
    // the parameter range. It cancels in the shape operator, so curvature is not scaled.
    const bool right = u >= 0.5;
    const bool top = v >= 0.5;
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

// Keeps references to the layout and the support, so both must outlive this object.
SubdSurface::SubdSurface(const ControlMesh& mesh, const LogicalLayout& layout,
                         const FaceSupport& support)
    : subd_(buildSubd(mesh, false)), layout_(layout), support_(support) {
    subd_->setUseLogicalIds(true);
    if (layout.split) {
        // Asking for logical faces makes the library split the non-quads now.
        std::vector<int> logical;
        subd_->getLogicalFaces(0, logical, true);
    }
    // Counted after the split; a different count would make the face numbers of the layout address
    // other faces in the library.
    const int reported = subd_->getNumFaces(false);
    if (reported != layout.count())
        throw UserError("the library reports " + std::to_string(reported) +
                        " logical faces where the mesh has " + std::to_string(layout.count()) +
                        "; limit evaluation is not available");
    checkEvaluates();
}

// Tries the centre of the first evaluable face and stops there. A mesh without such a face passes,
// as there is nothing to evaluate.
void SubdSurface::checkEvaluates() const {
    for (int face = 0; face < layout_.count(); ++face) {
        if (support_.position[layout_.faces[face].baseFace] != FaceIssue::Evaluates) continue;
        LimitPoint point;
        if (!evaluate(face, 0.5, 0.5, point))
            throw UserError("the library could not evaluate the limit surface (face " +
                            std::to_string(face) + " at u = v = 0.5)");
        return;
    }
}

void LimitSurface::evaluateMany(int count, const int* faces, const double* u, const double* v,
                                LimitPoint* points, bool* ok) const {
    for (int i = 0; i < count; ++i) ok[i] = evaluate(faces[i], u[i], v[i], points[i]);
}

// Only a refused position makes the call fail; missing curvature or texture coordinates become NaN
// in finish.
bool SubdSurface::evaluate(int face, double u, double v, LimitPoint& point) const {
    if (!subd_->evaluatePosition(face, u, v, point.position, point.dPdu, point.dPdv)) return false;
    const bool curvatureOk =
        subd_->evaluateCurvature(face, u, v, &point.curvature[0], &point.curvature[1]);
    const bool uvOk = support_.uv[layout_.faces[face].baseFace] &&
                      subd_->evaluateUV(face, u, v, &point.uv[0], &point.uv[1]);
    finish(face, u, v, curvatureOk, uvOk, point);
    return true;
}

void SubdSurface::finish(int face, double u, double v, bool curvatureOk, bool uvOk,
                         LimitPoint& point) const {
    if (!curvatureOk) point.curvature[0] = point.curvature[1] = kNaN;
    if (!uvOk) point.uv[0] = point.uv[1] = kNaN;
    // A corner of -1 marks a whole quad. Pieces of a split face are skipped, since their own frame
    // is already the wanted one.
    if (layout_.split && layout_.faces[face].corner < 0) toWholeQuadFrame(u, v, point);
}

// Positions, curvatures and texture coordinates are asked for separately,
// because a point stands even where its curvature or texture coordinate
// does not; the records the first batch gathers serve the others.
void SubdSurface::evaluateMany(int count, const int* faces, const double* u, const double* v,
                               LimitPoint* points, bool* ok) const {
    const std::size_t n = static_cast<std::size_t>(count > 0 ? count : 0);
    std::vector<double> P(3 * n), Pu(3 * n), Pv(3 * n), curvature(2 * n), uv(2 * n);
    std::unique_ptr<bool[]> curvatureOk(new bool[n]);
    std::unique_ptr<bool[]> uvOk(new bool[n]);
    // Null pointers leave outputs out, so each call fills its own success flags.
    subd_->evaluateMany(count, faces, u, v, P.data(), Pu.data(), Pv.data(), nullptr, nullptr, ok);
    subd_->evaluateMany(count, faces, u, v, nullptr, nullptr, nullptr, nullptr, curvature.data(),
                        curvatureOk.get());
    subd_->evaluateMany(count, faces, u, v, nullptr, nullptr, nullptr, uv.data(), nullptr,
                        uvOk.get());
    for (std::size_t i = 0; i < n; ++i) {
        // A refused point is left as the caller passed it.
        if (!ok[i]) continue;
        LimitPoint& point = points[i];
        for (int k = 0; k < 3; ++k) {
            point.position[k] = P[3 * i + k];
            point.dPdu[k] = Pu[3 * i + k];
            point.dPdv[k] = Pv[3 * i + k];
        }
        for (int k = 0; k < 2; ++k) {
            point.curvature[k] = curvature[2 * i + k];
            point.uv[k] = uv[2 * i + k];
        }
        // The library's flag alone is not enough: the base face must also have texture support, as
        // in evaluate.
        const bool hasUV = support_.uv[layout_.faces[faces[i]].baseFace] && uvOk[i];
        finish(faces[i], u[i], v[i], curvatureOk[i], hasUV, point);
    }
}

}  // namespace qelsubd::cli
