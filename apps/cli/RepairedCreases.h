// Creases given in the file's indices, moved onto the library's cut and
// split corner lists: a split vertex has copies, a split edge several sides.
#ifndef QELSUBD_APPS_CLI_REPAIRED_CREASES_H
#define QELSUBD_APPS_CLI_REPAIRED_CREASES_H

#include <vector>

#include "cli/ControlMesh.h"

namespace qelsubd::cli {

/// The creases of `mesh` on `cornerVertices` (the repaired vertex of each
/// corner of `mesh`): an edge's sharpness goes to every edge its corners
/// became, a vertex's to each of its copies. Holes stay: faces keep their
/// numbers.
MeshCreases repairedCreases(const ControlMesh& mesh, const std::vector<int>& cornerVertices);

}  // namespace qelsubd::cli

#endif
