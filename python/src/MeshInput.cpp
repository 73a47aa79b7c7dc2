// Checking the constructor's arguments: shapes first, then every count and
// index against what it addresses.
#include "MeshInput.h"

#include <climits>
#include <cmath>
#include <sstream>

#include "Arrays.h"

namespace qelsubd_python {

namespace {

// Does not return, so code after a refused condition can rely on the condition being false.
[[noreturn]] void refuse(const std::string& message) { throw py::value_error(message); }

// Streams the parts in order into one message, so numbers and names need no conversion by the
// caller.
template <typename... Parts>
std::string text(const Parts&... parts) {
    std::ostringstream out;
    (out << ... << parts);
    return out.str();
}

// An index that is no int cannot address anything; negative ones are left
// for meshProblem to name with their list.
int indexValue(long long value, const char* name) {
    // Tested before narrowing: 3000000000 is refused here rather than cast to some other int,
    // while -1 passes and is reported later with its corner.
    if (value < INT_MIN || value > INT_MAX)
        refuse(text(name, ": index ", value, " is out of range"));
    return static_cast<int>(value);
}

// Reads the flat form, where counts [3, 4] split seven indices into a triangle and a quad. Counts
// of 0 to 2 pass here and are left to meshProblem.
FaceLists fromCountsAndIndices(const py::handle& countsValue, const py::handle& indicesValue,
                               const char* name) {
    FaceLists lists;
    const std::vector<long long> counts = toIntegers(countsValue, name);
    const std::vector<long long> indices = toIntegers(indicesValue, name);
    long long total = 0;
    for (std::size_t f = 0; f < counts.size(); ++f) {
        if (counts[f] < 0) refuse(text(name, ": face ", f, " has a negative count ", counts[f]));
        total += counts[f];
        if (total > INT_MAX) refuse(text(name, ": more corners than an int counts"));
        lists.counts.push_back(static_cast<int>(counts[f]));
    }
    // Without this match the faces would run past the end of the indices or leave some unused:
    // counts [3, 4] with six indices are refused.
    if (total != static_cast<long long>(indices.size()))
        refuse(text(name, ": the counts add up to ", total, " corners but ", indices.size(),
                    " indices are given"));
    for (long long index : indices) lists.indices.push_back(indexValue(index, name));
    return lists;
}

// Each row is a face, so all faces get the same corner count, the row width.
FaceLists fromRows(const py::array& rows, const char* name) {
    const char kind = rows.dtype().kind();
    // An empty array may have any dtype, since NumPy makes float arrays by default, as in
    // zeros((0, 4)).
    if (rows.size() != 0 && kind != 'i' && kind != 'u')
        refuse(text(name, " must hold integers, not dtype ", std::string(py::str(rows.dtype()))));
    const py::ssize_t faces = rows.shape(0);
    const py::ssize_t corners = rows.shape(1);
    if (faces * corners > INT_MAX) refuse(text(name, ": more corners than an int counts"));
    // reshape reads row by row whatever the memory layout, which keeps the corners of a face
    // together: [[0, 1, 2], [2, 1, 3]] becomes 0 1 2 2 1 3.
    const py::object flat = rows.attr("reshape")(-1);
    FaceLists lists;
    lists.counts.assign(static_cast<std::size_t>(faces), static_cast<int>(corners));
    for (long long index : toIntegers(flat, name)) lists.indices.push_back(indexValue(index, name));
    return lists;
}

// Takes faces of mixed sizes from any iterable, going through it once, so generators work too. An
// empty face is stored with count 0 and refused later by meshProblem.
FaceLists fromSequences(const py::handle& faces, const char* name) {
    FaceLists lists;
    std::size_t f = 0;
    for (py::handle face : faces) {
        // Strings and bytes are iterable as well, and bytes would even yield integers, so they are
        // ruled out by type.
        if (py::isinstance<py::str>(face) || py::isinstance<py::bytes>(face) ||
            !py::hasattr(face, "__iter__"))
            refuse(text(name, "[", f, "] is not a sequence of vertex indices"));
        long long corners = 0;
        for (py::handle corner : face) {
            // Accepts Python and NumPy integers and whatever else offers __index__, but not
            // floats, not even 1.0. The result is a new reference that has to be released below.
            PyObject* index = PyNumber_Index(corner.ptr());
            if (!index) {
                // Drops Python's own pending error, so that repr can run and the ValueError with
                // the face number is the one raised.
                PyErr_Clear();
                refuse(text(name, "[", f, "] holds ", std::string(py::repr(corner)),
                            ", not an integer"));
            }
            int overflow = 0;
            const long long value = PyLong_AsLongLongAndOverflow(index, &overflow);
            // Released before the overflow test, because refuse throws and would leak the
            // reference. On overflow the value is -1, so the flag has to be tested, not the
            // number.
            Py_DECREF(index);
            if (overflow) refuse(text(name, "[", f, "]: index is out of range"));
            lists.indices.push_back(indexValue(value, name));
            ++corners;
        }
        // Checked after each face; as a face has no more corners than the whole list, its count
        // then fits an int as well.
        if (lists.indices.size() > static_cast<std::size_t>(INT_MAX))
            refuse(text(name, ": more corners than an int counts"));
        lists.counts.push_back(static_cast<int>(corners));
        ++f;
    }
    return lists;
}

}  // namespace

// Picks the form by type, the most specific first, because a pair of arrays is also an iterable
// and would otherwise be read as two faces.
FaceLists readFaces(const py::handle& faces, const char* name) {
    if (faces.is_none()) refuse(text(name, " must be given"));
    if (py::isinstance<py::tuple>(faces) && py::len(faces) == 2) {
        const py::tuple pair = py::reinterpret_borrow<py::tuple>(faces);
        // Both entries must be arrays: a tuple of two lists is two faces, and so is a list holding
        // two arrays.
        if (py::isinstance<py::array>(pair[0]) && py::isinstance<py::array>(pair[1]))
            return fromCountsAndIndices(pair[0], pair[1], name);
    }
    if (py::isinstance<py::array>(faces)) {
        const py::array array = py::reinterpret_borrow<py::array>(faces);
        if (array.ndim() == 2) return fromRows(array, name);
        // A one-dimensional object array, as used for rows of unequal length, goes on to the
        // sequence path. A flat integer array is refused, since nothing says where its faces end.
        if (array.ndim() != 1 || array.dtype().kind() != 'O')
            refuse(text(name, " as an array must have shape (F, corners), got ", shapeText(array)));
    }
    if (py::isinstance<py::str>(faces) || py::isinstance<py::bytes>(faces) ||
        !py::hasattr(faces, "__iter__"))
        refuse(text(name,
                    " must be a list of index lists, a (F, corners) array or a (counts, "
                    "indices) pair of arrays"));
    return fromSequences(faces, name);
}

// Converts each argument and compares their sizes, then lets meshProblem check the assembled mesh
// as a whole.
MeshArrays readMesh(const py::handle& positions, const py::handle& faces, const py::handle& uvs,
                    const py::handle& uvFaces, const py::handle& tags) {
    MeshArrays mesh;
    mesh.positions = toFloatPoints(positions, 3, "positions");
    if (mesh.positions.size() / 3 > static_cast<std::size_t>(INT_MAX))
        refuse("positions: more vertices than an int counts");
    FaceLists corners = readFaces(faces, "faces");
    mesh.counts = std::move(corners.counts);
    mesh.vertexIndices = std::move(corners.indices);

    if (uvs.is_none() != uvFaces.is_none()) refuse("uvs and uv_faces must be given together");
    if (uvs.is_none()) {
        // Without texture input every corner points at one shared coordinate (0, 0), so a quad
        // gets indices 0 0 0 0 and the later checks need no special case.
        mesh.uvs = {0.0f, 0.0f};
        mesh.uvIndices.assign(mesh.vertexIndices.size(), 0);
    } else {
        mesh.uvs = toFloatPoints(uvs, 2, "uvs");
        if (mesh.uvs.size() / 2 > static_cast<std::size_t>(INT_MAX))
            refuse("uvs: more texture coordinates than an int counts");
        FaceLists uvCorners = readFaces(uvFaces, "uv_faces");
        if (uvCorners.counts.size() != mesh.counts.size())
            refuse(text("uv_faces has ", uvCorners.counts.size(), " faces but faces has ",
                        mesh.counts.size()));
        // The mesh keeps one list of counts for both index lists, so the faces must agree one by
        // one and not just in total. The sizes were compared first, so f is valid in both.
        for (std::size_t f = 0; f < mesh.counts.size(); ++f) {
            if (uvCorners.counts[f] != mesh.counts[f])
                refuse(text("uv_faces[", f, "] has ", uvCorners.counts[f], " corners but faces[", f,
                            "] has ", mesh.counts[f]));
        }
        mesh.uvIndices = std::move(uvCorners.indices);
    }

    if (tags.is_none()) {
        mesh.tags.assign(mesh.counts.size(), 0);
    } else {
        const std::vector<long long> values = toIntegers(tags, "tags");
        if (values.size() != mesh.counts.size())
            refuse(text("tags has ", values.size(), " entries but there are ", mesh.counts.size(),
                        " faces"));
        for (long long tag : values) mesh.tags.push_back(checkedInt(tag, INT_MIN, INT_MAX, "tag"));
    }

    const std::string problem = meshProblem(mesh);
    if (!problem.empty()) refuse(problem);
    return mesh;
}

// Returns the first problem as a message and leaves throwing to the caller, since readText puts
// its own prefix in front. The order matters: sizes and counts are settled before the indices are
// tested.
std::string meshProblem(const MeshArrays& mesh) {
    if (mesh.positions.size() % 3 || mesh.uvs.size() % 2) return "incomplete points";
    // i counts floats, so i / 3 names the vertex: float 7 belongs to vertex 2.
    for (std::size_t i = 0; i < mesh.positions.size(); ++i)
        if (!std::isfinite(mesh.positions[i])) return text("position ", i / 3, " is not finite");
    for (std::size_t i = 0; i < mesh.uvs.size(); ++i)
        if (!std::isfinite(mesh.uvs[i]))
            return text("texture coordinate ", i / 2, " is not finite");
    if (mesh.tags.size() != mesh.counts.size()) return "one tag per face is needed";
    long long total = 0;
    for (std::size_t f = 0; f < mesh.counts.size(); ++f) {
        if (mesh.counts[f] < 0) return text("face ", f, " has a negative count ", mesh.counts[f]);
        if (mesh.counts[f] < 3)
            return text("face ", f, " has ", mesh.counts[f], " corners; a face needs 3 or more");
        total += mesh.counts[f];
    }
    if (total > INT_MAX) return "more corners than an int counts";
    if (static_cast<std::size_t>(total) != mesh.vertexIndices.size() ||
        mesh.uvIndices.size() != mesh.vertexIndices.size())
        return "the corner lists do not match the counts";
    const int vertices = mesh.vertexCount();
    const int uvs = mesh.uvCount();
    // c is the corner's place in the flat list, not within its face. With no vertices at all, any
    // index is refused.
    for (std::size_t c = 0; c < mesh.vertexIndices.size(); ++c) {
        const int index = mesh.vertexIndices[c];
        if (index < 0 || index >= vertices)
            return text("faces: vertex index ", index, " at corner ", c, " is outside 0 .. ",
                        vertices - 1);
    }
    for (std::size_t c = 0; c < mesh.uvIndices.size(); ++c) {
        const int index = mesh.uvIndices[c];
        if (index < 0 || index >= uvs)
            return text("uv_faces: texture index ", index, " at corner ", c, " is outside 0 .. ",
                        uvs - 1);
    }
    // An empty message means the arrays passed.
    return "";
}

}  // namespace qelsubd_python
