// The crease rules of one refinement step, applied over the smooth rules:
// sharp edge points are edge midpoints, a vertex on two sharp edges follows
// its crease, one on three or more (or sharp itself) stays put, and a
// sharpness below 1 blends the sharp rule with the one of the next level.
#ifndef QELSUBD_REFINE_CREASE_RULES_H
#define QELSUBD_REFINE_CREASE_RULES_H

#include <vector>

#include "refine/Creases.h"

namespace qelsubd {

/// A sharp vertex point worked out from the old points, to be blended with
/// the smooth rule's result once that has moved them.
struct CreaseVertexPoint {
    int vertex;
    Float3 parentPoint;  // the rule of this level, when it is not the smooth one
    Float3 childPoint;   // the rule of the next level, the same
    bool childSmooth;
    float weight;  // of the parent rule
};

/// The sharp edges' points, over the smooth ones already at edgePointBase.
void applySharpEdgePoints(const StepSharpness& step, const std::vector<EdgeInfo>& edges,
                          int edgePointBase, std::vector<Float3>& positions);

/// Sharp vertex points from the old positions; run before the smooth rule.
std::vector<CreaseVertexPoint> planCreaseVertices(const Creases& creases, const StepSharpness& step,
                                                  const std::vector<EdgeInfo>& edges,
                                                  const std::vector<VertexInfo>& records,
                                                  const std::vector<Float3>& positions);

/// Blends the planned points with the smooth results now in `positions`.
void applyCreaseVertices(const std::vector<CreaseVertexPoint>& plan,
                         std::vector<Float3>& positions);

}  // namespace qelsubd

#endif
