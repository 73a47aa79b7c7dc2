// Bounding boxes and the id mappings. The library trusts its ids, so each
// is checked here against the numbering it belongs to.
#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Arrays.h"
#include "Bindings.h"
#include "CurrentMesh.h"

namespace qelsubd_python {

namespace {

// Adds the Mesh methods that return boxes and those that translate between cage faces, cells, base
// faces and logical faces. Levels, tags and id lists are converted before Exclusive access is
// taken; an id whose range depends on the mesh is checked after, so that the check and the query
// see the same state. Where the logical refinement runs, it comes before the counts and records
// are read, because it can change them. Boxes start as NaN and single ids as -1, which tells an
// output the library left alone from a real answer.
constexpr int kMaxLevel = 15;

// Six outputs in the library's order, NaN until written: a box with
// nothing in it leaves them so and comes back as None.
struct Box {
    // Min and max alternate axis by axis: min x, max x, min y, max y, min z, max z. The calls
    // below pass the six addresses in this order.
    double v[6];
    Box() { std::fill(v, v + 6, std::numeric_limits<double>::quiet_NaN()); }
    py::object toPython() const {
        // One entry speaks for all six, because a box is written whole or not at all.
        if (std::isnan(v[0])) return py::none();
        py::array_t<double> out({2, 3});
        double* to = out.mutable_data();
        for (int k = 0; k < 3; ++k) {
            // Regroups the pairs into a row of minima and a row of maxima: v = {0, 1, 2, 3, 4, 5}
            // becomes [[0, 2, 4], [1, 3, 5]].
            to[k] = v[2 * k];
            to[3 + k] = v[2 * k + 1];
        }
        // The return type is py::object, not array_t, so the move hands over the reference instead
        // of adding one.
        return std::move(out);
    }
};

// Works back from the current mesh, taking 4^level cells for each cage face: 96 faces at level 2
// give 96 / 16 = 6. At level 0 the divisor is 1 and the current count is returned.
int cageFaceCount(QelSubd& mesh) {
    const int level = mesh.getLevel();
    long long cells = 1;
    for (int i = 0; i < level; ++i) cells *= 4;
    return static_cast<int>(currentFaceCount(mesh) / cells);
}

// How many ids the bounds take in the numbering `cageIds` and `logicalIds`
// choose, after the logical refinement they may run.
int boundsIdCount(MeshHandle& handle, bool cageIds, bool logicalIds) {
    // The order of the tests matters: cage ids win when both flags are set and cage evaluation
    // applies. A flag whose mesh setting is off has no effect, and the id is then counted among
    // the current faces.
    QelSubd& mesh = *handle.mesh;
    if (cageIds && mesh.getIsCageFaceEvaluation() && mesh.getLevel() > 0)
        return mesh.getNumFaces(true);
    if (logicalIds && mesh.getUseLogicalIds()) {
        // The level is read only after this call, since the refinement may have changed it.
        // Callers must therefore take this count before they check an id, and hold access
        // throughout.
        refineForLogicalIds(handle);
        if (mesh.getLevel() == 1) return mesh.getNumFaces(false);
    }
    return currentFaceCount(mesh);
}

// Accepts 0 up to but not including count, so a count of 6 allows 0 .. 5 and a count of 0 refuses
// every id. The comparison is made in long long, before narrowing, so that a huge Python integer
// cannot wrap into a valid id.
int checkedId(long long id, long long count, const char* name) {
    if (id < 0 || id >= count)
        throw py::value_error(std::string(name) + " " + std::to_string(id) + " is outside 0 .. " +
                              std::to_string(count - 1));
    return static_cast<int>(id);
}

// The cap keeps the cell numbering in an int: 4^15 is 1073741824, while 4^16 no longer fits.
int checkedLevel(long long level) { return checkedInt(level, 0, kMaxLevel, "level"); }
// For ids with no count at hand to check against, such as a cell at a level other than the current
// one. It only rules out negative values and those an int cannot hold.
int nonNegative(long long id, const char* name) { return checkedInt(id, 0, INT_MAX, name); }

// Refuses NaN as well as both infinities, and returns x so that the check can stand inside an
// argument list.
double finite(double x, const char* name) {
    if (!std::isfinite(x)) throw py::value_error(std::string(name) + " must be finite");
    return x;
}

py::array_t<int> intArray(const std::vector<int>& values) {
    return toNumpy(values.data(), values.size(), 0);
}

// Both branches must have one type, hence the explicit py::object around the integer.
py::object idOrNone(int id) { return id < 0 ? py::none() : py::object(py::int_(id)); }

void bindBounds(MeshClass& cls) {
    cls.def(
        "bounds",
        [](MeshHandle& handle) {
            Exclusive access(handle);
            Box b;
            access.mesh().getBoundingBox(&b.v[0], &b.v[1], &b.v[2], &b.v[3], &b.v[4], &b.v[5]);
            return b.toPython();
        },
        "[[min x, y, z], [max x, y, z]] of all vertices of the current mesh, or None when "
        "there are none.");
    cls.def(
        "face_bounds",
        [](MeshHandle& handle, long long face, bool cageIds, bool logicalIds) {
            Exclusive access(handle);
            // The count is computed with the same two flags the query gets; with different flags
            // the id would be checked against another numbering.
            const int id = checkedId(face, boundsIdCount(handle, cageIds, logicalIds), "face");
            Box b;
            access.mesh().getFaceBounds(id, &b.v[0], &b.v[1], &b.v[2], &b.v[3], &b.v[4], &b.v[5],
                                        cageIds, logicalIds);
            return b.toPython();
        },
        py::arg("face"), py::arg("cage_ids") = false, py::arg("logical_ids") = false,
        "Box of the control points the limit patch of `face` depends on.");
    cls.def(
        "faces_bounds",
        [](MeshHandle& handle, const py::object& faces, bool cageIds, bool logicalIds) {
            // Converted before access is taken, so that reading the caller's Python objects does
            // not happen while the mesh is held.
            const std::vector<long long> ids = toIntegers(faces, "faces");
            Exclusive access(handle);
            const int count = boundsIdCount(handle, cageIds, logicalIds);
            std::vector<int> checked;
            // The whole list is checked before the library sees any of it, so one bad id fails the
            // call. An empty list passes and leaves the box unset.
            for (long long id : ids) checked.push_back(checkedId(id, count, "face"));
            Box b;
            access.mesh().getFacesBounds(checked, &b.v[0], &b.v[1], &b.v[2], &b.v[3], &b.v[4],
                                         &b.v[5], cageIds, logicalIds);
            return b.toPython();
        },
        py::arg("faces"), py::arg("cage_ids") = false, py::arg("logical_ids") = false,
        "Union of the face_bounds boxes of `faces`; None for no faces.");
    cls.def(
        "tag_bounds",
        [](MeshHandle& handle, long long tag) {
            // A tag is a label, not an index, so negative values are allowed and only the int
            // range is enforced.
            const int id = checkedInt(tag, INT_MIN, INT_MAX, "tag");
            Exclusive access(handle);
            Box b;
            access.mesh().getFaceIdBounds(id, &b.v[0], &b.v[1], &b.v[2], &b.v[3], &b.v[4], &b.v[5]);
            return b.toPython();
        },
        py::arg("tag"), "Box of the faces tagged `tag` (and their seam neighbours), or None.");
}

void bindCellMappings(MeshClass& cls) {
    cls.def(
        "face_to_cell",
        [](MeshHandle& handle, long long face, double u, double v) -> py::object {
            Exclusive access(handle);
            QelSubd& mesh = access.mesh();
            const int id = checkedId(face, cageFaceCount(mesh), "cage face");
            int cell = -1;
            double cu = 0, cv = 0;
            // The parameters are checked while the arguments are evaluated, so a bad one throws
            // before the library is called.
            mesh.faceToCellParam(id, finite(u, "u"), finite(v, "v"), &cell, &cu, &cv);
            // A cell still at -1 means the library found none; cu and cv then hold nothing of use.
            if (cell < 0) return py::none();
            return py::make_tuple(cell, cu, cv);
        },
        py::arg("face"), py::arg("u"), py::arg("v"),
        "Cage face and (u, v) to (cell, u, v) at the current level, grid order assumed.");
    cls.def(
        "cell_to_face",
        [](MeshHandle& handle, long long level, long long cell, double u, double v) -> py::object {
            const int l = checkedLevel(level);
            const int c = nonNegative(cell, "cell");
            Exclusive access(handle);
            int face = -1;
            double fu = 0, fv = 0;
            access.mesh().cellToFaceParam(l, c, u, v, &face, &fu, &fv);
            return py::make_tuple(face, fu, fv);
        },
        py::arg("level"), py::arg("cell"), py::arg("u"), py::arg("v"),
        "Cell at `level` and (u, v) to (cage face, u, v), grid order assumed.");
    cls.def(
        "cell_base_face",
        [](MeshHandle& handle, long long level, long long cell) {
            const int l = checkedLevel(level);
            const int c = nonNegative(cell, "cell");
            Exclusive access(handle);
            int base = -1;
            access.mesh().getCellBaseFace(l, c, &base);
            return idOrNone(base);
        },
        py::arg("level"), py::arg("cell"),
        "Base face of a cell at `level`, or None when the base-mesh records do not hold it.");
    cls.def(
        "cell_to_logical_face",
        [](MeshHandle& handle, long long level, long long cell, double u, double v) -> py::object {
            const int l = checkedLevel(level);
            const int c = nonNegative(cell, "cell");
            Exclusive access(handle);
            int face = -1;
            double fu = 0, fv = 0;
            access.mesh().cellToLogicalFaceParam(l, c, u, v, &face, &fu, &fv);
            if (face < 0) return py::none();
            return py::make_tuple(face, fu, fv);
        },
        py::arg("level"), py::arg("cell"), py::arg("u"), py::arg("v"),
        "Cell at `level` and (u, v) to (logical face, u, v), or None without base-mesh "
        "records or in grid order.");
    cls.def(
        "cells_of_face",
        [](MeshHandle& handle, long long face) {
            Exclusive access(handle);
            QelSubd& mesh = access.mesh();
            std::vector<int> cells;
            mesh.getCellsOfFace(checkedId(face, cageFaceCount(mesh), "cage face"), cells, true);
            return intArray(cells);
        },
        py::arg("face"), "Cells of a cage face at the current level.");
    cls.def(
        "face_of_cell",
        [](MeshHandle& handle, long long cell) {
            Exclusive access(handle);
            QelSubd& mesh = access.mesh();
            // Cells are numbered by the current mesh, so the bound is its face count and not
            // cageFaceCount, which is 4^level times smaller.
            return idOrNone(mesh.getFaceOfCell(checkedId(cell, currentFaceCount(mesh), "cell")));
        },
        py::arg("cell"), "Cage face of a cell at the current level.");
}

void bindLogicalMappings(MeshClass& cls) {
    cls.def(
        "sub_faces",
        [](MeshHandle& handle, long long level, long long baseFace) {
            const int l = checkedLevel(level);
            const int b = nonNegative(baseFace, "base_face");
            Exclusive access(handle);
            // Must come before the query, which reads the records this refinement may create.
            refineForLogicalIds(handle);
            int* cells = nullptr;
            int count = 0;
            access.mesh().getSubFaces(l, b, &cells, &count);
            // The array from getSubFaces belongs to this caller and must be released with
            // delete[]. It is copied and freed before any numpy array is made, so a Python error
            // there cannot leak it. A null pointer with count 0 gives an empty list.
            const std::vector<int> list(cells, cells + count);
            delete[] cells;
            return intArray(list);
        },
        py::arg("level"), py::arg("base_face"),
        "Cells at `level` of a base face; empty when there is no such range.");
    cls.def(
        "cell_ranges",
        [](MeshHandle& handle, long long level, const py::object& logicalFaces) {
            const int l = checkedLevel(level);
            std::vector<int> ids;
            for (long long id : toIntegers(logicalFaces, "logical_faces"))
                ids.push_back(nonNegative(id, "logical face"));
            Exclusive access(handle);
            refineForLogicalIds(handle);
            // Both outputs need one entry per id before the call. They start at zero, which is
            // what an id without a range reports.
            std::vector<int> first(ids.size()), counts(ids.size());
            // With no ids the query is skipped and two empty arrays are returned.
            if (!ids.empty()) access.mesh().getCellRanges(l, ids, first, counts);
            return py::make_tuple(intArray(first), intArray(counts));
        },
        py::arg("level"), py::arg("logical_faces"),
        "(first cells, cell counts) at `level` of each logical face listed; 0 and 0 for an id "
        "the records do not hold.");
    cls.def(
        "logical_faces",
        [](MeshHandle& handle, long long baseFace) {
            const int b = nonNegative(baseFace, "base_face");
            Exclusive access(handle);
            refineForLogicalIds(handle);
            std::vector<int> faces;
            access.mesh().getLogicalFaces(b, faces, true);
            return intArray(faces);
        },
        py::arg("base_face"), "Logical faces of a base face.");
    cls.def(
        "base_face_of_logical_face",
        [](MeshHandle& handle, long long logicalFace) {
            const int id = nonNegative(logicalFace, "logical_face");
            Exclusive access(handle);
            refineForLogicalIds(handle);
            return idOrNone(access.mesh().getBaseFaceOfLogicalFace(id));
        },
        py::arg("logical_face"), "Base face of a logical face, or None when the records lack it.");
    cls.def(
        "face_vertices",
        [](MeshHandle& handle, long long face) {
            Exclusive access(handle);
            QelSubd& mesh = access.mesh();
            refineForLogicalIds(handle);
            // Logical faces above level 0 are quads; the counts stay those of
            // the current mesh.
            const bool logical = mesh.getUseLogicalIds() && mesh.getLevel() >= 1;
            // An id the records lack falls back to the current face.
            const int count = logical ? std::min(mesh.getNumFaces(false), currentFaceCount(mesh))
                                      : currentFaceCount(mesh);
            // Taking the smaller count keeps the id valid in both numberings: with 30 logical and
            // 24 current faces only 0 .. 23 pass, so the fallback to a current face stays in
            // range.
            const int id = checkedId(face, count, "face");
            // The count table describes the current mesh, so it is consulted only when the id is a
            // current face.
            const int corners = logical ? 4 : mesh.getFaceVertexCounts()[id];
            const int* indices = mesh.getFaceVertexIndices(id);
            // The array is built before access is released, while the mesh that supplied the
            // pointer is still held.
            return toNumpy(indices, static_cast<std::size_t>(corners), 0);
        },
        py::arg("face"),
        "Corner vertex indices of a face; with logical ids above level 0, of a logical face.");
}

}  // namespace

void bindQueries(MeshClass& cls) {
    bindBounds(cls);
    bindCellMappings(cls);
    bindLogicalMappings(cls);
}

}  // namespace qelsubd_python
