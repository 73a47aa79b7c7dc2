// The work of one tessellated face: evaluating the points it owns, and
// writing its triangles and quads.
#ifndef QELSUBD_CORE_TESSELLATION_FACES_H
#define QELSUBD_CORE_TESSELLATION_FACES_H

#include <atomic>

#include "QelSubd.h"
#include "core/TessellationPlan.h"
#include "eval/PointEvaluation.h"

namespace qelsubd {

/// The result arrays, sized by the plan, and what to fill.
struct TessellationTarget {
    QelSubd::Tessellation& out;
    const QelSubd::TessellationOptions& options;
    bool uvs;
    std::atomic<int>& failed;
};

/// Evaluates the points `f` owns into the target, and its own texture
/// vertices at seams.
void evaluateFacePoints(const PointMesh& m, const TessellationPlan& plan, int firstCorner,
                        const FacePlan& f, const TessellationTarget& target);

/// Writes the triangles and quads of `f` at its places in the target.
void writeFacePrimitives(const TessellationPlan& plan, int firstCorner, const FacePlan& f,
                         const TessellationTarget& target);

/// The limit length of side c of `f`, from a polyline through `samples`
/// + 1 points; NaN when a point fails.
double sideLength(const PointMesh& m, int face, int c, int samples);

}  // namespace qelsubd

#endif
