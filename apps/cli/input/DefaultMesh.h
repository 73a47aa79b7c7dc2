// The bundled mesh, compiled into the tool so that it works when installed.
#ifndef QELSUBD_APPS_CLI_DEFAULT_MESH_H
#define QELSUBD_APPS_CLI_DEFAULT_MESH_H

namespace qelsubd::cli {

/// OBJ text of apps/meshes/default.obj.
const char* defaultMeshObj();

}  // namespace qelsubd::cli

#endif
