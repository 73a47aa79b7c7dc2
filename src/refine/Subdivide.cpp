// Refinement to a level: every face of n corners becomes n quads per step.
#include <algorithm>

#include "core/QelSubdImpl.h"

namespace qelsubd {

namespace {

int logicalFaceCount(const std::vector<int>& counts) {
    int total = 0;
    for (int n : counts) total += n == 4 ? 1 : n;
    return total;
}

// Writes the child quad of corner i from its corner points (vertex, next
// edge, face, previous edge). In grid order each child starts at its lower
// left corner in the parent's frame, which is a rotation of that sequence.
void writeQuad(int* out, int corner, bool gridOrder, int v, int nextEdge, int face,
               int previousEdge) {
    const int sequence[4] = {v, nextEdge, face, previousEdge};
    int rotation = 0;
    if (gridOrder) rotation = corner <= 3 ? corner : 1;
    for (int k = 0; k < 4; ++k) out[(k + rotation) % 4] = sequence[k];
}

}  // namespace

void QelSubdImpl::subdivide(int newLevel) {
    setLevel(newLevel);
    // They describe the mesh that is about to be replaced.
    std::vector<EdgeInfo>().swap(savedEdges);
    std::vector<VertexInfo>().swap(savedVertexInfos);
    const bool startedAllQuads =
        std::all_of(faceVertexCounts.begin(), faceVertexCounts.end(), [](int n) { return n == 4; });
    for (int step = 0; step < newLevel; ++step) refineStep(step == 0);
    rebuildFaceOffsets();
    // A face of other than four corners has no square block of cells.
    if (gridCellOrder && startedAllQuads) reorderGridCells(newLevel);
}

void QelSubdImpl::refineStep(bool firstStep) {
    buildTopology();
    if (firstStep && recordBaseFaces) recordBaseMesh();
    const int faceCount = static_cast<int>(faceVertexCounts.size());
    const int edgeCount = static_cast<int>(edges.size());
    facePointBase = static_cast<int>(positions.size());
    uvFacePointBase = static_cast<int>(uvs.size());
    edgePointBase = facePointBase + faceCount;
    uvEdgePointBase = uvFacePointBase + faceCount;
    uvSeamPointBase = uvEdgePointBase + edgeCount;
    positions.resize(static_cast<size_t>(edgePointBase) + edgeCount);
    uvs.resize(static_cast<size_t>(uvSeamPointBase) + seamEdgeCount);
    refineLevelPoints();
    // The edge hash is needed only while the topology is built; dropping it
    // before the new face lists exist lowers the peak of the step.
    edgeLookup.clear();
    writeChildFaces(firstStep);
    discardConnectivity(true);
}

void QelSubdImpl::recordBaseMesh() {
    const size_t corners = faceVertexIndices.size();
    baseVertexCount = static_cast<int>(positions.size());
    savedBasePositions = positions;
    baseFaceOffsets = faceOffsets;
    baseFaceOffsets.push_back(static_cast<int>(corners));
    baseFaceVertexIndices = faceVertexIndices;
    quadBaseFace.resize(corners, -1);
    quadLogicalFace.resize(corners, -1);
    const size_t logicalFaces = static_cast<size_t>(logicalFaceCount(faceVertexCounts));
    logicalFirstQuad.resize(logicalFaces, -1);
    logicalIsBaseQuad.resize(logicalFaces, false);
}

int QelSubdImpl::childUVEdgeIndex(int edge, int face) const {
    const EdgeInfo& record = edges[edge];
    // The far side of a seam has its own edge coordinate.
    if (record.face1 == face && record.isUVBoundary) return uvSeamPointBase + record.seamIndex;
    return uvEdgePointBase + edge;
}

void QelSubdImpl::writeChildFaces(bool firstStep) {
    const size_t corners = faceVertexIndices.size();
    std::vector<int> childVertices(4 * corners);
    std::vector<int> childUVs(4 * corners);
    std::vector<int> childIds(corners);
    const bool record = firstStep && recordBaseFaces;
    int logical = 0;
    for (size_t f = 0; f < faceVertexCounts.size(); ++f) {
        const int n = faceVertexCounts[f];
        const int offset = faceOffsets[f];
        const int face = static_cast<int>(f);
        for (int i = 0; i < n; ++i) {
            const int quad = offset + i;
            const int next = cornerEdges[offset + i];
            const int previous = cornerEdges[offset + (i + n - 1) % n];
            writeQuad(&childVertices[4 * static_cast<size_t>(quad)], i, gridCellOrder,
                      faceVertexIndices[quad], edgePointBase + next, facePointBase + face,
                      edgePointBase + previous);
            writeQuad(&childUVs[4 * static_cast<size_t>(quad)], i, gridCellOrder,
                      faceUVIndices[quad], childUVEdgeIndex(next, face), uvFacePointBase + face,
                      childUVEdgeIndex(previous, face));
            childIds[quad] = faceIds[f];
            if (!record) continue;
            quadBaseFace[quad] = face;
            if (gridCellOrder) continue;
            quadLogicalFace[quad] = logical;
            if (i == 0 || n != 4) {
                logicalFirstQuad[logical] = quad;
                logicalIsBaseQuad[logical] = n == 4;
            }
            if (i == 3 || n != 4) ++logical;
        }
    }
    faceVertexIndices.swap(childVertices);
    faceUVIndices.swap(childUVs);
    faceIds.swap(childIds);
    faceVertexCounts.assign(corners, 4);
    // The next step's topology build reads the offsets of this mesh.
    rebuildFaceOffsets();
}

}  // namespace qelsubd
