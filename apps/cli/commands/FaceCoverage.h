// Whether a sampled surface covers every face of its control mesh.
#ifndef QELSUBD_APPS_CLI_FACE_COVERAGE_H
#define QELSUBD_APPS_CLI_FACE_COVERAGE_H

#include <CLI/CLI.hpp>
#include <vector>

#include "cli/commands/CommandSupport.h"

namespace qelsubd::cli {

void addAllowGapsOption(CLI::App& command, bool& allowGaps);

/// Base faces left out of the surface, ascending.
std::vector<int> uncoveredFaces(const PreparedMesh& prepared);

/// Names the uncovered faces: a warning when gaps are allowed, otherwise a
/// UserError, so that no surface with holes is written by accident.
void checkCoverage(const PreparedMesh& prepared, bool allowGaps);

}  // namespace qelsubd::cli

#endif
