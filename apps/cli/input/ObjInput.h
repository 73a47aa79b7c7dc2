// Wavefront OBJ input: polygons of any size, v and vt, crease, corner and
// hole tags; groups ignored.
#ifndef QELSUBD_APPS_CLI_OBJ_INPUT_H
#define QELSUBD_APPS_CLI_OBJ_INPUT_H

#include <string>

#include "cli/input/ControlMesh.h"

namespace qelsubd::cli {

/// Parses OBJ text; `name` prefixes every message. Faces keep their corner
/// count and get the tag 0. Texture coordinates are kept only when every
/// corner has one (a warning on standard error says when they are dropped).
ControlMesh parseObj(const std::string& text, const std::string& name);

}  // namespace qelsubd::cli

#endif
