// Reading the control mesh a subcommand works on.
#ifndef QELSUBD_APPS_CLI_MESH_INPUT_H
#define QELSUBD_APPS_CLI_MESH_INPUT_H

#include <string>

#include "cli/input/ControlMesh.h"

namespace qelsubd::cli {

struct LoadedMesh {
    ControlMesh mesh;
    std::string name;  // the path, or "bundled mesh"
};

/// Reads `path` (OBJ, PLY or mesh text, chosen by chooseFormat), or the bundled
/// mesh when `path` is empty, and checks it (io::checkMesh). Every problem is
/// a UserError or an io::LoadError naming the file.
LoadedMesh loadMesh(const std::string& path, const std::string& format);

}  // namespace qelsubd::cli

#endif
