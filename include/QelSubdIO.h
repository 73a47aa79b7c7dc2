// qelsubd file input: control meshes from OBJ, PLY and mesh text files.
//
// The public header of the library qelsubd_io (CMake target QelSubd::io),
// which sits beside the core library and links it; the core knows no file
// formats. These are the readers of the qelsubd tool: what the tool
// accepts, a host accepts, with the same messages.
//
// Errors are exceptions of type qelsubd::io::LoadError whose what() is one
// line, "FILE: message" or "FILE:LINE: message" (FILE as the caller named
// it), e.g. "car.obj:12: vertex index 40 out of range (39 defined so far)".
// Warnings (input that is read with a loss, such as texture coordinates
// that only some corners have, or a tag that is not taken) go to a list
// the caller passes, or, without one, to standard error as
// "qelsubd: warning: " and the message.
#ifndef QELSUBD_IO_H
#define QELSUBD_IO_H

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "QelSubd.h"

namespace qelsubd::io {

/// A file the readers refuse, or cannot open or read.
class LoadError : public std::runtime_error {
public:
    enum class Kind {
        Content,  // the bytes are no mesh the readers take
        Access,   // the file cannot be opened or read
    };
    explicit LoadError(const std::string& message, Kind kind = Kind::Content)
        : std::runtime_error(message), kind_(kind) {}
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

/// Sharpness and holes in the mesh's own indices (from 0).
struct MeshCreases {
    std::vector<int> edgeVertices;  // two per sharp edge
    std::vector<float> edgeSharpness;
    std::vector<int> vertices;
    std::vector<float> vertexSharpness;
    std::vector<int> holes;

    int numEdges() const { return static_cast<int>(edgeSharpness.size()); }
    int numVertices() const { return static_cast<int>(vertexSharpness.size()); }
    int numHoles() const { return static_cast<int>(holes.size()); }
    bool empty() const { return numEdges() + numVertices() + numHoles() == 0; }
};

/// The boundary rules an OBJ file asks for (t interpolateboundary, t
/// facevaryinginterpolateboundary); buildMesh applies them over its options.
/// A file that asks for no boundary rule at all has its boundary faces read
/// as holes.
struct BoundaryRules {
    bool hardCorners = false;      // edge-and-corner: setIs3dBndHard(true)
    bool smoothUVCorners = false;  // no texture corners kept: setIsUVBndHard(false)
};

/// A polygon control mesh as read from a file: the arrays QelSubd::build
/// takes, and the creases, holes and boundary rules to set on it.
struct ControlMesh {
    std::vector<float> positions;  // x y z per vertex
    std::vector<float> uvs;        // s t per texture coordinate
    std::vector<int> faceVertexCounts;
    std::vector<int> faceVertexIndices;
    std::vector<int> faceUVIndices;  // empty when the mesh has no texture coordinates
    std::vector<int> faceIds;        // one tag per face
    std::vector<int> faceOffsets;    // first corner of each face, see computeOffsets
    MeshCreases creases;
    BoundaryRules boundary;

    int numVertices() const { return static_cast<int>(positions.size() / 3); }
    int numUVs() const { return static_cast<int>(uvs.size() / 2); }
    int numFaces() const { return static_cast<int>(faceVertexCounts.size()); }
    int numCorners() const { return static_cast<int>(faceVertexIndices.size()); }
    bool hasUVs() const { return !faceUVIndices.empty(); }
    bool hasNonQuads() const;
    void computeOffsets();
};

enum class Format {
    Auto,  // from the file name's extension (any case): .obj, .ply, .qsd
    Obj,
    Ply,
    Text,  // the library's mesh text (QelSubd::write)
};

/// Where warnings go: appended here, or printed on standard error when null.
using Warnings = std::vector<std::string>;

/// Wavefront OBJ text: polygons of any size, v and vt (v/vt/vn corners,
/// relative indices), and the tags "t crease", "t corner" and "t hole" with
/// vertex and face indices from 0, and the boundary rules "t
/// interpolateboundary" (0 / none, 1 / edge-only, 2 / edge-and-corner) and
/// "t facevaryinginterpolateboundary" (0 / none, 1 / corners-only), each one
/// integer or word. Groups, materials and the like are skipped, other
/// statements refused; a tag of another name, or a rule the library cannot
/// follow, is ignored with one warning per file. Texture coordinates are kept only when every
/// corner has one. Creases come back sorted, each edge, vertex and hole once with its last
/// sharpness (0 dropped). `name` starts every message. Faces get the tag 0.
ControlMesh parseObj(const std::string& text, const std::string& name,
                     Warnings* warnings = nullptr);

/// PLY data, ASCII or binary little-endian: vertices need x, y, z; s and t
/// (or u and v, or texture_u and texture_v) become one texture coordinate
/// per vertex. Faces come from the list vertex_indices (or vertex_index)
/// and get the tag 0. Other elements and properties are skipped. Refuses
/// anything malformed or unsupported, a row count the rest of the data
/// cannot hold, and a value it keeps that is not finite or beyond a float.
ControlMesh parsePly(const std::string& data, const std::string& name);

/// Refuses meshes the library cannot be handed: no faces, faces with fewer
/// than 3 corners, indices outside the vertex or texture-coordinate range.
void checkMesh(const ControlMesh& mesh, const std::string& name);

/// Reads and checks the file at `path` (named by `path` in messages).
ControlMesh readMeshFile(const std::string& path, Format format = Format::Auto,
                         Warnings* warnings = nullptr);

/// How loadMesh builds the object: the build flags and the options of
/// QelSubd, at their library defaults.
struct LoadOptions {
    Format format = Format::Auto;
    bool gridCellOrder = false;
    bool recordBaseFaces = false;
    bool hardBoundary = false;   // setIs3dBndHard
    bool hardUVBoundary = true;  // setIsUVBndHard
    bool linear = false;         // setIsLinearInterpolation
    bool useLogicalIds = false;  // setUseLogicalIds
    Warnings* warnings = nullptr;
};

/// A library object for `mesh`, creases and holes set and the options of
/// `options` applied (its format and warnings are not read); the mesh's
/// boundary rules turn hard corners on and hard texture corners off. Without
/// texture coordinates the mesh gets one coordinate (0, 0) per vertex with
/// the vertex topology, which keeps the texture-coordinate side well formed.
/// Throws LoadError when the library refuses the mesh or its creases (its
/// reason has gone through the message channel).
std::unique_ptr<QelSubd> buildMesh(const ControlMesh& mesh, const LoadOptions& options = {});

/// readMeshFile, then buildMesh.
std::unique_ptr<QelSubd> loadMesh(const std::string& path, const LoadOptions& options = {});

/// The current mesh of a library object, in its internal face numbering,
/// with its creases, holes and corner options; texture coordinates only when
/// `withUVs`.
ControlMesh meshFromSubd(QelSubd& subd, bool withUVs);

}  // namespace qelsubd::io

#endif  // QELSUBD_IO_H
