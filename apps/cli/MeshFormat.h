// Mesh file formats and how a file name selects one.
#ifndef QELSUBD_APPS_CLI_MESH_FORMAT_H
#define QELSUBD_APPS_CLI_MESH_FORMAT_H

#include <string>

namespace qelsubd::cli {

enum class MeshFormat { Obj, Text, Ply };

/// Extension of the library's mesh text files.
inline constexpr const char* kTextExtension = ".qsd";

/// `override` ("obj", "text", "ply") wins; otherwise the extension of
/// `path` decides (.obj, .qsd, .ply, any case). Throws UserError when
/// neither does.
MeshFormat chooseFormat(const std::string& path, const std::string& override);

const char* formatName(MeshFormat format);

}  // namespace qelsubd::cli

#endif
