// Mesh construction and text, its options, counts and arrays, and the calls
// that change it.
#include <algorithm>
#include <climits>
#include <sstream>
#include <string>

#include "Arrays.h"
#include "Bindings.h"
#include "CurrentMesh.h"
#include "MeshInput.h"
#include "Messages.h"

namespace qelsubd_python {

namespace {

// Bounds both the steps of one subdivide() call and the total depth.
constexpr int kMaxLevel = 15;  // the library numbers cells up to here

// data() of an empty vector may be null. This gives the address of one zero element instead, so
// build() gets a real address along with a count of 0. It must not be read as an array of any
// length.
template <typename T>
const T* pointerOf(const std::vector<T>& values) {
    static const T none{};
    return values.empty() ? &none : values.data();
}

}  // namespace

// An explicit value wins even over grid order; None turns logical ids on exactly when the cells
// are not in grid order.
bool logicalIdsOf(const py::object& useLogicalIds, bool gridCellOrder) {
    return useLogicalIds.is_none() ? !gridCellOrder : useLogicalIds.cast<bool>();
}

// Expects a mesh at level 0: the current vertices are stored as the base positions, which would be
// wrong once refinement has replaced them. Takes no lock, as the handle has not been given to
// Python yet.
void adoptMesh(MeshHandle& handle, bool useLogicalIds) {
    QelSubd& mesh = *handle.mesh;
    mesh.setUseLogicalIds(useLogicalIds);
    // Batch looks at this flag to decide whether it has to refine under the exclusive lock, so it
    // must describe the mesh as it now stands.
    handle.mayHaveNonQuads = hasNonQuads(mesh);
    handle.basePositions = currentArrays(mesh).positions;
}

namespace {

// An entry is an array, or an (array, kind) pair with kind "vertex" or
// "varying".
bool isVaryingEntry(const std::string& name, py::object& entry) {
    // Any tuple is taken for a pair. A tuple of rows such as ((1, 2), (3, 4)) is therefore refused
    // below, while the same rows in a list count as an array.
    if (!py::isinstance<py::tuple>(entry)) return false;
    const py::tuple pair = entry.cast<py::tuple>();
    // A wrong length or a second item that is no string leaves the kind empty, which the next test
    // turns into the error.
    const std::string kind =
        pair.size() == 2 && py::isinstance<py::str>(pair[1]) ? pair[1].cast<std::string>() : "";
    if (kind != "vertex" && kind != "varying")
        throw py::value_error("vertex_data['" + name +
                              "'] is not an array or an (array, \"vertex\" or \"varying\") pair");
    // Replaces the caller's object by the bare array, so that addVertexData goes on the same way
    // for both forms.
    entry = pair[0];
    return kind == "varying";
}

// Each array under its name; the library's refusal becomes the error.
void addVertexData(MeshHandle& handle, const py::object& vertexData) {
    // Runs at level 0, where each array needs one row per vertex of the mesh just built.
    const int vertices = handle.mesh->getNumVertices(false);
    for (const auto& item : vertexData.cast<py::dict>()) {
        const std::string name = item.first.cast<std::string>();
        // The dict iterator hands out a borrowed handle; an owning object is needed because
        // isVaryingEntry assigns to it.
        py::object entry = py::reinterpret_borrow<py::object>(item.second);
        const bool varying = isVaryingEntry(name, entry);
        // Converts to contiguous float32, copying if it must. On failure ensure() clears the
        // Python error and returns an empty handle, which the next line tests before it asks for a
        // shape.
        auto values = py::array_t<float, py::array::c_style | py::array::forcecast>::ensure(entry);
        if (!values || values.ndim() != 2 || values.shape(0) != vertices)
            throw py::value_error("vertex_data['" + name + "'] is not a (" +
                                  std::to_string(vertices) + ", width) array");
        // One capture per entry, so the text in the error belongs to this array and not to an
        // earlier one.
        MessageCapture capture;
        const int width = static_cast<int>(values.shape(1));
        const int id = varying ? handle.mesh->addVaryingData(width, values.data())
                               : handle.mesh->addVertexData(width, values.data());
        // The exception leaves the constructor, so arrays added before this one go away with the
        // unfinished handle.
        if (id < 0) throw py::value_error("vertex_data['" + name + "']: " + capture.text());
        // The library knows the array by id alone; the name is kept here for evaluate(data=...) to
        // look up.
        handle.dataIds.emplace_back(name, id);
    }
}

// Goes through pointerOf because the optional arrays may be empty, and all of them are for the
// empty mesh that readText starts from.
std::unique_ptr<MeshHandle> buildHandle(const MeshArrays& a, bool gridCellOrder,
                                        bool recordBaseFaces) {
    auto handle = std::make_unique<MeshHandle>();
    // build() returns a raw pointer, which the handle owns from here on.
    handle->mesh.reset(QelSubd::build(a.vertexCount(), pointerOf(a.positions), a.uvCount(),
                                      pointerOf(a.uvs), a.faceCount(), pointerOf(a.counts),
                                      pointerOf(a.vertexIndices), pointerOf(a.uvIndices),
                                      pointerOf(a.tags), gridCellOrder, recordBaseFaces));
    handle->mayHaveNonQuads = hasNonQuads(*handle->mesh);
    return handle;
}

// Builds an empty mesh, reads the text into it, names the vertex data, checks the arrays and then
// adopts the mesh. The handle is local until the return, so an error on the way discards it whole.
std::unique_ptr<MeshHandle> readText(const std::string& text, bool gridCellOrder,
                                     bool recordBaseFaces, bool useLogicalIds) {
    // An empty mesh of the full form carries the two build flags, which
    // read keeps.
    auto handle = buildHandle(MeshArrays{}, gridCellOrder, recordBaseFaces);
    std::istringstream in(text);
    if (!handle->mesh->read(in)) throw py::value_error("not a mesh text as write() writes it");
    // These arrays are listed by id, so the decimal id becomes the name that evaluate() accepts.
    for (int id : handle->mesh->getVertexDataIds())
        handle->dataIds.emplace_back(std::to_string(id), id);
    // Text that read() parses can still describe a bad mesh, so the arrays go through meshProblem
    // as well. This has to precede adoptMesh, which walks the same arrays.
    const std::string problem = meshProblem(currentArrays(*handle->mesh));
    if (!problem.empty()) throw py::value_error("mesh text: " + problem);
    // Also replaces the non-quad flag that buildHandle computed for the empty mesh.
    adoptMesh(*handle, useLogicalIds);
    return handle;
}

std::string writeText(MeshHandle& handle, bool idMaps) {
    Exclusive access(handle);
    std::ostringstream out;
    // Without the id maps the text is what read() takes: logical ids are set
    // aside for the call, which then neither refines nor adds the maps.
    QelSubd& mesh = access.mesh();
    // Remembered so that the caller's setting is back in place before a failed write throws.
    const bool logical = mesh.getUseLogicalIds();
    if (!idMaps) mesh.setUseLogicalIds(false);
    const bool good = mesh.write(out);
    mesh.setUseLogicalIds(logical);
    handle.mayHaveNonQuads = handle.mayHaveNonQuads && !access.mesh().getUseLogicalIds();
    if (!good) throw std::runtime_error("writing the mesh text failed");
    return out.str();
}

// Cells after `level` steps: a face of n corners becomes n quads, each of
// which becomes 4 per later step.
long long cellsAfter(QelSubd& mesh, int level) {
    // No step means no change, so non-quad faces still count as one each.
    if (level == 0) return currentFaceCount(mesh);
    const int faces = currentFaceCount(mesh);
    const int* counts = mesh.getFaceVertexCounts();
    long long cells = 0;
    // The first step turns corners into cells: a cube's 24 corners make 24 cells at level 1, and
    // the loop below makes that 96 at level 2.
    for (int f = 0; f < faces; ++f) cells += counts[f];
    // Stops once the count has passed INT_MAX. The result is then too small but still over the
    // caller's limit, and it cannot overflow the long long.
    for (int i = 1; i < level && cells <= INT_MAX; ++i) cells *= 4;
    return cells;
}

// Checks the request in full before refining, and afterwards detects a refusal by comparing face
// counts.
void subdivide(MeshHandle& handle, int level) {
    checkedInt(level, 0, kMaxLevel, "level");
    Exclusive access(handle);
    QelSubd& mesh = access.mesh();
    // Added to the stored level, so a mesh at level 14 takes one more step and a request for two
    // is refused.
    const int depth = mesh.getLevel() + level;
    if (depth > kMaxLevel)
        throw py::value_error("refining " + std::to_string(level) + " more steps reaches level " +
                              std::to_string(depth) + ", past " + std::to_string(kMaxLevel));
    // Every cell has four corners, so the corner total reaches the int limit before the cell count
    // does: 536870911 cells still pass and one more does not.
    if (cellsAfter(mesh, level) * 4 > INT_MAX)
        throw py::value_error("level " + std::to_string(level) +
                              " makes more corners than an int counts");
    const int faces = currentFaceCount(mesh);
    {
        // Other Python threads can run during the refinement, while `access` still keeps them off
        // this mesh.
        py::gil_scoped_release released;
        mesh.subdivide(level);
    }
    // A refusal changes nothing; a step always changes the face count.
    if (level > 0 && faces > 0 && currentFaceCount(mesh) == faces)
        throw py::value_error("the library refused to refine " + std::to_string(level) + " steps");
    // One step leaves nothing but quads. A call with level 0 changes nothing, so the flag keeps
    // its value.
    if (level > 0) handle.mayHaveNonQuads = false;
}

void setVertexPositions(MeshHandle& handle, const py::object& positions, long long first) {
    // Converted before the mesh is taken: this runs Python code, may raise, and needs nothing from
    // the mesh.
    const std::vector<float> points = toFloatPoints(positions, 3, "positions");
    Exclusive access(handle);
    QelSubd& mesh = access.mesh();
    // At level 1 with logical ids the indices are those of the base mesh.
    const bool base = takesBaseVertices(mesh);
    const long long vertices = mesh.getNumVertices(base);
    const long long count = static_cast<long long>(points.size() / 3);
    // `first` may equal the vertex count, which lets an empty array be written at the very end.
    checkedInt(first, 0, vertices, "first");
    // With 10 vertices, 3 positions from vertex 8 would end at 11 and are refused. The sum is a
    // long long, so it does not overflow.
    if (first + count > vertices)
        throw py::value_error(std::to_string(count) + " positions from vertex " +
                              std::to_string(first) + " run past the last vertex " +
                              std::to_string(vertices - 1));
    if (count == 0) return;
    // The narrowing casts hold because the checks above keep both numbers within the vertex count,
    // itself an int.
    mesh.setVertexPositions(points.data(), static_cast<int>(first), static_cast<int>(count));
    // The copy follows the base vertices while the current mesh is them.
    if (base || mesh.getLevel() == 0)
        std::copy(points.begin(), points.end(), handle.basePositions.begin() + 3 * first);
}

// Returns what set_vertex_positions would overwrite, by asking the same question it does.
py::array_t<float> basePositions(MeshHandle& handle) {
    Exclusive access(handle);
    QelSubd& mesh = access.mesh();
    // The current mesh holds refined vertices here, so the rows come from the copy that adoptMesh
    // made and setVertexPositions keeps up to date.
    if (takesBaseVertices(mesh))
        return toNumpy(handle.basePositions.data(), handle.basePositions.size(), 3);
    const MeshArrays a = currentArrays(mesh);
    return toNumpy(a.positions.data(), a.positions.size(), 3);
}

py::array_t<float> limitPositions(MeshHandle& handle) {
    Exclusive access(handle);
    QelSubd& mesh = access.mesh();
    // The first call may refine for logical ids, which changes the count.
    mesh.getLimitPosition(0);
    // The call above has done any refinement for logical ids, so later batches need not take the
    // exclusive lock for it.
    if (mesh.getUseLogicalIds()) handle.mayHaveNonQuads = false;
    // Read after that first call; an earlier count would size the array for the unrefined mesh.
    const int vertices = mesh.getNumVertices(false);
    py::array_t<float> out({static_cast<py::ssize_t>(vertices), py::ssize_t{3}});
    float* to = out.mutable_data();
    for (int i = 0; i < vertices; ++i) {
        const float* p = mesh.getLimitPosition(static_cast<unsigned>(i));
        // Tested before the copy below reads through the pointer.
        if (!p) throw std::runtime_error("no limit position for vertex " + std::to_string(i));
        for (int k = 0; k < 3; ++k) to[3 * i + k] = p[k];
    }
    return out;
}

// Makes one bool property from two small lambdas: the getter goes through reading(), the setter
// through Exclusive, so an option does not change under a running batch.
template <typename Get, typename Set>
void option(MeshClass& cls, const char* name, Get get, Set set, const char* doc) {
    cls.def_property(
        name, reading(get),
        [set](MeshHandle& handle, bool value) {
            Exclusive access(handle);
            set(access.mesh(), value);
        },
        doc);
}

void bindOptions(MeshClass& cls) {
    option(
        cls, "hard_boundary", [](QelSubd& m) { return m.is3dBndHard(); },
        [](QelSubd& m, bool v) { m.setIs3dBndHard(v); },
        "Boundary corner vertices keep their position, in refinement and evaluation; a "
        "change drops the evaluation caches. Default False.");
    option(
        cls, "hard_uv_boundary", [](QelSubd& m) { return m.isUVBndHard(); },
        [](QelSubd& m, bool v) { m.setIsUVBndHard(v); },
        "The same for texture coordinates. Read while refining. Default True.");
    option(
        cls, "linear", [](QelSubd& m) { return m.isLinearInterpolation(); },
        [](QelSubd& m, bool v) { m.setIsLinearInterpolation(v); },
        "Refinement keeps old points in place and puts edge points at midpoints. Default False.");
    option(
        cls, "use_logical_ids", [](QelSubd& m) { return m.getUseLogicalIds(); },
        [](QelSubd& m, bool v) { m.setUseLogicalIds(v); },
        "Face ids are logical faces: a base quad is one, a base face of k != 4 corners is k. "
        "Ignored while cage_face_evaluation is on.");
    // Affects the meaning of face ids and not the mesh: evaluationFaceCount reads this option to
    // say how many ids are accepted.
    option(
        cls, "cage_face_evaluation", [](QelSubd& m) { return m.getIsCageFaceEvaluation(); },
        [](QelSubd& m, bool v) { m.setIsCageFaceEvaluation(v); },
        "Face ids of evaluation are cage faces of a grid-ordered all-quad mesh. Turning it on "
        "turns use_logical_ids off.");
    cls.def_property(
        "level", reading([](QelSubd& m) { return m.getLevel(); }),
        [](MeshHandle& handle, int level) {
            // Checked before the mesh is taken, so a bad number raises at once.
            checkedInt(level, 0, kMaxLevel, "level");
            Exclusive access(handle);
            // Other calls trust the stored number: subdivide() adds its steps to it, and
            // evaluationFaceCount chooses between logical and plain ids by it.
            access.mesh().setLevel(level);
        },
        "The stored level. Setting it stores the number only; subdivide() refines.");
}

void bindCounts(MeshClass& cls) {
    cls.def_property_readonly("num_vertices",
                              reading([](QelSubd& m) { return m.getNumVertices(false); }),
                              "Vertices of the current mesh.");
    cls.def_property_readonly(
        "num_base_vertices", reading([](QelSubd& m) { return m.getNumVertices(true); }),
        "Vertices of the base mesh once refinement recorded it (cage vertices with "
        "cage_face_evaluation), else of the current mesh.");
    // Differs from num_evaluation_faces: a quad and a pentagon are 2 faces here but 1 + 5 = 6
    // logical ids. After the refinement for those ids there are 4 + 5 = 9 faces and still 6 ids.
    cls.def_property_readonly("num_faces", reading(currentFaceCount),
                              "Faces of the current mesh (cells after refinement).");
    cls.def_property_readonly("num_evaluation_faces", reading(evaluationFaceCount),
                              "Face ids that evaluate() takes: cage faces, logical faces or faces "
                              "of the current mesh, as the options say.");
    cls.def_property_readonly("num_uvs", reading([](QelSubd& m) { return m.getNumUVs(); }),
                              "Texture coordinates of the current mesh.");
    cls.def_property_readonly("num_face_vertices",
                              reading([](QelSubd& m) { return m.getNumFaceVertices(); }),
                              "Corners of all faces of the current mesh.");
}

void bindArrays(MeshClass& cls) {
    // One getter shared by two property names. The arrays are locals of the call, so Python has to
    // get its own copy of the positions.
    const auto current = reading([](QelSubd& m) {
        const MeshArrays a = currentArrays(m);
        return toNumpy(a.positions.data(), a.positions.size(), 3);
    });
    cls.def_property_readonly("current_positions", current,
                              "A (V, 3) float32 copy of the vertex positions of the current mesh: "
                              "after refinement, the automatic one for logical ids included, the "
                              "refined mesh's vertices.");
    cls.def_property_readonly("positions", current,
                              "The same as current_positions (kept for existing code).");
    cls.def_property_readonly(
        "base_positions", &basePositions,
        "A (V, 3) float32 copy of the rows set_vertex_positions takes: the caller's base "
        "vertices while logical ids are on at level 1 (after the automatic refinement), "
        "else the current mesh's vertices.");
    // Collects the pairs one by one, since getUV gives a pointer per texture vertex; a mesh
    // without any gives an array with no rows.
    cls.def_property_readonly("uvs", reading([](QelSubd& m) {
                                  std::vector<float> uvs;
                                  for (int i = 0; i < m.getNumUVs(); ++i) {
                                      const float* t = m.getUV(static_cast<unsigned>(i));
                                      uvs.insert(uvs.end(), t, t + 2);
                                  }
                                  return toNumpy(uvs.data(), uvs.size(), 2);
                              }),
                              "A (T, 2) float32 copy of the texture coordinates.");
    // The library returns a bare pointer, so the length has to come from currentFaceCount, which
    // does not follow the logical ids.
    cls.def_property_readonly("face_vertex_counts", reading([](QelSubd& m) {
                                  return toNumpy(m.getFaceVertexCounts(),
                                                 static_cast<std::size_t>(currentFaceCount(m)), 0);
                              }),
                              "Corner count of each face of the current mesh.");
    // currentVertexIndices switches logical ids off and on again while it reads, so even this
    // getter needs the mesh to itself.
    cls.def_property_readonly("face_vertex_indices", reading([](QelSubd& m) {
                                  const std::vector<int> indices = currentVertexIndices(m);
                                  return toNumpy(indices.data(), indices.size(), 0);
                              }),
                              "Corner vertex indices of the current mesh, face after face.");
    // There is one texture index per face corner, hence the corner count as length.
    cls.def_property_readonly("face_uv_indices", reading([](QelSubd& m) {
                                  return toNumpy(m.getFaceUVIndices(),
                                                 static_cast<std::size_t>(m.getNumFaceVertices()),
                                                 0);
                              }),
                              "Corner texture indices of the current mesh, face after face.");
    cls.def_property_readonly(
        "tags", reading([](QelSubd& m) {
            std::vector<int> tags;
            // Runs over the faces of the current mesh, so after refinement a base face's tag
            // appears once for each of its cells.
            for (int f = 0; f < currentFaceCount(m); ++f) tags.push_back(m.getFaceId(f));
            return toNumpy(tags.data(), tags.size(), 0);
        }),
        "The tag of each face of the current mesh, inherited from its base face.");
}

}  // namespace

void bindMesh(MeshClass& cls) {
    cls.def(py::init([](const py::object& positions, const py::object& faces, const py::object& uvs,
                        const py::object& uvFaces, const py::object& tags, bool gridCellOrder,
                        bool recordBaseFaces, const py::object& useLogicalIds,
                        const py::object& vertexData) {
                // readMesh turns the Python inputs into plain arrays, and build() sees those
                // alone.
                auto handle = buildHandle(readMesh(positions, faces, uvs, uvFaces, tags),
                                          gridCellOrder, recordBaseFaces);
                // Added while the mesh is still at level 0, so the rows match the caller's
                // vertices and later steps refine them along with the positions.
                if (!vertexData.is_none()) addVertexData(*handle, vertexData);
                adoptMesh(*handle, logicalIdsOf(useLogicalIds, gridCellOrder));
                // pybind11 takes the unique_ptr over as the object's holder; if something above
                // throws, the handle is freed and no Python object is made.
                return handle;
            }),
            py::arg("positions"), py::arg("faces"), py::arg("uvs") = py::none(),
            py::arg("uv_faces") = py::none(), py::arg("tags") = py::none(),
            py::arg("grid_cell_order") = false, py::arg("record_base_faces") = false,
            py::arg("use_logical_ids") = py::none(), py::arg("vertex_data") = py::none(),
            "A level-0 mesh from copies of the arrays. Logical ids are on unless "
            "use_logical_ids=False or grid_cell_order=True (which they do not take). "
            "vertex_data: a dict of name to a (V, width) float array (width 1 to 64), refined "
            "and evaluated as the positions are (evaluate(data=[names])), or to an (array, "
            "\"varying\") pair for data bilinear over each face and refined linearly. Raises "
            "ValueError on bad input.");
    // The argument is the text itself and not a path; files go through load().
    cls.def_static(
        "read",
        [](const std::string& text, bool gridCellOrder, bool recordBaseFaces,
           const py::object& useLogicalIds) {
            return readText(text, gridCellOrder, recordBaseFaces,
                            logicalIdsOf(useLogicalIds, gridCellOrder));
        },
        py::arg("text"), py::arg("grid_cell_order") = false, py::arg("record_base_faces") = false,
        py::arg("use_logical_ids") = py::none(),
        "A level-0 mesh from the text write() writes, logical ids as for Mesh(). Raises "
        "ValueError on bad text.");
    cls.def("write", &writeText, py::arg("id_maps") = false,
            "The current mesh as text; read() gets every float back bit for bit. With "
            "id_maps=True and logical ids on, the mesh is first refined for them and a readable "
            "dump of the id maps follows, which read() does not take.");
    bindOptions(cls);
    bindCounts(cls);
    bindArrays(cls);
    cls.def("subdivide", &subdivide, py::arg("level"),
            "Refines the current mesh `level` more steps, each face of n corners becoming n "
            "quads; the level becomes the depth reached (15 at most).");
    cls.def("set_vertex_positions", &setVertexPositions, py::arg("positions"), py::arg("first") = 0,
            "Overwrites the positions of vertices first .. first + len(positions) - 1. Nothing "
            "is re-refined, except in the level-1 logical case (base vertices).");
    cls.def("limit_positions", &limitPositions,
            "A (V, 3) float32 array of the limit position of every vertex of the current mesh.");
    // One Exclusive covers all three numbers, so they describe the same state of the mesh even
    // when another thread is refining it.
    cls.def("__repr__", [](MeshHandle& handle) {
        Exclusive access(handle);
        QelSubd& m = access.mesh();
        return "<qelsubd.Mesh: " + std::to_string(m.getNumVertices(false)) + " vertices, " +
               std::to_string(currentFaceCount(m)) + " faces, level " +
               std::to_string(m.getLevel()) + ">";
    });
}

}  // namespace qelsubd_python
