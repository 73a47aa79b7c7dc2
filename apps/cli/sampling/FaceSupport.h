// Which faces the exact evaluator takes, as the library tells it, so that
// it is only asked what it can answer.
#ifndef QELSUBD_APPS_CLI_FACE_SUPPORT_H
#define QELSUBD_APPS_CLI_FACE_SUPPORT_H

#include <string>
#include <vector>

#include "QelSubd.h"

namespace qelsubd::cli {

// Non-manifold neighbourhoods and repeated corners are no issue: the library
// cuts and splits them into a mesh it evaluates. A hole is no surface to
// cover.
using FaceIssue = QelSubd::FaceEvaluation;

struct FaceSupport {
    std::vector<FaceIssue> position;  // per base face
    std::vector<char> uv;             // per base face: limit texture coordinates available
    /// Faces of the surface that are left out: every issue but a hole.
    int unsupportedCount() const;
    int count(FaceIssue issue) const;
};

/// Every base face of a level-0 library object; `hasUVs` says whether the
/// mesh has texture coordinates of its own.
FaceSupport assessFaces(QelSubd& subd, bool hasUVs);

/// The issues that leave a face of the surface out, in report order.
inline constexpr FaceIssue kSurfaceIssues[] = {FaceIssue::ValenceTooHigh, FaceIssue::TooManyCorners,
                                               FaceIssue::Creased};

std::string issueText(FaceIssue issue);

}  // namespace qelsubd::cli

#endif
