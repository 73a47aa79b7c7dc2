// What the build cut and split to make a non-manifold mesh usable, as a
// small object of numpy arrays.
#include <string>
#include <vector>

#include "Arrays.h"
#include "Bindings.h"

namespace qelsubd_python {

namespace {

// A snapshot for Python: it holds no reference to the mesh, so later changes there do not alter
// it. The members are Python objects, so making, copying or destroying one needs the GIL.
struct Repairs {
    py::object cutEdges, splitVertices, splitUVs, repeatedCornerFaces, sharpCorners;
    int vertexCopies = 0;
    int uvCopies = 0;
    py::object cornerVertices, cornerUVs;
};

// With columns at 2 the flat list is read as rows: {0, 1, 4, 7} becomes two rows, (0, 1) and (4,
// 7).
py::array_t<int> ints(const std::vector<int>& values, std::size_t columns = 0) {
    return toNumpy(values.data(), values.size(), columns);
}

Repairs repairsOf(MeshHandle& handle) {
    QelSubd::Repairs r;
    {
        // The inner block gives up the lock before any numpy array is made, so batches are held
        // off only while the result is fetched into r, and no Python object is created under the
        // lock.
        Exclusive access(handle);
        r = access.mesh().getRepairs();
    }
    Repairs out;
    out.cutEdges = ints(r.cutEdges, 2);
    out.splitVertices = ints(r.splitVertices);
    out.splitUVs = ints(r.splitUVs);
    out.repeatedCornerFaces = ints(r.repeatedCornerFaces);
    out.sharpCorners = ints(r.sharpCorners);
    out.vertexCopies = r.vertexCopies;
    out.uvCopies = r.uvCopies;
    out.cornerVertices = ints(r.cornerVertices);
    out.cornerUVs = ints(r.cornerUVs);
    return out;
}

std::string describe(const Repairs& r) {
    // py::len counts the first dimension, so cut edges count as pairs: a (3, 2) array gives 3, not
    // 6.
    auto count = [](const py::object& array) { return std::to_string(py::len(array)); };
    return "<qelsubd.Repairs: " + count(r.cutEdges) + " cut edges, " + count(r.splitVertices) +
           " split vertices, " + count(r.splitUVs) + " split uvs, " + count(r.repeatedCornerFaces) +
           " faces with repeated corners>";
}

}  // namespace

void bindRepairs(py::module_& module, MeshClass& cls) {
    // There is no py::init, so Python code cannot construct one. Instances come from repairsOf,
    // which fills every member, and describe relies on that because py::len fails on a null
    // object. Registered before the property below, so that its generated signature can name the
    // Python type.
    py::class_<Repairs>(module, "Repairs",
                        "What the build did to make the stored level-0 mesh usable, in the "
                        "caller's indices; all empty for a manifold mesh.")
        .def_readonly("cut_edges", &Repairs::cutEdges,
                      "(K, 2) int32 vertex pairs, lower first, ascending: edges whose face "
                      "sides could not pair up, now infinitely sharp.")
        .def_readonly("split_vertices", &Repairs::splitVertices,
                      "Vertices whose faces formed several fans, ascending.")
        .def_readonly("split_uvs", &Repairs::splitUVs,
                      "Texture coordinates whose corners formed several fans, ascending.")
        .def_readonly("repeated_corner_faces", &Repairs::repeatedCornerFaces,
                      "Faces that name a vertex more than once, ascending.")
        .def_readonly("sharp_corners", &Repairs::sharpCorners,
                      "Non-manifold vertices made infinitely sharp corners, ascending: every "
                      "fan at one meets at its control point.")
        .def_readonly("vertex_copies", &Repairs::vertexCopies,
                      "Vertices the splits added, numbered after the caller's.")
        .def_readonly("uv_copies", &Repairs::uvCopies, "Texture coordinates the splits added.")
        .def_readonly("corner_vertices", &Repairs::cornerVertices,
                      "Corner vertex indices of the cut and split mesh, face after face; "
                      "empty when nothing was split, and after subdivide.")
        .def_readonly("corner_uvs", &Repairs::cornerUVs,
                      "Corner texture indices of the cut and split mesh; empty as "
                      "corner_vertices.")
        .def("__repr__", &describe);

    // Every read runs repairsOf again, taking the lock and building new arrays. Python code that
    // needs several fields should keep the object: it saves work, and the fields then all describe
    // the same state of the mesh.
    cls.def_property_readonly("repairs", &repairsOf,
                              "A Repairs: what the build cut and split in the stored mesh.");
}

}  // namespace qelsubd_python
