// Which faces the exact evaluator can take, decided from the cage alone so
// that the library is only asked what it can answer.
#ifndef QELSUBD_APPS_CLI_FACE_SUPPORT_H
#define QELSUBD_APPS_CLI_FACE_SUPPORT_H

#include <vector>

#include "cli/CageTopology.h"
#include "cli/ControlMesh.h"

namespace qelsubd::cli {

/// Largest corner valences the library evaluates (beyond the committed
/// tables it computes the eigenstructure on first use).
inline constexpr int kMaxPositionInteriorValence = 512;
inline constexpr int kMaxPositionBoundaryValence = 512;
/// Texture coordinates: the same.
inline constexpr int kMaxUVInteriorValence = 512;
inline constexpr int kMaxUVBoundaryValence = 512;

// Non-manifold neighbourhoods and repeated corners are no issue: the library
// cuts and splits them into a mesh it evaluates. A hole is no surface to
// cover; a creased face is one the library refuses (see isFaceEvaluable).
enum class FaceIssue { None, HighValence, ManyCorners, Creased, Hole };

struct FaceSupport {
    std::vector<FaceIssue> position;  // per base face
    std::vector<char> uv;             // per base face: limit texture coordinates available
    /// Faces of the surface that are left out: every issue but a hole.
    int unsupportedCount() const;
    int count(FaceIssue issue) const;
};

/// Non-quad faces are split once by the library (one piece per corner), so a
/// k-gon adds a centre of valence k; that is why k counts like a valence.
FaceSupport assessFaces(const ControlMesh& mesh, const CageTopology& topology);

/// Holes and the faces the library does not evaluate, from a level-0
/// library object of the same mesh.
void markLibraryRefusals(FaceSupport& support, const QelSubd& subd);

const char* issueText(FaceIssue issue);

}  // namespace qelsubd::cli

#endif
