#include "cli/input/MeshInput.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/common/MeshFormat.h"
#include "cli/common/UserError.h"
#include "cli/input/DefaultMesh.h"
#include "cli/input/ObjInput.h"
#include "cli/input/PlyInput.h"

namespace qelsubd::cli {

namespace {

std::string readFile(const std::string& path) {
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored))
        throw UserError(path + ": cannot open (it is a directory)");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw UserError(path + ": cannot open (" + std::strerror(errno) + ")");
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) throw UserError(path + ": cannot read (" + std::strerror(errno) + ")");
    return text.str();
}

ControlMesh parseMeshText(const std::string& text, const std::string& name) {
    std::unique_ptr<QelSubd> subd(QelSubd::build());
    std::istringstream in(text);
    if (!subd->read(in)) throw UserError(name + ": not a readable mesh text");
    return meshFromSubd(*subd, true);
}

void checkRange(const std::vector<int>& indices, int limit, const char* what,
                const std::string& name) {
    for (size_t i = 0; i < indices.size(); ++i)
        if (indices[i] < 0 || indices[i] >= limit)
            throw UserError(name + ": " + what + " index " + std::to_string(indices[i]) +
                            " out of range at corner " + std::to_string(i) + " (" +
                            std::to_string(limit) + " defined)");
}

}  // namespace

void checkMesh(const ControlMesh& mesh, const std::string& name) {
    if (mesh.numFaces() == 0) throw UserError(name + ": the mesh has no faces");
    for (int f = 0; f < mesh.numFaces(); ++f)
        if (mesh.faceVertexCounts[f] < 3)
            throw UserError(name + ": face " + std::to_string(f) + " has " +
                            std::to_string(mesh.faceVertexCounts[f]) + " corners");
    checkRange(mesh.faceVertexIndices, mesh.numVertices(), "vertex", name);
    if (mesh.hasUVs()) checkRange(mesh.faceUVIndices, mesh.numUVs(), "texture coordinate", name);
}

LoadedMesh loadMesh(const std::string& path, const std::string& format) {
    LoadedMesh loaded;
    if (path.empty()) {
        loaded.name = "bundled mesh";
        loaded.mesh = parseObj(defaultMeshObj(), loaded.name);
    } else {
        loaded.name = path;
        const MeshFormat chosen = chooseFormat(path, format, MeshRole::Input);
        const std::string text = readFile(path);
        if (chosen == MeshFormat::Obj)
            loaded.mesh = parseObj(text, path);
        else if (chosen == MeshFormat::Ply)
            loaded.mesh = parsePly(text, path);
        else
            loaded.mesh = parseMeshText(text, path);
    }
    checkMesh(loaded.mesh, loaded.name);
    return loaded;
}

}  // namespace qelsubd::cli
