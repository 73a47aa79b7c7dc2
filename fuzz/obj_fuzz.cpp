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

#include "QelSubd.h"
#include "cli/ObjInput.h"
#include "cli/UserError.h"

namespace {

bool inRange(const std::vector<int>& indices, int count) {
    for (int index : indices)
        if (index < 0 || index >= count) return false;
    return true;
}

bool wellFormed(const qelsubd::cli::ControlMesh& mesh) {
    long long corners = 0;
    for (int f = 0; f < mesh.numFaces(); ++f) {
        if (mesh.faceVertexCounts[f] < 3 || mesh.faceOffsets[f] != corners) return false;
        corners += mesh.faceVertexCounts[f];
    }
    if (corners != mesh.numCorners() || mesh.faceIds.size() != mesh.faceVertexCounts.size())
        return false;
    for (float p : mesh.positions)
        if (!std::isfinite(p)) return false;
    for (float t : mesh.uvs)
        if (!std::isfinite(t)) return false;
    if (!inRange(mesh.faceVertexIndices, mesh.numVertices())) return false;
    const qelsubd::cli::MeshCreases& c = mesh.creases;
    if (!inRange(c.edgeVertices, mesh.numVertices()) || !inRange(c.vertices, mesh.numVertices()) ||
        !inRange(c.holes, mesh.numFaces()))
        return false;
    for (const std::vector<float>* list : {&c.edgeSharpness, &c.vertexSharpness})
        for (float s : *list)
            if (!std::isfinite(s) || s < 0) return false;
    return !mesh.hasUVs() || (mesh.faceUVIndices.size() == mesh.faceVertexIndices.size() &&
                              inRange(mesh.faceUVIndices, mesh.numUVs()));
}

void quiet(const char*, void*) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QelSubd::setMessageCallback(quiet, nullptr);
    const std::string text(reinterpret_cast<const char*>(data), size);
    qelsubd::cli::ControlMesh mesh;
    try {
        mesh = qelsubd::cli::parseObj(text, "fuzz.obj");
    } catch (const qelsubd::cli::UserError&) {
        return 0;
    }
    if (!wellFormed(mesh)) __builtin_trap();
    if (mesh.numFaces() == 0) return 0;
    try {
        std::unique_ptr<QelSubd> subd = qelsubd::cli::buildSubd(mesh, false);
    } catch (const qelsubd::cli::UserError& e) {
        // Creases the reader took are creases of the mesh the library builds.
        if (std::string(e.what()).find("creases") != std::string::npos) __builtin_trap();
    }
    return 0;
}
