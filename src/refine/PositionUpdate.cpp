// Position updates: copying moved vertices, and deriving a logical level-1
// mesh again from its base vertices.
#include <algorithm>

#include "refine/CreaseRules.h"
#include "refine/PointPasses.h"
#include "refine/Refinement.h"
#include "topology/ConnectivityBuild.h"

namespace qelsubd {

// `source` holds packed x, y, z triples, its first one meant for `first`; a negative count means
// up to `end`. With first 4, count 3 and end 6, points 4 and 5 take triples 0 and 1. `end` must
// not exceed the size of `positions`.
void copyPositions(std::vector<Float3>& positions, const float* source, int first, int count,
                   int end) {
    if (first < 0 || first >= end) return;
    const int last = count < 0 ? end : std::min(end, first + count);
    for (int i = first; i < last; ++i) {
        const float* p = source + 3 * static_cast<size_t>(i - first);
        positions[i] = {p[0], p[1], p[2]};
    }
}

// The leading baseVertexCount positions must hold the unrefined base vertices on entry, since the
// step is computed from them and then smooths them in place.
void refineLogicalLevelOne(const RefinableMesh& target, const RefineOptions& options) {
    const FirstStepRecords& records = target.firstStep;
    LevelOneBase& base = target.levelOneBase;
    std::vector<Float3>& positions = target.mesh.positions;
    // The offsets have one entry more than there are faces; an empty list gives -1, which the max
    // below keeps from becoming a huge size.
    const int baseFaces = static_cast<int>(records.baseFaceOffsets.size()) - 1;
    const int baseVertexCount = records.baseVertexCount;
    std::vector<int> baseCounts(static_cast<size_t>(std::max(baseFaces, 0)));
    for (int b = 0; b < baseFaces; ++b)
        baseCounts[b] = records.baseFaceOffsets[b + 1] - records.baseFaceOffsets[b];
    // Connectivity depends on the base faces, not on positions, so it is built once and reused by
    // later updates.
    if (base.savedEdges.empty()) {
        Topology connectivity;
        connectivity.hasUVTopology = false;
        ConnectivityInput in;
        in.numVertices = baseVertexCount;
        in.numFaces = baseFaces;
        in.faceVertexCounts = baseCounts.data();
        in.faceOffsets = records.baseFaceOffsets.data();
        in.faceVertexIndices = records.baseFaceVertexIndices.data();
        buildConnectivity(in, connectivity);
        base.savedVertexInfos.swap(connectivity.vertexInfos);
        base.savedEdges.swap(connectivity.edges);
    }
    // The serial passes add into the records, so sums left from the previous update would be
    // counted again.
    zeroSums(base.savedVertexInfos);
    const int facePointBase = baseVertexCount;
    const int edgePointBase = baseVertexCount + baseFaces;
    // Vertices, face points and edge points follow one another: a cube with 8 vertices, 6 faces
    // and 12 edges has face points from 8, edge points from 14 and 26 in all.
    positions.resize(static_cast<size_t>(edgePointBase) + base.savedEdges.size());

    PositionPassMesh pass;
    pass.numFaces = baseFaces;
    pass.faceVertexCounts = baseCounts.data();
    pass.faceOffsets = records.baseFaceOffsets.data();
    pass.faceVertexIndices = records.baseFaceVertexIndices.data();
    pass.edges = &base.savedEdges;
    pass.vertexInfos = &base.savedVertexInfos;
    pass.facePointBase = facePointBase;
    pass.edgePointBase = edgePointBase;
    const Creases& creases = base.savedCreases;
    const bool sharp = creases.hasSharpness() && !options.linear;
    StepSharpness sharpness;
    if (sharp) sharpness = stepSharpnessOf(creases, base.savedEdges, baseVertexCount);
    // The edge pass reads the face points stored here, so the order is fixed.
    runFacePass(pass, positions, true);
    runEdgePass(pass, positions, true, options.linear);
    if (sharp) applySharpEdgePoints(sharpness, base.savedEdges, edgePointBase, positions);
    if (!options.linear) {
        std::vector<CreaseVertexPoint> plan;
        // Planned before the loop below moves the base vertices, and applied after it so that the
        // crease results stand.
        if (sharp)
            plan = planCreaseVertices(sharpness, base.savedEdges, base.savedVertexInfos, positions);
        const int vertices =
            std::min(baseVertexCount, static_cast<int>(base.savedVertexInfos.size()));
        for (int i = 0; i < vertices; ++i)
            smoothPoint(base.savedVertexInfos[i], positions[i].data(), options.hardBoundary);
        applyCreaseVertices(plan, positions);
    }
    target.topology.release();
}

}  // namespace qelsubd
