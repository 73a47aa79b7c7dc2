// Corner lists of a face list by counting sort: corners go into their
// point's list in corner order.
#include "refine/CornerLists.h"

#include "refine/LevelPoints.h"
#include "refine/ParallelArrays.h"

namespace qelsubd {

namespace {

// A counting sort whose corner lists keep corner order, with every entry of `cornerPoints` in 0 to
// pointCount - 1. For points {1, 0, 1} and two points, the counts {0, 1, 2} sum to offsets {0, 1,
// 3}, and the corners come out as {1, 0, 2}.
void sortCorners(const std::vector<int>& cornerPoints, int pointCount, CornerLists& out) {
    WrittenArray<int> offsets(static_cast<size_t>(pointCount) + 1, 0);
    for (int p : cornerPoints) ++offsets[static_cast<size_t>(p) + 1];
    for (size_t p = 0; p + 1 < offsets.size(); ++p) offsets[p + 1] += offsets[p];
    WrittenArray<int> corners(cornerPoints.size());
    // A moving write position per point, copied so that `offsets` keeps the starts; the last entry
    // is an end only and has no list.
    std::vector<int> next(offsets.begin(), offsets.end() - 1);
    for (size_t q = 0; q < cornerPoints.size(); ++q)
        corners[next[cornerPoints[q]]++] = static_cast<int>(q);
    out.offsets.swap(offsets);
    out.corners.swap(corners);
}

bool quadsInOrder(const MeshArrays& mesh) {
    for (int f = 0; f < mesh.faceCount(); ++f)
        if (mesh.faceVertexCounts[f] != 4 || mesh.faceOffsets[f] != 4 * f) return false;
    return true;
}

}  // namespace

void buildStepIncidence(const MeshArrays& mesh, const Topology& topology, StepIncidence& out) {
    out.clear();
    sortCorners(mesh.faceVertexIndices, static_cast<int>(topology.vertexInfos.size()),
                out.vertices);
    // A build with texture topology has seen every texture index in range.
    if (topology.hasUVTopology && !uvsAllZero(mesh.uvs))
        sortCorners(mesh.faceUVIndices, static_cast<int>(topology.uvInfos.size()), out.uvs);
    // Left empty for quads in order, where the face follows from the corner number: corner 6 lies
    // on face 6 >> 2 = 1.
    if (!quadsInOrder(mesh)) {
        out.cornerFaces.resize(mesh.faceVertexIndices.size());
        // Each face writes only the entries of its own corners, so the ranges need no locking.
        parallelRange(mesh.faceVertexCounts.size(), [&](size_t from, size_t to) {
            for (size_t f = from; f < to; ++f) {
                const int offset = mesh.faceOffsets[f];
                for (int i = 0; i < mesh.faceVertexCounts[f]; ++i)
                    out.cornerFaces[offset + i] = static_cast<int>(f);
            }
        });
    }
    out.ready = true;
}

}  // namespace qelsubd
