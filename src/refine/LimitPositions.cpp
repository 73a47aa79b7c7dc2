// Limit positions of the control vertices, all at once.
#include <algorithm>

#include "refine/CreaseLimits.h"
#include "refine/PointPasses.h"
#include "refine/Refinement.h"
#include "refine/SubdivisionRules.h"

namespace qelsubd {

namespace {

// A corner with one face keeps its control point only when refinement keeps
// it (hard corners); otherwise it lies on its boundary curves, whose limit
// the boundary rule gives.
Float3 limitOf(const VertexInfo& record, const Float3& v, bool hardCorners) {
    if (record.isCorner && hardCorners) return v;
    const Float3 edgeSum = {record.edgeSum[0], record.edgeSum[1], record.edgeSum[2]};
    if (record.isBoundary) return boundaryLimitRule(v, edgeSum);
    // A vertex that no face uses is its own limit.
    if (record.valence < 2) return v;
    const Float3 faceSum = {record.faceSum[0], record.faceSum[1], record.faceSum[2]};
    return interiorLimitRule(v, edgeSum, faceSum, record.valence);
}

}  // namespace

// Positions only: texture sums play no part in the limit, and leaving them
// alone keeps them from feeding a later refinement step. The passes run over
// the copy that becomes the limits; they only read it.
void computeLimitPositions(const MeshArrays& mesh, Topology& topology, bool hardCorners,
                           const Creases& creases, std::vector<Float3>& limitPositions) {
    zeroSums(topology.vertexInfos);
    limitPositions = mesh.positions;
    const PositionPassMesh pass = positionPassOf(mesh, topology, PointBases{});
    runFacePass(pass, limitPositions, false);
    runEdgePass(pass, limitPositions, false, false);
    const size_t recorded = std::min(limitPositions.size(), topology.vertexInfos.size());
    for (size_t i = 0; i < recorded; ++i)
        limitPositions[i] = limitOf(topology.vertexInfos[i], limitPositions[i], hardCorners);
    applyCreaseLimits(mesh, hardCorners, creases, limitPositions);
}

}  // namespace qelsubd
