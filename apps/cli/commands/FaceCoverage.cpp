/*
 * Decides whether a surface with missing faces may be written. checkCoverage collects the base
 * faces that do not evaluate and, if there are any, throws or warns depending on the --allow-gaps
 * flag.
 */
#include "cli/commands/FaceCoverage.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "cli/common/UserError.h"

namespace qelsubd::cli {

namespace {

constexpr size_t kNamedFaces = 8;

// Lists at most kNamedFaces indices to keep the message short: ten faces give eight numbers and "
// and 2 more".
std::string named(const std::vector<int>& faces) {
    std::string text;
    for (size_t i = 0; i < faces.size() && i < kNamedFaces; ++i)
        text += (i == 0 ? "" : ", ") + std::to_string(faces[i]);
    if (faces.size() > kNamedFaces)
        text += " and " + std::to_string(faces.size() - kNamedFaces) + " more";
    return text;
}

}  // namespace

void addAllowGapsOption(CLI::App& command, bool& allowGaps) {
    command.add_flag("--allow-gaps", allowGaps,
                     "Write the surface even when some faces cannot be evaluated (they are left "
                     "as holes)");
}

std::vector<int> uncoveredFaces(const PreparedMesh& prepared) {
    std::vector<int> faces;
    const std::vector<FaceIssue>& issues = prepared.support.position;
    // Faces marked as holes are absent on purpose and do not count as gaps; any other issue does.
    for (size_t f = 0; f < issues.size(); ++f)
        if (issues[f] != FaceIssue::Evaluates && issues[f] != FaceIssue::Hole)
            faces.push_back(static_cast<int>(f));
    return faces;
}

// Both outcomes share one text, so the error names the same faces as the warning. A fully covered
// mesh prints nothing.
void checkCoverage(const PreparedMesh& prepared, bool allowGaps) {
    const std::vector<int> faces = uncoveredFaces(prepared);
    if (faces.empty()) return;
    const std::string what = std::to_string(faces.size()) +
                             (faces.size() == 1 ? " face is" : " faces are") +
                             " not covered by the surface: " + named(faces);
    if (!allowGaps) throw UserError(what + "; pass --allow-gaps to write it with holes");
    std::fprintf(stderr, "qelsubd: warning: %s\n", what.c_str());
}

}  // namespace qelsubd::cli
