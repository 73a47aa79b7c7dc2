// Reads arbitrary bytes as a mesh text into an object that already holds a
// mesh, then writes it. A failed read must leave the object as it was; a
// successful one must give a mesh whose topology builds and can be walked,
// and that can be written once more with logical ids, which refines a mesh
// with non-quad faces once and dumps the id maps.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "core/QelSubdImpl.h"
#include "topology/Navigation.h"

namespace {

std::unique_ptr<qelsubd::QelSubdImpl> startingMesh() {
    const float positions[] = {0, 0, 0, 1, 0, 0, 0.5f, 1, 0, 2, 0, 0, 1.5f, 1, 0};
    const float uvs[] = {0, 0, 1, 0, 1, 1};
    const int counts[] = {3, 4};
    const int vertices[] = {0, 1, 2, 1, 3, 4, 2};
    const int uvIndices[] = {0, 1, 2, 0, 1, 2, 2};
    const int tags[] = {4, 5};
    return std::make_unique<qelsubd::QelSubdImpl>(5, positions, 3, uvs, 2, tags, counts, vertices,
                                                  uvIndices, false, false);
}

std::string textOf(qelsubd::QelSubdImpl& mesh) {
    std::ostringstream out;
    mesh.write(out);
    return out.str();
}

void walkEveryCorner(qelsubd::QelSubdImpl& object) {
    const qelsubd::MeshArrays& mesh = object.mesh;
    for (size_t f = 0; f < mesh.faceVertexCounts.size(); ++f) {
        for (int c = 0; c < mesh.faceVertexCounts[f]; ++c) {
            int face = 0, corner = 0;
            qelsubd::getAdjacentUVFace(mesh, object.topology, static_cast<int>(f), c, face, corner);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::unique_ptr<qelsubd::QelSubdImpl> mesh = startingMesh();
    mesh->ensureTopology();
    const std::string before = textOf(*mesh);

    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    if (!mesh->read(in)) {
        if (textOf(*mesh) != before || !mesh->topology.topologyBuilt.load()) __builtin_trap();
        return 0;
    }
    textOf(*mesh);
    mesh->ensureTopology();
    walkEveryCorner(*mesh);
    mesh->setUseLogicalIds(true);
    textOf(*mesh);
    walkEveryCorner(*mesh);
    return 0;
}
