// PLY input: ASCII or binary little-endian, polygons of any size, optional
// per-vertex texture coordinates.
#ifndef QELSUBD_APPS_CLI_PLY_INPUT_H
#define QELSUBD_APPS_CLI_PLY_INPUT_H

#include <string>

#include "cli/input/ControlMesh.h"

namespace qelsubd::cli {

/// Parses PLY data; `name` prefixes every message. Vertices need x, y, z;
/// s and t (or u and v, or texture_u and texture_v) become one texture
/// coordinate per vertex. Faces come from the list vertex_indices (or
/// vertex_index) and get the tag 0. Other elements and properties are
/// skipped. Throws UserError on anything malformed or unsupported, on a
/// row count the rest of the data cannot hold, and on a value it keeps
/// that is not finite or beyond a float.
ControlMesh parsePly(const std::string& data, const std::string& name);

}  // namespace qelsubd::cli

#endif
