// Creases, corners and holes: setters that the library checks and refuses
// with a message, which becomes the ValueError; getters of single values
// and of the whole lists.
#include <string>
#include <vector>

#include "Arrays.h"
#include "Bindings.h"
#include "CreaseInput.h"
#include "CurrentMesh.h"
#include "Messages.h"

namespace qelsubd_python {

namespace {

// A setter goes over the mesh's corners, so it runs without the GIL. Its
// refusal message is taken from this call alone, never left for the
// logger to report at some later call.
template <typename Set>
void change(MeshHandle& handle, const char* call, Set set) {
    // Stands outside the inner block so that its text can still be read once the mesh has been let
    // go.
    MessageCapture capture;
    bool done = false;
    {
        // The guards end in reverse order: the GIL is taken back first, then the access to the
        // mesh ends.
        Exclusive access(handle);
        py::gil_scoped_release released;
        // Runs without the GIL, so `set` may touch C++ data only. The setters below therefore turn
        // their Python arguments into vectors before they call change.
        done = set(access.mesh());
    }
    if (done) return;
    const std::string reason = capture.text();
    // Thrown after both guards have ended. The fallback names the library call when it refused
    // without giving a message.
    throw py::value_error(reason.empty() ? std::string("the library refused ") + call : reason);
}

// The 1LL keeps the arithmetic in 64 bits. A mesh without vertices gives the range 0 .. -1, so
// every id is refused.
int vertexId(QelSubd& mesh, long long vertex) {
    return checkedInt(vertex, 0, mesh.getNumVertices(false) - 1LL, "vertex");
}

// Counts the faces of the current mesh whatever the id options say, so logical and cage ids are
// not what this accepts.
int faceId(QelSubd& mesh, long long face) {
    return checkedInt(face, 0, currentFaceCount(mesh) - 1LL, "face");
}

// A query of one id, checked by `check` first.
template <typename Check, typename Read>
auto byId(Check check, Read read) {
    // Captures by value, because the returned function outlives byId's parameters. The id is
    // checked and used under one Exclusive, so it is read from the same mesh whose count admitted
    // it.
    return [check, read](MeshHandle& handle, long long id) {
        Exclusive access(handle);
        QelSubd& mesh = access.mesh();
        return read(mesh, check(mesh, id));
    };
}

// A list getter as (ids, sharpness), ids shaped `columns` to a row.
using SharpList = void (QelSubd::*)(std::vector<int>&, std::vector<float>&) const;
// `get` is a pointer to a member function, so one body serves both the edge and the vertex list.
auto withSharpness(SharpList get, std::size_t columns) {
    return reading([get, columns](QelSubd& m) {
        std::vector<int> ids;
        std::vector<float> sharpness;
        (m.*get)(ids, sharpness);
        // With `columns` 2, the 6 ids of three edges become shape (3, 2); with 0 they stay 1-D.
        // The sharpness is 1-D in both cases, one value per row of ids.
        return py::make_tuple(toNumpy(ids.data(), ids.size(), columns),
                              toNumpy(sharpness.data(), sharpness.size(), 0));
    });
}

// Each setter reads its arguments with the GIL held, then hands change a lambda. The lambdas
// capture local vectors by reference, which works because change calls them before it returns;
// they must not be stored.
void bindSetters(MeshClass& cls) {
    cls.def(
        "set_edge_sharpness",
        [](MeshHandle& handle, const py::object& edges, const py::object& sharpness) {
            const std::vector<int> pairs = readVertexPairs(edges, "edges");
            // The pairs are flat, so half their number is the number of edges: 3 edges come as 6
            // ints and need 3 sharpness values.
            const std::vector<float> values = readSharpness(sharpness, pairs.size() / 2, "edge");
            change(handle, "setEdgeSharpness", [&](QelSubd& mesh) {
                // The count is that of edges, not of ints in `pairs`; readSharpness has made
                // `values` exactly that long.
                return mesh.setEdgeSharpness(static_cast<int>(values.size()), pairs.data(),
                                             values.data());
            });
        },
        py::arg("edges"), py::arg("sharpness"),
        "Sharpness of the edges given as (K, 2) vertex pairs, either order: one number for "
        "all or one per edge; 0 is smooth, 10 or more infinitely sharp. All or nothing: "
        "raises ValueError with the library's reason.");
    cls.def(
        "set_vertex_sharpness",
        [](MeshHandle& handle, const py::object& vertices, const py::object& sharpness) {
            const std::vector<int> ids = readIndices(vertices, "vertices");
            const std::vector<float> values = readSharpness(sharpness, ids.size(), "vertex");
            // `ids` and `values` have equal length here, also when the caller gave a single number
            // for all vertices.
            change(handle, "setVertexSharpness", [&](QelSubd& mesh) {
                return mesh.setVertexSharpness(static_cast<int>(ids.size()), ids.data(),
                                               values.data());
            });
        },
        py::arg("vertices"), py::arg("sharpness"),
        "Sharpness of vertices (a vertex with sharpness is a corner), as set_edge_sharpness.");
    cls.def(
        "set_face_holes",
        [](MeshHandle& handle, const py::object& faces, bool hole) {
            const std::vector<int> ids = readIndices(faces, "faces");
            // One flag serves all the faces, so unlike the sharpness setters there is no second
            // array to match in length.
            change(handle, "setFaceHoles", [&](QelSubd& mesh) {
                return mesh.setFaceHoles(static_cast<int>(ids.size()), ids.data(), hole);
            });
        },
        py::arg("faces"), py::arg("hole") = true,
        "Makes faces of the current mesh holes (or whole again): they keep their place in "
        "the rules but do not evaluate. All or nothing, as set_edge_sharpness.");
}

void bindSingleGetters(MeshClass& cls) {
    cls.def(
        "edge_sharpness",
        [](MeshHandle& handle, long long vertex0, long long vertex1) {
            // Held over both checks and the lookup, so that the ids are judged against the mesh
            // they are then used on.
            Exclusive access(handle);
            QelSubd& mesh = access.mesh();
            // C++ leaves open which argument is evaluated first, so when both ids are out of range
            // the error may name either one.
            return mesh.getEdgeSharpness(vertexId(mesh, vertex0), vertexId(mesh, vertex1));
        },
        py::arg("vertex0"), py::arg("vertex1"),
        "Sharpness of the edge between two vertices; 0.0 also when they share no edge.");
    cls.def("vertex_sharpness",
            byId(vertexId, [](QelSubd& m, int v) { return m.getVertexSharpness(v); }),
            py::arg("vertex"), "Sharpness of a vertex of the current mesh.");
    cls.def("is_face_hole", byId(faceId, [](QelSubd& m, int f) { return m.isFaceHole(f); }),
            py::arg("face"), "True for a hole face of the current mesh.");
    cls.def("is_face_evaluable",
            byId(faceId,
                 [](QelSubd& m, int f) {
                     // The first call near creases builds what decides it.
                     py::gil_scoped_release released;
                     // Only this step runs without the GIL: byId has already checked the id, and a
                     // refusal there is raised with the GIL held.
                     return m.isFaceEvaluable(f);
                 }),
            py::arg("face"),
            "False for a hole, and for a face beside creases the evaluation does not take yet. "
            "A face of the current mesh, never a logical or cage id.");
}

// The array properties build new numpy arrays at each access. Writing into a returned array does
// not change the mesh, and a loop should fetch the property once.
void bindLists(MeshClass& cls) {
    cls.def_property_readonly("num_sharp_edges",
                              reading([](QelSubd& m) { return m.getNumSharpEdges(); }),
                              "Edges with sharpness.");
    cls.def_property_readonly("num_sharp_vertices",
                              reading([](QelSubd& m) { return m.getNumSharpVertices(); }),
                              "Vertices with sharpness.");
    cls.def_property_readonly(
        "num_hole_faces", reading([](QelSubd& m) { return m.getNumHoleFaces(); }), "Hole faces.");
    cls.def_property_readonly("sharp_edges", withSharpness(&QelSubd::getSharpEdges, 2),
                              "((K, 2) int32 vertex pairs, lower first, ascending; (K,) float32 "
                              "sharpness): the arguments set_edge_sharpness takes.");
    cls.def_property_readonly("sharp_vertices", withSharpness(&QelSubd::getSharpVertices, 0),
                              "((K,) int32 vertices, ascending; (K,) float32 sharpness).");
    // Holes carry no sharpness, so this returns a bare array instead of the pair withSharpness
    // makes.
    cls.def_property_readonly("hole_faces", reading([](QelSubd& m) {
                                  std::vector<int> faces;
                                  m.getHoleFaces(faces);
                                  return toNumpy(faces.data(), faces.size(), 0);
                              }),
                              "(H,) int32 hole faces, ascending.");
}

}  // namespace

void bindCreases(MeshClass& cls) {
    bindSetters(cls);
    bindSingleGetters(cls);
    bindLists(cls);
}

}  // namespace qelsubd_python
