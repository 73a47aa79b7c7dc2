// The child face lists of one step: corner i of face f becomes quad
// (first corner of f) + i, so every face writes its own range and the
// faces are written in parallel.
#include "refine/ChildLayout.h"
#include "refine/ParallelArrays.h"

namespace qelsubd {

namespace {

// Writes the child quad of corner i from its slots' points (vertex, next
// edge, face, previous edge).
void writeQuad(int* out, int corner, bool gridOrder, int v, int nextEdge, int face,
               int previousEdge) {
    const int sequence[4] = {v, nextEdge, face, previousEdge};
    const int rotation = childRotation(corner, gridOrder);
    for (int slot = 0; slot < 4; ++slot) out[childCornerOf(slot, rotation)] = sequence[slot];
}

// Logical faces are numbered across the faces, so this part stays serial;
// it runs on the first step only.
void fillFirstStepRecords(const MeshArrays& mesh, FirstStepRecords& records, bool gridCellOrder) {
    int logical = 0;
    for (int f = 0; f < mesh.faceCount(); ++f) {
        const int n = mesh.faceVertexCounts[f];
        const int offset = mesh.faceOffsets[f];
        for (int i = 0; i < n; ++i) {
            const int quad = offset + i;
            records.quadBaseFace[quad] = f;
            if (gridCellOrder) continue;
            records.quadLogicalFace[quad] = logical;
            if (i == 0 || n != 4) {
                records.logicalFirstQuad[logical] = quad;
                records.logicalIsBaseQuad[logical] = n == 4;
            }
            if (i == 3 || n != 4) ++logical;
        }
    }
}

}  // namespace

void writeChildFaces(MeshArrays& mesh, Topology& topology, const PointBases& bases,
                     FirstStepRecords* records, bool gridCellOrder) {
    const size_t corners = mesh.faceVertexIndices.size();
    std::vector<int> childVertices;
    resizeFaultedInParallel(childVertices, 4 * corners);
    std::vector<int> childUVs;
    resizeFaultedInParallel(childUVs, 4 * corners);
    // The child has one quad per parent corner, so the parent's per-corner
    // lists, whose pages are already in, become its per-quad lists (the
    // counts and offsets that rebuildFaceOffsets would compute, and the
    // ids). Each entry is read before the child's value goes over it, and
    // only by the face that owns it.
    std::vector<int> counts;
    counts.swap(mesh.faceVertexIndices);
    std::vector<int> offsets;
    offsets.swap(mesh.faceUVIndices);
    std::vector<int> childIds;
    childIds.swap(topology.cornerEdges);
    const std::vector<int>& parentVertices = counts;
    const std::vector<int>& parentUVs = offsets;
    const std::vector<int>& cornerEdges = childIds;
    // Without seams every side of an edge has its one edge point, and the
    // edge records need not be read.
    const bool seams = topology.seamEdgeCount > 0;
    auto uvEdge = [&](int edge, int face) {
        return seams ? childUVEdgeIndex(topology.edges[edge], bases, edge, face)
                     : bases.uvEdgePointBase + edge;
    };
    parallelRange(mesh.faceVertexCounts.size(), [&](size_t from, size_t to) {
        for (size_t f = from; f < to; ++f) {
            const int n = mesh.faceVertexCounts[f];
            const int offset = mesh.faceOffsets[f];
            const int face = static_cast<int>(f);
            for (int i = 0; i < n; ++i) {
                const int quad = offset + i;
                const int next = cornerEdges[offset + i];
                const int previous = cornerEdges[offset + (i + n - 1) % n];
                writeQuad(&childVertices[4 * static_cast<size_t>(quad)], i, gridCellOrder,
                          parentVertices[quad], bases.edgePointBase + next,
                          bases.facePointBase + face, bases.edgePointBase + previous);
                writeQuad(&childUVs[4 * static_cast<size_t>(quad)], i, gridCellOrder,
                          parentUVs[quad], uvEdge(next, face), bases.uvFacePointBase + face,
                          uvEdge(previous, face));
                counts[quad] = 4;
                offsets[quad] = 4 * quad;
            }
            // Corner i reads the edge entering it, which the corner before
            // owns: the ids go over the face's corner edges once all are read.
            for (int i = 0; i < n; ++i) childIds[offset + i] = mesh.faceIds[f];
        }
    });
    childIds.resize(corners);
    if (records) fillFirstStepRecords(mesh, *records, gridCellOrder);

    mesh.faceVertexIndices.swap(childVertices);
    mesh.faceUVIndices.swap(childUVs);
    mesh.faceIds.swap(childIds);
    mesh.faceVertexCounts.swap(counts);
    mesh.faceOffsets.swap(offsets);
    mesh.hasNonQuads.store(false);
}

}  // namespace qelsubd
