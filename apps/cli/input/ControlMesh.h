// The control mesh as the tool holds it: the one the file readers make.
#ifndef QELSUBD_APPS_CLI_CONTROL_MESH_H
#define QELSUBD_APPS_CLI_CONTROL_MESH_H

#include <memory>

#include "QelSubdIO.h"

namespace qelsubd::cli {

using io::ControlMesh;
using io::MeshCreases;
using io::meshFromSubd;

/// A library object for the mesh, creases and holes included, at the
/// library's default options.
inline std::unique_ptr<QelSubd> buildSubd(const ControlMesh& mesh, bool gridCellOrder) {
    io::LoadOptions options;
    options.gridCellOrder = gridCellOrder;
    return io::buildMesh(mesh, options);
}

}  // namespace qelsubd::cli

#endif
