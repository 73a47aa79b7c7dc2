// Mesh file formats and how a file name selects one.
#ifndef QELSUBD_APPS_CLI_MESH_FORMAT_H
#define QELSUBD_APPS_CLI_MESH_FORMAT_H

#include <string>

namespace qelsubd::cli {

enum class MeshFormat { Obj, Ply, Text, Gltf, Glb };

/// What a file is for: each takes its own formats.
enum class MeshRole {
    Input,           // a control mesh: OBJ, PLY, mesh text
    PolygonOutput,   // a refined mesh: OBJ, PLY, mesh text
    TriangleOutput,  // a tessellation: OBJ, PLY, mesh text, glTF (JSON or binary)
};

/// Extension of the library's mesh text files.
inline constexpr const char* kTextExtension = ".qsd";

/// `override` (a format word: obj, ply, text, gltf, glb) wins; otherwise the
/// extension of `path` decides (any case). Throws UserError, listing exactly
/// the formats of `role`, when neither names one of them.
MeshFormat chooseFormat(const std::string& path, const std::string& override, MeshRole role);

/// "obj, ply or text": the format words of `role`, for option help.
std::string formatWords(MeshRole role);
/// ".obj, .ply or .qsd": the extensions of `role`.
std::string formatExtensions(MeshRole role);

const char* formatName(MeshFormat format);

}  // namespace qelsubd::cli

#endif
