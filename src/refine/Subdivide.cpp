// Refinement to a level: every face of n corners becomes n quads per step.
#include <algorithm>

#include "refine/LevelPoints.h"
#include "refine/Refinement.h"
#include "topology/IdMapping.h"
#include "topology/TopologyBuild.h"

namespace qelsubd {

namespace {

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

void recordBaseMesh(const MeshArrays& mesh, FirstStepRecords& records,
                    std::vector<Float3>& savedBasePositions) {
    const size_t corners = mesh.faceVertexIndices.size();
    records.baseVertexCount = static_cast<int>(mesh.positions.size());
    savedBasePositions = mesh.positions;
    records.baseFaceOffsets = mesh.faceOffsets;
    records.baseFaceOffsets.push_back(static_cast<int>(corners));
    records.baseFaceVertexIndices = mesh.faceVertexIndices;
    records.quadBaseFace.resize(corners, -1);
    records.quadLogicalFace.resize(corners, -1);
    const size_t logicalFaces = static_cast<size_t>(logicalFaceCount(mesh.faceVertexCounts));
    records.logicalFirstQuad.resize(logicalFaces, -1);
    records.logicalIsBaseQuad.resize(logicalFaces, false);
}

int childUVEdgeIndex(const Topology& topology, const PointBases& bases, int edge, int face) {
    const EdgeInfo& record = topology.edges[edge];
    // The far side of a seam has its own edge coordinate.
    if (record.face1 == face && record.isUVBoundary)
        return bases.uvSeamPointBase + record.seamIndex;
    return bases.uvEdgePointBase + edge;
}

void writeChildFaces(MeshArrays& mesh, const Topology& topology, const PointBases& bases,
                     FirstStepRecords* records, bool gridCellOrder) {
    const size_t corners = mesh.faceVertexIndices.size();
    std::vector<int> childVertices(4 * corners);
    std::vector<int> childUVs(4 * corners);
    std::vector<int> childIds(corners);
    int logical = 0;
    for (size_t f = 0; f < mesh.faceVertexCounts.size(); ++f) {
        const int n = mesh.faceVertexCounts[f];
        const int offset = mesh.faceOffsets[f];
        const int face = static_cast<int>(f);
        for (int i = 0; i < n; ++i) {
            const int quad = offset + i;
            const int next = topology.cornerEdges[offset + i];
            const int previous = topology.cornerEdges[offset + (i + n - 1) % n];
            writeQuad(&childVertices[4 * static_cast<size_t>(quad)], i, gridCellOrder,
                      mesh.faceVertexIndices[quad], bases.edgePointBase + next,
                      bases.facePointBase + face, bases.edgePointBase + previous);
            writeQuad(&childUVs[4 * static_cast<size_t>(quad)], i, gridCellOrder,
                      mesh.faceUVIndices[quad], childUVEdgeIndex(topology, bases, next, face),
                      bases.uvFacePointBase + face,
                      childUVEdgeIndex(topology, bases, previous, face));
            childIds[quad] = mesh.faceIds[f];
            if (!records) continue;
            records->quadBaseFace[quad] = face;
            if (gridCellOrder) continue;
            records->quadLogicalFace[quad] = logical;
            if (i == 0 || n != 4) {
                records->logicalFirstQuad[logical] = quad;
                records->logicalIsBaseQuad[logical] = n == 4;
            }
            if (i == 3 || n != 4) ++logical;
        }
    }
    mesh.faceVertexIndices.swap(childVertices);
    mesh.faceUVIndices.swap(childUVs);
    mesh.faceIds.swap(childIds);
    mesh.faceVertexCounts.assign(corners, 4);
    // The next step's topology build reads the offsets of this mesh.
    mesh.rebuildFaceOffsets();
}

void refineStep(const RefinableMesh& target, const RefineOptions& options, bool firstStep) {
    MeshArrays& mesh = target.mesh;
    Topology& topology = target.topology;
    buildTopology(mesh, topology);
    const bool record = firstStep && options.recordBaseFaces;
    if (record) recordBaseMesh(mesh, target.firstStep, target.levelOneBase.savedBasePositions);
    const int faceCount = mesh.faceCount();
    const int edgeCount = static_cast<int>(topology.edges.size());
    PointBases bases;
    bases.facePointBase = static_cast<int>(mesh.positions.size());
    bases.uvFacePointBase = static_cast<int>(mesh.uvs.size());
    bases.edgePointBase = bases.facePointBase + faceCount;
    bases.uvEdgePointBase = bases.uvFacePointBase + faceCount;
    bases.uvSeamPointBase = bases.uvEdgePointBase + edgeCount;
    mesh.positions.resize(static_cast<size_t>(bases.edgePointBase) + edgeCount);
    mesh.uvs.resize(static_cast<size_t>(bases.uvSeamPointBase) + topology.seamEdgeCount);
    refineLevelPoints(mesh, topology, bases, options);
    // The edge hash is needed only while the topology is built; dropping it
    // before the new face lists exist lowers the peak of the step.
    topology.edgeLookup.clear();
    writeChildFaces(mesh, topology, bases, record ? &target.firstStep : nullptr,
                    options.gridCellOrder);
    topology.release();
}

}  // namespace

void subdivideMesh(const RefinableMesh& target, const RefineOptions& options, int level) {
    MeshArrays& mesh = target.mesh;
    // They describe the mesh that is about to be replaced.
    std::vector<EdgeInfo>().swap(target.levelOneBase.savedEdges);
    std::vector<VertexInfo>().swap(target.levelOneBase.savedVertexInfos);
    const bool startedAllQuads = std::all_of(
        mesh.faceVertexCounts.begin(), mesh.faceVertexCounts.end(), [](int n) { return n == 4; });
    for (int step = 0; step < level; ++step) refineStep(target, options, step == 0);
    mesh.rebuildFaceOffsets();
    // A face of other than four corners has no square block of cells.
    if (options.gridCellOrder && startedAllQuads) reorderGridCells(mesh, level);
}

}  // namespace qelsubd
