/*
 * Asks the library about each base face once and keeps the answers in two arrays indexed by face,
 * from which the counts are taken later. The texts for the issues come from the same enumeration.
 */
#include "cli/sampling/FaceSupport.h"

#include <algorithm>

namespace qelsubd::cli {

// Holes are subtracted too, since nothing was meant to cover them: 10 faces with 7 evaluable and 1
// hole give 2.
int FaceSupport::unsupportedCount() const {
    return static_cast<int>(position.size()) - count(FaceIssue::Evaluates) - count(FaceIssue::Hole);
}

int FaceSupport::count(FaceIssue issue) const {
    return static_cast<int>(std::count(position.begin(), position.end(), issue));
}

FaceSupport assessFaces(QelSubd& subd, bool hasUVs) {
    FaceSupport support;
    const int faces = subd.getNumFaces(true);
    support.position.resize(static_cast<size_t>(faces));
    support.uv.resize(static_cast<size_t>(faces));
    for (int f = 0; f < faces; ++f) {
        support.position[f] = subd.getFaceEvaluation(f);
        // Texture support implies position support; the library is not asked about the texture
        // coordinates of other faces.
        support.uv[f] =
            support.position[f] == FaceIssue::Evaluates && hasUVs && subd.isFaceUVEvaluable(f);
    }
    return support;
}

std::string issueText(FaceIssue issue) {
    // Positions reach twice the valences of the eigenstructures.
    const std::string limit = std::to_string(2 * QelSubd::getMaxValence());
    switch (issue) {
        case FaceIssue::Evaluates: return "evaluable";
        case FaceIssue::ValenceTooHigh: return "a corner of valence above " + limit;
        case FaceIssue::TooManyCorners: return "more than " + limit + " corners";
        case FaceIssue::Creased: return "a creased neighbourhood, not evaluated yet";
        case FaceIssue::Hole: return "a hole";
    }
    return "";
}

}  // namespace qelsubd::cli
