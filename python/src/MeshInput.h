// The arguments of the Mesh constructor, checked and made into the arrays
// that QelSubd::build takes. build trusts its arrays, so nothing reaches it
// unchecked.
#ifndef QELSUBD_PYTHON_MESH_INPUT_H
#define QELSUBD_PYTHON_MESH_INPUT_H

#include <pybind11/pybind11.h>

#include <string>
#include <vector>

namespace qelsubd_python {

/// A whole mesh as the full build form takes it.
struct MeshArrays {
    std::vector<float> positions;  // 3 per vertex
    std::vector<float> uvs;        // 2 per texture coordinate
    std::vector<int> counts;
    std::vector<int> vertexIndices;
    std::vector<int> uvIndices;
    std::vector<int> tags;

    int vertexCount() const { return static_cast<int>(positions.size() / 3); }
    int uvCount() const { return static_cast<int>(uvs.size() / 2); }
    int faceCount() const { return static_cast<int>(counts.size()); }
};

/// Faces as corner counts and the corners of all faces in order.
struct FaceLists {
    std::vector<int> counts;
    std::vector<int> indices;
};

/// Reads `faces` as a (counts, indices) tuple of two numpy arrays, a 2-D
/// integer array (one row per face) or a sequence of index sequences.
/// Checks the shape only: counts against the indices, not the indices.
FaceLists readFaces(const pybind11::handle& faces, const char* name);

/// Everything the constructor was given; texture coordinates default to
/// the single (0, 0) and tags to 0, as the short build form makes them.
MeshArrays readMesh(const pybind11::handle& positions, const pybind11::handle& faces,
                    const pybind11::handle& uvs, const pybind11::handle& uvFaces,
                    const pybind11::handle& tags);

/// Why the arrays cannot make a mesh, or empty when they can: each count
/// is 3 or more, each index addresses its list, the corner total fits an
/// int. Also checks meshes read from text.
std::string meshProblem(const MeshArrays& mesh);

}  // namespace qelsubd_python

#endif
