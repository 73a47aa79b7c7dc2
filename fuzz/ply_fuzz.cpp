// Reads arbitrary bytes as PLY, ASCII or binary. A refused file must end in
// the reader's error, soon: no row count may make it loop past the data. An
// accepted one must be a consistent mesh with every coordinate finite; when
// the tool's mesh check would let it through, the library builds it
// without harm.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "MeshChecks.h"
#include "QelSubd.h"
#include "QelSubdIO.h"

namespace {

void quiet(const char*, void*) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QelSubd::setMessageCallback(quiet, nullptr);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    qelsubd::io::ControlMesh mesh;
    try {
        mesh = qelsubd::io::parsePly(bytes, "fuzz.ply");
    } catch (const qelsubd::io::LoadError&) {
        return 0;
    }
    if (!qelsubd::fuzz::consistent(mesh)) __builtin_trap();
    if (mesh.numFaces() == 0 || !qelsubd::fuzz::usable(mesh)) return 0;
    try {
        std::unique_ptr<QelSubd> subd = qelsubd::io::buildMesh(mesh);
    } catch (const qelsubd::io::LoadError&) {
        // The library may refuse a mesh; it must not crash on one.
    }
    return 0;
}
