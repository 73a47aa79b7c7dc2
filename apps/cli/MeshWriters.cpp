/*
 * Writes a triangle tessellation or a polygon control mesh to an OutputFile in the chosen format.
 * The OBJ and PLY writers append to the file's buffer and call flushBufferIfLarge as they go, so
 * the output need not be held whole in memory. Mesh text comes from the library's own writer
 * instead, and triangles are first turned into a library object for it. The two public functions
 * end with commit, so an exception on the way leaves nothing new under the target name.
 */
#include "cli/MeshWriters.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <map>
#include <sstream>
#include <utility>
#include <vector>

#include "cli/GltfWriter.h"
#include "cli/OutputFile.h"
#include "cli/UserError.h"

namespace qelsubd::cli {

namespace {

void appendNumber(std::string& out, float value) {
    char text[32];
    // Without a precision, to_chars gives the shortest text that reads back as the same float, and
    // it ignores the locale, so the decimal separator is a point everywhere. That text is far
    // shorter than 32 characters, so the call cannot run out of room.
    const auto result = std::to_chars(text, text + sizeof text, value);
    out.append(text, result.ptr);
}

void appendNumber(std::string& out, int value) {
    // The longest 32-bit value, -2147483648, takes 11 characters.
    char text[16];
    const auto result = std::to_chars(text, text + sizeof text, value);
    out.append(text, result.ptr);
}

void appendLine(std::string& out, const char* keyword, const float* values, int count) {
    out += keyword;
    for (int i = 0; i < count; ++i) {
        out += ' ';
        appendNumber(out, values[i]);
    }
    out += '\n';
}

// PLY data is little-endian; so is every machine this is built for, which
// the check below keeps honest.
template <typename T>
void appendBinary(std::string& out, T value) {
    static_assert(sizeof(float) == 4 && sizeof(int) == 4, "PLY needs 32-bit float and int");
    const std::uint32_t probe = 1;
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    // The integer 1 has its 1 in the first byte only on a little-endian machine. Elsewhere the
    // bytes are reversed: for four bytes, 0 changes place with 3 and 1 with 2.
    if (*reinterpret_cast<const unsigned char*>(&probe) != 1)
        for (size_t i = 0; i < sizeof(T) / 2; ++i) std::swap(bytes[i], bytes[sizeof(T) - 1 - i]);
    out.append(bytes, sizeof(T));
}

void writeTriangleObj(const TriangleMesh& mesh, OutputFile& file) {
    std::string& out = file.buffer();
    out += "# limit surface tessellation written by qelsubd\n";
    for (int i = 0; i < mesh.vertexCount(); ++i) {
        appendLine(out, "v", &mesh.positions[3 * i], 3);
        // OBJ numbers v, vt and vn separately. Writing one of each per vertex keeps the three
        // counts in step, which lets the faces below use a single index for all of them.
        if (mesh.hasUVs) appendLine(out, "vt", &mesh.uvs[2 * i], 2);
        appendLine(out, "vn", &mesh.normals[3 * i], 3);
        file.flushBufferIfLarge();
    }
    for (int t = 0; t < mesh.triangleCount(); ++t) {
        out += 'f';
        for (int k = 0; k < 3; ++k) {
            // OBJ counts from 1, so vertex 0 is written as "1/1/1" with texture coordinates and as
            // "1//1" without; the empty middle field marks the missing one.
            const int index = mesh.triangles[3 * t + k] + 1;
            out += ' ';
            appendNumber(out, index);
            out += mesh.hasUVs ? "/" : "//";
            if (mesh.hasUVs) {
                appendNumber(out, index);
                out += '/';
            }
            appendNumber(out, index);
        }
        out += '\n';
        file.flushBufferIfLarge();
    }
}

void writeTrianglePly(const TriangleMesh& mesh, OutputFile& file) {
    std::string& out = file.buffer();
    out +=
        "ply\nformat binary_little_endian 1.0\ncomment limit surface tessellation written by "
        "qelsubd\n";
    out += "element vertex " + std::to_string(mesh.vertexCount()) + "\n";
    for (const char* name : {"x", "y", "z", "nx", "ny", "nz"})
        out += std::string("property float ") + name + "\n";
    if (mesh.hasUVs) out += "property float s\nproperty float t\n";
    out += "property float curvature_u\nproperty float curvature_v\n";
    // Importers take u and v for texture coordinates, and some trip over a
    // property named like an element: the sample's face and parameters get
    // names of their own.
    out += "property int face_index\nproperty float face_u\nproperty float face_v\n";
    out += "element face " + std::to_string(mesh.triangleCount()) + "\n";
    out += "property list uchar int vertex_indices\nproperty int face_index\nend_header\n";
    // The binary data carries no names, so values must follow in the order and types the header
    // declares; a property added there needs its append here at the same place. By the header a
    // vertex takes 44 bytes, or 52 with texture coordinates.
    for (int i = 0; i < mesh.vertexCount(); ++i) {
        for (int k = 0; k < 3; ++k) appendBinary(out, mesh.positions[3 * i + k]);
        for (int k = 0; k < 3; ++k) appendBinary(out, mesh.normals[3 * i + k]);
        if (mesh.hasUVs)
            for (int k = 0; k < 2; ++k) appendBinary(out, mesh.uvs[2 * i + k]);
        for (int k = 0; k < 2; ++k) appendBinary(out, mesh.curvatures[2 * i + k]);
        appendBinary(out, mesh.sampleFaces[i]);
        appendBinary(out, mesh.sampleU[i]);
        appendBinary(out, mesh.sampleV[i]);
        file.flushBufferIfLarge();
    }
    for (int t = 0; t < mesh.triangleCount(); ++t) {
        // The corner count is one raw byte of value 3, as the uchar list type demands, not the
        // digit '3'. With three indices and the face number a triangle takes 17 bytes.
        out += static_cast<char>(3);
        for (int k = 0; k < 3; ++k) appendBinary(out, mesh.triangles[3 * t + k]);
        appendBinary(out, mesh.triangleFaces[t]);
        file.flushBufferIfLarge();
    }
}

void writeText(QelSubd& subd, OutputFile& file) {
    // The library writes to a stream, so the whole text is built in memory first, and a failure is
    // noticed before any of it goes to the file.
    std::ostringstream text;
    if (!subd.write(text))
        throw UserError(file.path() + ": the library could not write the mesh text");
    file.write(text.str());
}

// Wraps the tessellation as a control mesh whose faces all have three corners, with the face each
// triangle came from as its tag.
ControlMesh trianglesAsPolygons(const TriangleMesh& mesh) {
    ControlMesh polygons;
    polygons.positions = mesh.positions;
    polygons.faceVertexIndices = mesh.triangles;
    polygons.faceVertexCounts.assign(static_cast<size_t>(mesh.triangleCount()), 3);
    polygons.faceIds = mesh.triangleFaces;
    if (mesh.hasUVs) {
        polygons.uvs = mesh.uvs;
        // Texture coordinates are stored per vertex here, so the vertex indices serve as texture
        // indices too.
        polygons.faceUVIndices = mesh.triangles;
    }
    // Needs the face counts set above, since the offsets are derived from them.
    polygons.computeOffsets();
    return polygons;
}

void writePolygonObj(const ControlMesh& mesh, OutputFile& file) {
    std::string& out = file.buffer();
    out += "# written by qelsubd\n";
    for (int v = 0; v < mesh.numVertices(); ++v) appendLine(out, "v", &mesh.positions[3 * v], 3);
    if (mesh.hasUVs())
        for (int t = 0; t < mesh.numUVs(); ++t) appendLine(out, "vt", &mesh.uvs[2 * t], 2);
    file.flushBufferIfLarge();
    for (int f = 0; f < mesh.numFaces(); ++f) {
        out += 'f';
        for (int c = 0; c < mesh.faceVertexCounts[f]; ++c) {
            // Positions and texture coordinates have separate index lists, so the two numbers of a
            // corner may differ: vertex 2 with coordinate 6 is written as "3/7".
            const int corner = mesh.faceOffsets[f] + c;
            out += ' ';
            appendNumber(out, mesh.faceVertexIndices[corner] + 1);
            if (mesh.hasUVs()) {
                out += '/';
                appendNumber(out, mesh.faceUVIndices[corner] + 1);
            }
        }
        out += '\n';
        file.flushBufferIfLarge();
    }
}

// PLY keeps one texture coordinate per vertex, so a vertex used with
// several texture coordinates becomes several PLY vertices.
void writePolygonPly(const ControlMesh& mesh, OutputFile& file) {
    // Each distinct pair of vertex and texture coordinate, in order of first use; its place here
    // is its PLY index. Corners (5,0), (6,1), (5,2), (5,0) give the indices 0, 1, 2, 0, so vertex
    // 5 is written twice. A vertex that no face uses is not written.
    std::vector<std::pair<int, int>> plyVertices;
    std::map<std::pair<int, int>, int> plyIndex;
    std::vector<int> cornerVertex(static_cast<size_t>(mesh.numCorners()));
    for (int c = 0; c < mesh.numCorners(); ++c) {
        const std::pair<int, int> key(mesh.faceVertexIndices[c],
                                      mesh.hasUVs() ? mesh.faceUVIndices[c] : 0);
        // emplace leaves an existing entry alone, so the offered index counts only for a new pair,
        // which the push_back below then stores at exactly that place.
        const auto found = plyIndex.emplace(key, static_cast<int>(plyVertices.size()));
        if (found.second) plyVertices.push_back(key);
        cornerVertex[c] = found.first->second;
    }
    int largestFace = 0;
    for (int n : mesh.faceVertexCounts) largestFace = std::max(largestFace, n);
    std::string& out = file.buffer();
    out += "ply\nformat binary_little_endian 1.0\ncomment written by qelsubd\n";
    out += "element vertex " + std::to_string(plyVertices.size()) + "\n";
    out += "property float x\nproperty float y\nproperty float z\n";
    if (mesh.hasUVs()) out += "property float s\nproperty float t\n";
    out += "element face " + std::to_string(mesh.numFaces()) + "\n";
    // The list type holds for the whole file, so a single face with 256 or more corners turns
    // every count into an int.
    out += largestFace < 256 ? "property list uchar int vertex_indices\n"
                             : "property list int int vertex_indices\n";
    out += "end_header\n";
    for (const auto& [vertex, uv] : plyVertices) {
        for (int k = 0; k < 3; ++k) appendBinary(out, mesh.positions[3 * vertex + k]);
        if (mesh.hasUVs())
            for (int k = 0; k < 2; ++k) appendBinary(out, mesh.uvs[2 * uv + k]);
        file.flushBufferIfLarge();
    }
    for (int f = 0; f < mesh.numFaces(); ++f) {
        const int n = mesh.faceVertexCounts[f];
        // Must test the same condition as the header, or a reader would take the counts at the
        // wrong width.
        if (largestFace < 256)
            out += static_cast<char>(n);
        else
            appendBinary(out, n);
        for (int c = 0; c < n; ++c) appendBinary(out, cornerVertex[mesh.faceOffsets[f] + c]);
        file.flushBufferIfLarge();
    }
}

}  // namespace

void writeTriangleMesh(const TriangleMesh& mesh, OutputFile& file, MeshFormat format) {
    if (format == MeshFormat::Obj) {
        writeTriangleObj(mesh, file);
    } else if (format == MeshFormat::Ply) {
        writeTrianglePly(mesh, file);
    } else if (format == MeshFormat::Gltf || format == MeshFormat::Glb) {
        writeGltf(mesh, file, format == MeshFormat::Glb);
    } else {
        // The mesh text can only be written from a library object, so one is built from the
        // triangles just for this.
        std::unique_ptr<QelSubd> subd = buildSubd(trianglesAsPolygons(mesh), false);
        writeText(*subd, file);
    }
    file.commit();
}

// OBJ and PLY are written from `mesh`, mesh text from `subd`, so the caller has to pass two forms
// of the same mesh for the formats to agree.
void writePolygonMesh(const ControlMesh& mesh, QelSubd& subd, OutputFile& file, MeshFormat format) {
    if (format == MeshFormat::Obj)
        writePolygonObj(mesh, file);
    else if (format == MeshFormat::Ply)
        writePolygonPly(mesh, file);
    else
        writeText(subd, file);
    // Has to come last: until then the data sits in the temporary file, which the destructor
    // removes.
    file.commit();
}

}  // namespace qelsubd::cli
