// Reads arbitrary bytes as OBJ. A refused text must end in the reader's
// error; an accepted one must be a mesh whose every index is in range and
// every coordinate finite, which the library then builds without harm,
// its creases and holes included.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "MeshChecks.h"
#include "QelSubd.h"
#include "QelSubdIO.h"

namespace {

using qelsubd::fuzz::inRange;

// The reader itself refuses what the tool's mesh check would, creases
// outside the mesh and sharpness that is negative or not finite.
bool wellFormed(const qelsubd::io::ControlMesh& mesh) {
    if (!qelsubd::fuzz::consistent(mesh) || !qelsubd::fuzz::usable(mesh)) return false;
    const qelsubd::io::MeshCreases& c = mesh.creases;
    if (!inRange(c.edgeVertices, mesh.numVertices()) || !inRange(c.vertices, mesh.numVertices()) ||
        !inRange(c.holes, mesh.numFaces()))
        return false;
    for (const std::vector<float>* list : {&c.edgeSharpness, &c.vertexSharpness})
        for (float s : *list)
            if (!std::isfinite(s) || s < 0) return false;
    return true;
}

void quiet(const char*, void*) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QelSubd::setMessageCallback(quiet, nullptr);
    const std::string text(reinterpret_cast<const char*>(data), size);
    qelsubd::io::ControlMesh mesh;
    qelsubd::io::Warnings warnings;
    try {
        mesh = qelsubd::io::parseObj(text, "fuzz.obj", &warnings);
    } catch (const qelsubd::io::LoadError&) {
        return 0;
    }
    if (!wellFormed(mesh)) __builtin_trap();
    if (mesh.numFaces() == 0) return 0;
    try {
        std::unique_ptr<QelSubd> subd = qelsubd::io::buildMesh(mesh);
    } catch (const qelsubd::io::LoadError& e) {
        // Creases the reader took are creases of the mesh the library builds.
        if (std::string(e.what()).find("creases") != std::string::npos) __builtin_trap();
    }
    return 0;
}
