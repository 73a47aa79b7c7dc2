// Counts, pointers into the mesh arrays and face tags, in the numbering the
// options ask for.
#include <algorithm>

#include "core/QelSubdImpl.h"
#include "topology/LevelRange.h"

namespace qelsubd {

namespace {

// A quad is one logical face, a face of k other corners is k of them.
int logicalFacesOf(int cornerCount) { return cornerCount == 4 ? 1 : cornerCount; }

int logicalFaceCount(const std::vector<int>& counts) {
    int total = 0;
    for (int n : counts) total += logicalFacesOf(n);
    return total;
}

int logicalFaceCountFromOffsets(const std::vector<int>& offsets) {
    int total = 0;
    for (size_t b = 0; b + 1 < offsets.size(); ++b) total += logicalFacesOf(offsets[b + 1] - offsets[b]);
    return total;
}

}  // namespace

bool QelSubdImpl::isEmpty() { return positions.empty(); }

int QelSubdImpl::getNumVertices(bool base) {
    if (!base) return static_cast<int>(positions.size());
    const int level = getLevel();
    // The cage count reads the corner cells of every cage face, which exist
    // only for an all-quad mesh refined in grid order.
    const bool cageCells = getIsCageFaceEvaluation() && level > 0 &&
                           level <= kMaxCellLevel && gridCellOrder &&
                           !hasNonQuads.load(std::memory_order_acquire);
    if (!cageCells) return baseVertexCount != 0 ? baseVertexCount : static_cast<int>(positions.size());

    const int n = intPow(2, level);
    const int cells = intPow(4, level);
    const int cageFaces = static_cast<int>(faceVertexCounts.size()) / cells;
    int highest = -1;
    for (int c = 0; c < cageFaces; ++c) {
        const int first = c * cells;
        const int* corner0 = &faceVertexIndices[faceOffsets[first]];
        const int* corner1 = &faceVertexIndices[faceOffsets[first + n - 1]];
        const int* corner3 = &faceVertexIndices[faceOffsets[first + cells - n]];
        const int* corner2 = &faceVertexIndices[faceOffsets[first + cells - 1]];
        highest = std::max({highest, corner0[0], corner1[1], corner3[3], corner2[2]});
    }
    return highest + 1;
}

int QelSubdImpl::getNumUVs() { return static_cast<int>(uvs.size()); }

int QelSubdImpl::getNumFaces(bool internal) {
    const int faces = static_cast<int>(faceVertexCounts.size());
    const int level = getLevel();
    if (internal) {
        if (!getIsCageFaceEvaluation()) return faces;
        return hasCellNumbering(level) ? faces / intPow(4, level) : 0;
    }
    if (!getUseLogicalIds()) return faces;
    if (!hasNonQuads.load(std::memory_order_acquire) && level == 0) return faces;
    if (!baseFaceOffsets.empty()) return logicalFaceCountFromOffsets(baseFaceOffsets);
    return logicalFaceCount(faceVertexCounts);
}

int QelSubdImpl::getNumFaceVertices() { return static_cast<int>(faceVertexIndices.size()); }

const float* QelSubdImpl::getVertexPosition(unsigned vertex) { return positions[vertex].data(); }

const float* QelSubdImpl::getUV(unsigned uv) { return uvs[uv].data(); }

const int* QelSubdImpl::getFaceVertexCounts() { return faceVertexCounts.data(); }

const int* QelSubdImpl::getFaceVertexIndices(int face) {
    if (getUseLogicalIds()) {
        ensureLogicalMesh();
        // Without logical tables (refined without recording the base mesh)
        // the id can only mean a face of the current mesh.
        if (getLevel() >= 1 && inTable(face, logicalIsBaseQuad)) {
            if (logicalIsBaseQuad[face]) {
                const int b = baseFaceOfLogical(face);
                if (b >= 0 && inTable(b + 1, baseFaceOffsets))
                    return baseFaceVertexIndices.data() + baseFaceOffsets[b];
            } else if (inTable(face, logicalFirstQuad) &&
                       inTable(logicalFirstQuad[face], faceOffsets)) {
                return faceVertexIndices.data() + faceOffsets[logicalFirstQuad[face]];
            }
        }
    }
    return faceVertexIndices.data() + faceOffsets[face];
}

const int* QelSubdImpl::getFaceUVIndices() { return faceUVIndices.data(); }

int QelSubdImpl::getFaceId(int face) { return faceIds[face]; }

}  // namespace qelsubd
