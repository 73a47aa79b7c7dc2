// The corners that a tessellation welds: the library's cut and split mesh,
// so that samples meet only where the limit surface does.
#ifndef QELSUBD_APPS_CLI_WELDING_MESH_H
#define QELSUBD_APPS_CLI_WELDING_MESH_H

#include "QelSubd.h"
#include "cli/input/ControlMesh.h"
#include "cli/sampling/MeshFacts.h"

namespace qelsubd::cli {

struct WeldingMesh {
    ControlMesh mesh;
    MeshEdges edges;  // filled by the caller, from the library
};

/// `mesh` on the repaired corner lists, copies placed at their originals;
/// false (and `out` untouched) when nothing was split.
bool makeWeldingMesh(const ControlMesh& mesh, const QelSubd::Repairs& repairs, WeldingMesh& out);

}  // namespace qelsubd::cli

#endif
