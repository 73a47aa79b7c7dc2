// One point of a face of the current mesh, for single calls and batches
// alike: the verdict on its cell, the record that covers it, and the
// outputs asked for.
#ifndef QELSUBD_EVAL_POINT_EVALUATION_H
#define QELSUBD_EVAL_POINT_EVALUATION_H

#include "eval/CreasedFaces.h"
#include "eval/Evaluation.h"
#include "eval/SurfaceShape.h"

namespace qelsubd {

/// What evaluates a point: the mesh with its records, and its creased
/// faces. The topology is built, and the caller holds what keeps the mesh
/// from changing.
struct PointMesh {
    EvalMesh plain;
    CreasedFaces& creased;
    const Creases& creases;

    CreasedMesh creasedMesh() const {
        return {plain.gather.mesh, plain.gather.topology, creases, plain.records};
    }
};

/// The outputs one point asks for. A normal needs the derivatives.
struct PointRequest {
    bool position = false;
    bool derivatives = false;
    bool normal = false;
    bool curvature = false;
    bool second = false;     // Puu, Puv, Pvv
    bool principal = false;  // PointResult::principal
    bool uv = false;
    bool secondOrder() const { return curvature || second || principal; }
};

struct PointResult {
    Double3 P{};
    Double3 Pu{};
    Double3 Pv{};
    double curvatureU = 0.0;
    double curvatureV = 0.0;
    Double2 uv{};
    Double3 normal{};  // Pu x Pv, of unit length
    Double3 Puu{};
    Double3 Puv{};
    Double3 Pvv{};
    PrincipalCurvatures principal;
};

/// The position, and the derivatives when they were computed, are finite:
/// far outside the face the patch arithmetic overflows.
bool positionIsFinite(const Double3& P, const Double3& Pu, const Double3& Pv, bool withDerivatives);

/// Evaluates (u, v) of `cell`: false, with the message of what stops it,
/// when the cell is not evaluated or an output asked for fails or is not
/// finite. The normal fails where the surface has no tangent plane, the
/// second derivatives where the record's patch refuses them (the vertices
/// where the curvature along u and v fails), the curvatures also where the
/// tangent plane is degenerate. Texture coordinates fail on a mesh that
/// still has non-quads.
bool evaluatePoint(const PointMesh& m, int cell, double u, double v, const PointRequest& request,
                   PointResult& result);

/// The position record of (u, v) of `cell`, creased or not; (u, v) become
/// the record's own. The cell's verdict is the caller's.
bool fetchCellPositions(const PointMesh& m, int cell, double& u, double& v, PatchSource& source);

/// Fetches the position records of one point in each quadrant of `cell`,
/// creased or not, so that they are stored.
void prepareCellQuadrants(const PointMesh& m, int cell);

}  // namespace qelsubd

#endif
