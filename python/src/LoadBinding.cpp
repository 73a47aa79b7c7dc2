// qelsubd.load: a Mesh from a file, read by the tool's readers (QelSubdIO.h)
// with its creases, holes and options.
#include <memory>
#include <string>

#include "Arrays.h"
#include "Bindings.h"
#include "Messages.h"
#include "QelSubdIO.h"

namespace qelsubd_python {

namespace {

// The match is exact, so "OBJ" is refused. None leaves the choice to the reader.
qelsubd::io::Format formatNamed(const py::object& format) {
    if (format.is_none()) return qelsubd::io::Format::Auto;
    const std::string name = format.cast<std::string>();
    if (name == "obj") return qelsubd::io::Format::Obj;
    if (name == "ply") return qelsubd::io::Format::Ply;
    if (name == "text") return qelsubd::io::Format::Text;
    throw py::value_error("unknown format '" + name + "' (use obj, ply or text)");
}

void logWarnings(const qelsubd::io::Warnings& warnings) {
    // Returns before logging is imported, so a load without warnings costs nothing here.
    if (warnings.empty()) return;
    py::object warning =
        py::module_::import("logging").attr("getLogger")("qelsubd").attr("warning");
    // The line is passed as an argument of "%s"; used as the format itself, a percent sign in a
    // file name would be read as a directive.
    for (const std::string& line : warnings) warning("%s", line);
}

std::unique_ptr<MeshHandle> load(const py::object& path, const py::object& format,
                                 bool gridCellOrder, bool recordBaseFaces,
                                 const py::object& useLogicalIds, bool hardBoundary,
                                 bool hardUVBoundary, bool linear) {
    // os.fspath takes strings and path objects and raises TypeError for others. The result becomes
    // a std::string now because the reader runs without the GIL.
    const std::string file = py::str(py::module_::import("os").attr("fspath")(path));
    qelsubd::io::Warnings warnings;
    qelsubd::io::LoadOptions options;
    options.format = formatNamed(format);
    options.gridCellOrder = gridCellOrder;
    options.recordBaseFaces = recordBaseFaces;
    options.hardBoundary = hardBoundary;
    options.hardUVBoundary = hardUVBoundary;
    options.linear = linear;
    // The reader writes through this pointer, so `warnings` has to outlive loadMesh.
    options.warnings = &warnings;
    auto handle = std::make_unique<MeshHandle>();
    {
        // A refusal of the library (creases that fit no edge) belongs in the error.
        MessageCapture capture;
        // The GIL is released inside the try block: unwinding takes it back before the handler
        // runs, and the handler needs it to raise Python errors. The capture sits outside, so its
        // text is still there to read.
        try {
            py::gil_scoped_release released;
            handle->mesh = qelsubd::io::loadMesh(file, options);
        } catch (const qelsubd::io::LoadError& e) {
            const std::string reason = capture.text();
            // The reader's message comes first and the library's reason, if any, follows after a
            // colon.
            const std::string message =
                reason.empty() ? e.what() : std::string(e.what()) + ": " + reason;
            // An access failure becomes OSError, every other kind ValueError.
            if (e.kind() != qelsubd::io::LoadError::Kind::Access) throw py::value_error(message);
            PyErr_SetString(PyExc_OSError, message.c_str());
            throw py::error_already_set();
        }
    }
    // Reached on success alone; after a refusal the exception is all the caller gets.
    logWarnings(warnings);
    // Comes last because it records facts about the loaded mesh: whether it has non-quads and
    // where its base vertices are.
    adoptMesh(*handle, logicalIdsOf(useLogicalIds, gridCellOrder));
    return handle;
}

}  // namespace

void bindLoad(py::module_& module) {
    // The argument order has to follow load()'s parameters; the neighbouring bools would swap
    // without a compile error.
    module.def("load", &load, py::arg("path"), py::arg("format") = py::none(),
               py::arg("grid_cell_order") = false, py::arg("record_base_faces") = false,
               py::arg("use_logical_ids") = py::none(), py::arg("hard_boundary") = false,
               py::arg("hard_uv_boundary") = true, py::arg("linear") = false,
               "A level-0 Mesh read from an OBJ, PLY or mesh text file (format 'obj', 'ply' or "
               "'text', else from the extension), as the qelsubd tool reads it: the OBJ tags "
               "crease, corner and hole become sharp edges, sharp vertices and holes, and the "
               "options are set. Logical ids as for Mesh(). Warnings (texture coordinates "
               "dropped, tags not taken) go to the logger 'qelsubd'. Raises OSError when the "
               "file cannot be read and ValueError on what the readers refuse, with the tool's "
               "message ('FILE:LINE: problem').");
}

}  // namespace qelsubd_python
