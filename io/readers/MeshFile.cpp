// Reading a mesh file whole and checking what the readers made of it.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "QelSubdIO.h"

namespace qelsubd::io {

namespace {

// Returns the whole file as bytes, or throws a LoadError of kind Access so callers can tell an
// unreachable file from a malformed one.
std::string readFile(const std::string& path) {
    std::error_code ignored;
    // Tested first because on some systems a directory opens like a file and fails only on
    // reading. The error_code overload keeps a missing path from throwing here; the open below
    // reports it.
    if (std::filesystem::is_directory(path, ignored))
        throw LoadError(path + ": cannot open (it is a directory)", LoadError::Kind::Access);
    // Binary mode leaves line ends untouched, so ObjLines applies its own rule to them.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw LoadError(path + ": cannot open (" + std::strerror(errno) + ")",
                        LoadError::Kind::Access);
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad())
        throw LoadError(path + ": cannot read (" + std::strerror(errno) + ")",
                        LoadError::Kind::Access);
    return text.str();
}

// Lets the library parse its own text into an empty object, then copies the result out, so this
// format passes through the same checkMesh and buildMesh as the others.
ControlMesh parseMeshText(const std::string& text, const std::string& name) {
    std::unique_ptr<QelSubd> subd(QelSubd::build());
    std::istringstream in(text);
    if (!subd->read(in)) throw LoadError(name + ": not a readable mesh text");
    return meshFromSubd(*subd, true);
}

Format formatOfName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    std::string extension;
    // A dot before the last slash belongs to a directory: "a.b/mesh" has no extension and is
    // refused, while "a.b/mesh.OBJ" gives ".obj" after lowering.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        extension = path.substr(dot);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".obj") return Format::Obj;
    if (extension == ".ply") return Format::Ply;
    if (extension == ".qsd") return Format::Text;
    throw LoadError(path +
                    ": unknown file extension (meshes are read from .obj, .ply or .qsd, "
                    "or name the format in the options)");
}

void checkRange(const std::vector<int>& indices, int limit, const char* what,
                const std::string& name) {
    // `limit` is a count, so with 8 defined the valid indices are 0 to 7. The first bad corner
    // ends the check.
    for (size_t i = 0; i < indices.size(); ++i)
        if (indices[i] < 0 || indices[i] >= limit)
            throw LoadError(name + ": " + what + " index " + std::to_string(indices[i]) +
                            " out of range at corner " + std::to_string(i) + " (" +
                            std::to_string(limit) + " defined)");
}

}  // namespace

// Common gate for all three formats, run before buildMesh passes raw pointers to the library. A
// mesh without texture coordinates skips the last check, as buildMesh substitutes its own.
void checkMesh(const ControlMesh& mesh, const std::string& name) {
    if (mesh.numFaces() == 0) throw LoadError(name + ": the mesh has no faces");
    for (int f = 0; f < mesh.numFaces(); ++f)
        if (mesh.faceVertexCounts[f] < 3)
            throw LoadError(name + ": face " + std::to_string(f) + " has " +
                            std::to_string(mesh.faceVertexCounts[f]) + " corners");
    checkRange(mesh.faceVertexIndices, mesh.numVertices(), "vertex", name);
    if (mesh.hasUVs()) checkRange(mesh.faceUVIndices, mesh.numUVs(), "texture coordinate", name);
}

ControlMesh readMeshFile(const std::string& path, Format format, Warnings* warnings) {
    // The format is settled before the file is opened, so an unknown extension is reported even if
    // the file does not exist.
    const Format chosen = format == Format::Auto ? formatOfName(path) : format;
    const std::string text = readFile(path);
    ControlMesh mesh;
    if (chosen == Format::Obj)
        mesh = parseObj(text, path, warnings);
    else if (chosen == Format::Ply)
        mesh = parsePly(text, path);
    else
        mesh = parseMeshText(text, path);
    checkMesh(mesh, path);
    return mesh;
}

std::unique_ptr<QelSubd> loadMesh(const std::string& path, const LoadOptions& options) {
    return buildMesh(readMeshFile(path, options.format, options.warnings), options);
}

}  // namespace qelsubd::io
