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
#include "cli/common/UserError.h"
#include "cli/input/PlyInput.h"

namespace {

void quiet(const char*, void*) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QelSubd::setMessageCallback(quiet, nullptr);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    qelsubd::cli::ControlMesh mesh;
    try {
        mesh = qelsubd::cli::parsePly(bytes, "fuzz.ply");
    } catch (const qelsubd::cli::UserError&) {
        return 0;
    }
    if (!qelsubd::fuzz::consistent(mesh)) __builtin_trap();
    if (mesh.numFaces() == 0 || !qelsubd::fuzz::usable(mesh)) return 0;
    try {
        std::unique_ptr<QelSubd> subd = qelsubd::cli::buildSubd(mesh, false);
    } catch (const qelsubd::cli::UserError&) {
        // The library may refuse a mesh; it must not crash on one.
    }
    return 0;
}
