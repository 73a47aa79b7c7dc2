// Where every point of a tessellation goes, decided in face order before
// anything is evaluated: which face evaluates each shared vertex and edge
// point, the output index of every point, and where each face's triangles
// and quads start. A shared point belongs to the lowest corner that names
// it, and the counts per face are summed in face order, so the output does
// not depend on how many threads plan and fill it.
#ifndef QELSUBD_CORE_TESSELLATION_PLAN_H
#define QELSUBD_CORE_TESSELLATION_PLAN_H

#include <algorithm>
#include <cstddef>
#include <vector>

#include "QelSubd.h"
#include "refine/ParallelArrays.h"

namespace qelsubd {

/// What a face names along one of its sides: its corner and the points of
/// its edge, in position and in texture indices.
struct CornerPlan {
    int vertex = -1;  // output vertex at the corner
    int uv = -1;      // texture vertex at the corner
    int side = -1;    // output index of the side's first interior point
    int sideUV = -1;
    bool sideForward = true;  // the side's points run from this corner
    bool sideUVForward = true;
    bool ownsVertex = false;  // the face evaluates what it names here
    bool ownsSide = false;
    bool ownsUV = false;
    bool ownsSideUV = false;
    int uvOwner = -1;      // with ownsUV: the corner that evaluated the position
    int sideUVOwner = -1;  // with ownsSideUV: the side that evaluated the positions
};

struct FacePlan {
    int face = 0;
    int rates[4] = {1, 1, 1, 1};  // of its sides
    int rate = 1;                 // interior
    int interior = 0;             // output index of its first interior point
    int triangles = 0;            // first triangle
    int quads = 0;                // first quad
    int firstPoint = 0;           // output index of its first owned point
    int firstSplit = 0;           // texture index of its first split
    bool uniform() const {
        return rates[0] == rate && rates[1] == rate && rates[2] == rate && rates[3] == rate;
    }
};

/// The corner lists the plan reads (the working mesh's) and its edges.
struct PlanMesh {
    const std::vector<int>& faceOffsets;
    const std::vector<int>& vertices;
    const std::vector<int>& uvs;
    const std::vector<QelSubd::Edge>& edges;
    const std::vector<int>& cornerEdges;
    int vertexCount;
};

struct TessellationPlan {
    std::vector<FacePlan> faces;      // the faces tessellated, in face order
    std::vector<CornerPlan> corners;  // per corner of the mesh
    int vertexCount = 0;
    int uvCount = 0;  // texture vertices: vertexCount and the splits
    int triangleCount = 0;
    int quadCount = 0;
};

/// A plan with what the call reports beside it.
struct PlannedTessellation {
    TessellationPlan plan;
    const std::vector<int>& faceOffsets;
    bool uvs = false;
    std::vector<int> edgeRates;  // per edge, 0 where no face is tessellated
    std::vector<int> skipped;
};

/// The face of the mesh that holds `corner`.
inline int faceOfCorner(const std::vector<int>& faceOffsets, int corner) {
    const auto it = std::upper_bound(faceOffsets.begin(), faceOffsets.end(), corner);
    return static_cast<int>(it - faceOffsets.begin()) - 1;
}

/// Runs body(i) for i in [0, count) on all cores, a few faces a task.
template <class Body>
void forEachFace(int count, Body body) {
    constexpr int kFacesPerTask = 16;
    const int chunks = (count + kFacesPerTask - 1) / kFacesPerTask;
    forEachChunk(static_cast<std::size_t>(chunks), [&](std::size_t c) {
        const int first = static_cast<int>(c) * kFacesPerTask;
        const int last = std::min(count, first + kFacesPerTask);
        for (int i = first; i < last; ++i) body(i);
    });
}

/// The interior rate of side rates: the largest, or the mean rounded up.
int interiorRate(const int rates[4], bool mean);

/// Plans `faces` (quads, ascending) with their side rates set, and the
/// texture splits when `withUVs`.
void planTessellation(const PlanMesh& m, bool quads, bool withUVs, TessellationPlan& plan);

/// The count of triangles and quads face `f` makes.
void primitiveCounts(const FacePlan& f, bool quads, int& triangles, int& quadCount);

}  // namespace qelsubd

#endif
