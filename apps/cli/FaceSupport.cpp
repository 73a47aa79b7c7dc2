/*
 * Gives each base face a FaceIssue and a flag for limit texture coordinates, in two passes.
 * assessFaces works from corner counts and valences; markLibraryRefusals then updates its result
 * with what a library object says about holes and creases. After either pass the uv flag is set
 * only where the position issue is None, so a caller can test uv by itself.
 */
#include "cli/FaceSupport.h"

#include <algorithm>

namespace qelsubd::cli {

namespace {

FaceIssue positionIssue(const ControlMesh& mesh, const CageTopology& topology, int face) {
    const int n = mesh.faceVertexCounts[face];
    bool highValence = false;
    for (int c = 0; c < n; ++c) {
        const int corner = mesh.faceOffsets[face] + c;
        const int v = mesh.faceVertexIndices[corner];
        const int limit =
            topology.vertexBoundary[v] ? kMaxPositionBoundaryValence : kMaxPositionInteriorValence;
        if (topology.vertexValence[v] > limit) highValence = true;
    }
    // Tested before the corner count, so a face with both problems is reported as HighValence.
    if (highValence) return FaceIssue::HighValence;
    if (n != 4 && n > kMaxPositionInteriorValence) return FaceIssue::ManyCorners;
    return FaceIssue::None;
}

bool uvAvailable(const ControlMesh& mesh, const CageTopology& topology, int face) {
    if (!mesh.hasUVs()) return false;
    const int n = mesh.faceVertexCounts[face];
    if (n != 4 && n > kMaxUVInteriorValence) return false;
    for (int c = 0; c < n; ++c) {
        // Texture indices run parallel to the vertex indices, so the same face offset serves both.
        const int t = mesh.faceUVIndices[mesh.faceOffsets[face] + c];
        const int limit = topology.uvBoundary[t] ? kMaxUVBoundaryValence : kMaxUVInteriorValence;
        if (topology.uvValence[t] > limit) return false;
    }
    return true;
}

}  // namespace

int FaceSupport::unsupportedCount() const {
    // With 10 faces, 7 of them None and 1 Hole, the result is 2.
    return static_cast<int>(position.size()) - count(FaceIssue::None) - count(FaceIssue::Hole);
}

int FaceSupport::count(FaceIssue issue) const {
    return static_cast<int>(std::count(position.begin(), position.end(), issue));
}

FaceSupport assessFaces(const ControlMesh& mesh, const CageTopology& topology) {
    FaceSupport support;
    support.position.resize(static_cast<size_t>(mesh.numFaces()));
    support.uv.resize(static_cast<size_t>(mesh.numFaces()));
    for (int f = 0; f < mesh.numFaces(); ++f) {
        support.position[f] = positionIssue(mesh, topology, f);
        support.uv[f] = support.position[f] == FaceIssue::None && uvAvailable(mesh, topology, f);
    }
    return support;
}

void markLibraryRefusals(FaceSupport& support, const QelSubd& subd) {
    for (size_t f = 0; f < support.position.size(); ++f) {
        const int face = static_cast<int>(f);
        // A hole replaces an issue found earlier. The evaluability question is put only for faces
        // still at None, so HighValence and ManyCorners keep their more precise reason.
        if (subd.isFaceHole(face))
            support.position[f] = FaceIssue::Hole;
        else if (support.position[f] == FaceIssue::None && !subd.isFaceEvaluable(face))
            support.position[f] = FaceIssue::Creased;
        // Comes after the position update, because a face that has just become a hole or creased
        // must lose its texture coordinates too.
        if (support.position[f] != FaceIssue::None) support.uv[f] = 0;
    }
}

const char* issueText(FaceIssue issue) {
    switch (issue) {
        case FaceIssue::None: return "evaluable";
        case FaceIssue::HighValence: return "a corner of valence above 512";
        case FaceIssue::ManyCorners: return "more than 512 corners";
        case FaceIssue::Creased: return "a creased neighbourhood, not evaluated yet";
        case FaceIssue::Hole: return "a hole";
    }
    return "";
}

}  // namespace qelsubd::cli
