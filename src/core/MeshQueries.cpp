// Counts, pointers into the mesh arrays and face tags, in the numbering the
// options ask for.
#include <algorithm>

#include "base/IntPow.h"
#include "base/LevelRange.h"
#include "core/QelSubdImpl.h"
#include "topology/IdMapping.h"

namespace qelsubd {

// Answers counts and hands out pointers into the mesh arrays, choosing the numbering by the
// options. Where showsCallerIds holds, counts and indices come from the caller's numbering kept in
// callerIds, otherwise from the working mesh. Logical ids go through the first-step records, cage
// faces through division by 4^level. The pointers refer to the object's own storage, so they last
// only until those arrays are changed.
bool QelSubdImpl::isEmpty() { return mesh.positions.empty(); }

int QelSubdImpl::getNumVertices(bool base) {
    if (showsCallerIds()) return callerIds.vertexCount;
    if (!base) return static_cast<int>(mesh.positions.size());
    const int level = getLevel();
    // The cage count reads the corner cells of every cage face, which exist
    // only for an all-quad mesh refined in grid order.
    const bool cageCells = getIsCageFaceEvaluation() && level > 0 && level <= kMaxCellLevel &&
                           gridCellOrder && !mesh.hasNonQuads.load();
    // A stored base count of 0 means none was recorded, and the current positions are counted
    // instead.
    if (!cageCells)
        return firstStep.baseVertexCount != 0 ? firstStep.baseVertexCount
                                              : static_cast<int>(mesh.positions.size());

    // A cage face is a grid of n by n cells, stored row after row. At level 2, n is 4 and cells is
    // 16, so the corner cells are first, first + 3, first + 15 and first + 12, in corner order.
    const int n = intPow(2, level);
    const int cells = intPow(4, level);
    const int cageFaces = static_cast<int>(mesh.faceVertexCounts.size()) / cells;
    int highest = -1;
    for (int c = 0; c < cageFaces; ++c) {
        const int first = c * cells;
        const int* corner0 = &mesh.faceVertexIndices[mesh.faceOffsets[first]];
        const int* corner1 = &mesh.faceVertexIndices[mesh.faceOffsets[first + n - 1]];
        const int* corner3 = &mesh.faceVertexIndices[mesh.faceOffsets[first + cells - n]];
        const int* corner2 = &mesh.faceVertexIndices[mesh.faceOffsets[first + cells - 1]];
        // Corner k of the cage face is corner k of the cell lying there.
        highest = std::max({highest, corner0[0], corner1[1], corner3[3], corner2[2]});
    }
    // This is the highest corner number plus one, not a count of distinct vertices, so it relies
    // on cage vertices being numbered from 0 without gaps. No cage face gives 0.
    return highest + 1;
}

int QelSubdImpl::getNumUVs() {
    return showsCallerIds() ? callerIds.uvCount : static_cast<int>(mesh.uvs.size());
}

int QelSubdImpl::getNumFaces(bool internal) {
    const int faces = static_cast<int>(mesh.faceVertexCounts.size());
    const int level = getLevel();
    if (internal) {
        if (!getIsCageFaceEvaluation()) return faces;
        // At level 2, 96 faces are 6 cage faces. A level without cell numbering gives 0, which
        // also avoids a divisor no int can hold.
        return hasCellNumbering(level) ? faces / intPow(4, level) : 0;
    }
    if (!getUseLogicalIds()) return faces;
    if (!mesh.hasNonQuads.load() && level == 0) return faces;
    // Recorded base offsets describe the mesh before its first step, so they take precedence over
    // the counts of the current faces.
    if (!firstStep.baseFaceOffsets.empty())
        return logicalFaceCountFromOffsets(firstStep.baseFaceOffsets);
    return logicalFaceCount(mesh.faceVertexCounts);
}

int QelSubdImpl::getNumFaceVertices() { return static_cast<int>(mesh.faceVertexIndices.size()); }

const float* QelSubdImpl::getVertexPosition(unsigned vertex) {
    return mesh.positions[vertex].data();
}

const float* QelSubdImpl::getUV(unsigned uv) { return mesh.uvs[uv].data(); }

const int* QelSubdImpl::getFaceVertexCounts() { return mesh.faceVertexCounts.data(); }

const int* QelSubdImpl::getFaceVertexIndices(int face) {
    if (getUseLogicalIds()) {
        // This may take meshLock as writer, so the method must not be called while that lock is
        // held.
        ensureLogicalMesh();
        // Without logical tables (refined without recording the base mesh)
        // the id can only mean a face of the current mesh.
        if (getLevel() >= 1 && inTable(face, firstStep.logicalIsBaseQuad)) {
            // A logical face that is a whole base quad answers with the base mesh's corners; one
            // made by splitting a base face answers with its first quad in the current mesh.
            if (firstStep.logicalIsBaseQuad[face]) {
                const int b = baseFaceOfLogical(firstStep, face);
                // The base mesh as the caller gave it, without the copies.
                const std::vector<int>& base = callerIds.faceVertexIndices.empty()
                                                   ? firstStep.baseFaceVertexIndices
                                                   : callerIds.faceVertexIndices;
                // Testing b + 1 ensures that the offset ending the face exists as well as the one
                // starting it.
                if (b >= 0 && inTable(b + 1, firstStep.baseFaceOffsets))
                    return base.data() + firstStep.baseFaceOffsets[b];
            } else if (inTable(face, firstStep.logicalFirstQuad) &&
                       inTable(firstStep.logicalFirstQuad[face], mesh.faceOffsets)) {
                return mesh.faceVertexIndices.data() +
                       mesh.faceOffsets[firstStep.logicalFirstQuad[face]];
            }
        }
    }
    // Both lists are addressed with the offsets of the working mesh, so they must keep the same
    // corner layout.
    const std::vector<int>& corners =
        showsCallerIds() ? callerIds.faceVertexIndices : mesh.faceVertexIndices;
    return corners.data() + mesh.faceOffsets[face];
}

// The pointer is to the start of the whole list, not to one face's corners as in
// getFaceVertexIndices.
const int* QelSubdImpl::getFaceUVIndices() {
    return showsCallerIds() ? callerIds.faceUVIndices.data() : mesh.faceUVIndices.data();
}

int QelSubdImpl::getFaceId(int face) { return mesh.faceIds[face]; }

}  // namespace qelsubd
