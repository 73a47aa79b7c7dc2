/*
 * Loads the control mesh from a file or, for an empty path, from the OBJ text compiled into the
 * tool, and pairs it with a name for messages.
 */
#include "cli/input/MeshInput.h"

#include "cli/common/MeshFormat.h"
#include "cli/input/DefaultMesh.h"

namespace qelsubd::cli {

namespace {

io::Format readerFormat(MeshFormat format) {
    switch (format) {
        case MeshFormat::Obj: return io::Format::Obj;
        case MeshFormat::Ply: return io::Format::Ply;
        // Text lands here; glTF would too, but chooseFormat does not return it for Input.
        default: return io::Format::Text;
    }
}

}  // namespace

LoadedMesh loadMesh(const std::string& path, const std::string& format) {
    LoadedMesh loaded;
    // The format word is ignored for the bundled mesh.
    if (path.empty()) {
        loaded.name = "bundled mesh";
        loaded.mesh = io::parseObj(defaultMeshObj(), loaded.name);
        io::checkMesh(loaded.mesh, loaded.name);
    } else {
        loaded.name = path;
        // The tool's own choice first: its message names its option.
        const MeshFormat chosen = chooseFormat(path, format, MeshRole::Input);
        loaded.mesh = io::readMeshFile(path, readerFormat(chosen));
    }
    return loaded;
}

}  // namespace qelsubd::cli
