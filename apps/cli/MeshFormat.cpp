/*
 * Settles which mesh format to use, from an explicit override or else from the extension of the
 * path, and gives each format a display name.
 */
#include "cli/MeshFormat.h"

#include <algorithm>
#include <cctype>

#include "cli/UserError.h"

namespace qelsubd::cli {

namespace {

std::string lowerExtension(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a directory: without this test "out.d/mesh" would
    // yield ".d/mesh" instead of no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string extension = path.substr(dot);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

}  // namespace

MeshFormat chooseFormat(const std::string& path, const std::string& override) {
    if (override == "obj") return MeshFormat::Obj;
    if (override == "text") return MeshFormat::Text;
    if (override == "ply") return MeshFormat::Ply;
    // A non-empty override never falls back to the extension. It is matched exactly as typed, so
    // "OBJ" throws here, while the extension ".OBJ" is lowered first and accepted.
    if (!override.empty())
        throw UserError("unknown format '" + override + "' (use obj, text or ply)");
    const std::string extension = lowerExtension(path);
    if (extension == ".obj") return MeshFormat::Obj;
    if (extension == kTextExtension) return MeshFormat::Text;
    if (extension == ".ply") return MeshFormat::Ply;
    throw UserError(path + ": unknown file extension (use .obj, " + kTextExtension +
                    " or .ply, or --format)");
}

const char* formatName(MeshFormat format) {
    switch (format) {
        case MeshFormat::Obj: return "OBJ";
        case MeshFormat::Text: return "mesh text";
        case MeshFormat::Ply: return "PLY";
    }
    return "";
}

}  // namespace qelsubd::cli
