// The crease rules of one refinement step, applied over the smooth rules:
// sharp edge points are edge midpoints, a vertex on two sharp edges follows
// its crease, one on three or more (or sharp itself) stays put, and a
// sharpness below 1 blends the sharp rule with the one of the next level.
// Texture coordinates take the same rules within their fans, where seams
// are boundaries as mesh boundaries are for positions.
#ifndef QELSUBD_REFINE_CREASE_RULES_H
#define QELSUBD_REFINE_CREASE_RULES_H

#include <vector>

#include "refine/CornerLists.h"
#include "refine/Creases.h"

namespace qelsubd {

/// One sharp edge seen from one of its ends, or the sharpness of a point of
/// its own (other -1), in the space of vertices or of texture coordinates.
/// Edges on a boundary of the space are creases already and have none.
struct SharpEnd {
    int point;
    int other;
    float sharpness;
};

/// The edges' ends in edge order, then the points' own sharpness.
std::vector<SharpEnd> vertexSharpEnds(const StepSharpness& step,
                                      const std::vector<EdgeInfo>& edges);
/// The same for the texture coordinates of `mesh`, whose edges are `edges`;
/// the corners of each vertex (`vertexCorners`, or null to look through all
/// corners) find the coordinates of sharp vertices.
std::vector<SharpEnd> uvSharpEnds(const StepSharpness& step, const std::vector<EdgeInfo>& edges,
                                  const MeshArrays& mesh, const CornerLists* vertexCorners);

/// A sharp point worked out from the old points, to be blended with the
/// smooth rule's result once that has moved them.
template <class Point>
struct CreasePoint {
    int index;
    Point parentPoint;  // the rule of this level, when it is not the smooth one
    Point childPoint;   // the rule of the next level, the same
    bool childSmooth;
    float weight;  // of the parent rule
};
using CreaseVertexPoint = CreasePoint<Float3>;
using CreaseUVPoint = CreasePoint<Float2>;

/// The sharp edges' points, over the smooth ones already at edgePointBase.
void applySharpEdgePoints(const StepSharpness& step, const std::vector<EdgeInfo>& edges,
                          int edgePointBase, std::vector<Float3>& positions);
/// The same in texture space, where seams have their midpoints already.
void applySharpUVEdgePoints(const StepSharpness& step, const std::vector<EdgeInfo>& edges,
                            int uvEdgePointBase, std::vector<Float2>& uvs);

/// Sharp vertex points from the old positions; run before the smooth rule.
std::vector<CreaseVertexPoint> planCreaseVertices(const StepSharpness& step,
                                                  const std::vector<EdgeInfo>& edges,
                                                  const std::vector<VertexInfo>& records,
                                                  const std::vector<Float3>& positions);
/// The same for the texture coordinates of `mesh`.
std::vector<CreaseUVPoint> planCreaseUVs(const StepSharpness& step,
                                         const std::vector<EdgeInfo>& edges,
                                         const std::vector<UVInfo>& records, const MeshArrays& mesh,
                                         const CornerLists& vertexCorners);

/// Blends the planned points with the smooth results now in `points`.
void applyCreaseVertices(const std::vector<CreaseVertexPoint>& plan, std::vector<Float3>& points);
void applyCreaseVertices(const std::vector<CreaseUVPoint>& plan, std::vector<Float2>& points);

}  // namespace qelsubd

#endif
