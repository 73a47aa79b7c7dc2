/*
 * Turns a sampled triangle mesh or a polygon control mesh into OBJ, PLY, glTF or mesh text in an
 * OutputFile. Triangles go through a TriangleStream: opened for a format, fed parts by add() and
 * closed by finish(), which for OBJ and PLY commits the file. Polygon meshes are written in one go
 * by writePolygonMesh, which commits itself. The OBJ and PLY writers append to the file's shared
 * buffer and let flushBufferIfLarge() empty it between records; the string they refer to stays the
 * same object throughout.
 */
#include "cli/output/MeshWriters.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <utility>
#include <vector>

#include "cli/common/UserError.h"
#include "cli/output/GltfWriter.h"
#include "cli/output/MeshTextStream.h"
#include "cli/output/OutputFile.h"
#include "cli/output/ScratchFile.h"

namespace qelsubd::cli {

namespace {

void appendNumber(std::string& out, float value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    out.append(text, result.ptr);
}

void appendNumber(std::string& out, int value) {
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
    // On a little-endian machine the first byte of the probe is 1 and the value's bytes go out as
    // they lie in memory; otherwise they are mirrored first. The int 258 is written as 2, 1, 0, 0
    // either way.
    const std::uint32_t probe = 1;
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    if (*reinterpret_cast<const unsigned char*>(&probe) != 1)
        for (size_t i = 0; i < sizeof(T) / 2; ++i) std::swap(bytes[i], bytes[sizeof(T) - 1 - i]);
    out.append(bytes, sizeof(T));
}

// A texture vertex per position vertex, unless the part has its own.
bool ownTexture(const TriangleMesh& part) { return part.hasUVs && !part.triangleUVs.empty(); }

void writeObjVertices(const TriangleMesh& part, OutputFile& file) {
    std::string& out = file.buffer();
    // Without a texture list of its own the part gets one vt per v, so both carry the same number
    // and the faces can reuse the vertex index for the texture.
    const bool inlineUVs = part.hasUVs && !ownTexture(part);
    for (int i = 0; i < part.vertexCount(); ++i) {
        appendLine(out, "v", &part.positions[3 * i], 3);
        if (inlineUVs) appendLine(out, "vt", &part.uvs[2 * i], 2);
        appendLine(out, "vn", &part.normals[3 * i], 3);
        file.flushBufferIfLarge();
    }
    if (!ownTexture(part)) return;
    // Here the number of uv pairs need not match the vertex count, so the loop runs on the list's
    // own size: 10 floats give 5 vt lines.
    for (std::size_t t = 0; 2 * t < part.uvs.size(); ++t) {
        appendLine(out, "vt", &part.uvs[2 * t], 2);
        file.flushBufferIfLarge();
    }
}

void writeObjTriangles(const TriangleMesh& part, OutputFile& file) {
    std::string& out = file.buffer();
    const std::vector<int>& uvs = ownTexture(part) ? part.triangleUVs : part.triangles;
    for (int t = 0; t < part.triangleCount(); ++t) {
        out += 'f';
        for (int k = 0; k < 3; ++k) {
            // OBJ counts from 1. Nothing else is added, so the indices of a later part must
            // already count from the first vertex of the whole file. Corners 0, 1, 2 give "f 1//1
            // 2//2 3//3" without texture coordinates and "f 1/1/1 2/2/2 3/3/3" with one per
            // vertex.
            const int index = part.triangles[3 * t + k] + 1;
            out += ' ';
            appendNumber(out, index);
            out += part.hasUVs ? "/" : "//";
            if (part.hasUVs) {
                appendNumber(out, uvs[3 * t + k] + 1);
                out += '/';
            }
            appendNumber(out, index);
        }
        out += '\n';
        file.flushBufferIfLarge();
    }
}

// Faces may follow each part's vertices: they use only vertices before them.
class ObjStream : public TriangleStream {
public:
    explicit ObjStream(OutputFile& file) : file_(file) {
        file_.buffer() += "# limit surface tessellation written by qelsubd\n";
    }
    void add(const TriangleMesh& part) override {
        writeObjVertices(part, file_);
        writeObjTriangles(part, file_);
    }
    void finish() override { file_.commit(); }

private:
    OutputFile& file_;
};

// The properties must keep the order and types that appendPlyVertices and plyTriangles write:
// binary rows have no separators, so one value more or less shifts all that follows. A vertex row
// is 52 bytes with texture coordinates and 44 without, so counts.hasUVs must agree with hasUVs of
// each part.
void appendPlyHeader(std::string& out, const TriangleCounts& counts, bool triangleFaces) {
    out +=
        "ply\nformat binary_little_endian 1.0\ncomment limit surface tessellation written by "
        "qelsubd\n";
    out += "element vertex " + std::to_string(counts.vertices) + "\n";
    for (const char* name : {"x", "y", "z", "nx", "ny", "nz"})
        out += std::string("property float ") + name + "\n";
    if (counts.hasUVs) out += "property float s\nproperty float t\n";
    out += "property float curvature_u\nproperty float curvature_v\n";
    // Importers take u and v for texture coordinates, and some trip over a
    // property named like an element: the sample's face and parameters get
    // names of their own.
    out += "property int face_index\nproperty float face_u\nproperty float face_v\n";
    out += "element face " + std::to_string(counts.triangles) + "\n";
    out += "property list uchar int vertex_indices\n";
    if (triangleFaces) out += "property int face_index\n";
    out += "end_header\n";
}

void appendPlyVertices(std::string& out, const TriangleMesh& part, OutputFile& file) {
    for (int i = 0; i < part.vertexCount(); ++i) {
        for (int k = 0; k < 3; ++k) appendBinary(out, part.positions[3 * i + k]);
        for (int k = 0; k < 3; ++k) appendBinary(out, part.normals[3 * i + k]);
        if (part.hasUVs)
            for (int k = 0; k < 2; ++k) appendBinary(out, part.uvs[2 * i + k]);
        for (int k = 0; k < 2; ++k) appendBinary(out, part.curvatures[2 * i + k]);
        appendBinary(out, part.sampleFaces[i]);
        appendBinary(out, part.sampleU[i]);
        appendBinary(out, part.sampleV[i]);
        file.flushBufferIfLarge();
    }
}

std::string plyTriangles(const TriangleMesh& part, bool triangleFaces) {
    std::string out;
    // A row is one count byte, three 4-byte indices and perhaps a 4-byte face: 1 + 12 + 4 = 17
    // bytes, or 13 without the face. The cast comes before the product so that a large count does
    // not overflow int.
    out.reserve(static_cast<size_t>(part.triangleCount()) * 17);
    for (int t = 0; t < part.triangleCount(); ++t) {
        out += static_cast<char>(3);
        for (int k = 0; k < 3; ++k) appendBinary(out, part.triangles[3 * t + k]);
        if (triangleFaces) appendBinary(out, part.triangleFaces[t]);
    }
    return out;
}

// PLY wants every vertex before the first face: the faces wait in a
// scratch file.
class PlyStream : public TriangleStream {
public:
    PlyStream(OutputFile& file, const TriangleCounts& counts, bool triangleFaces)
        : file_(file), counts_(counts), triangleFaces_(triangleFaces), faces_(file.path()) {
        appendPlyHeader(file_.buffer(), counts, triangleFaces);
    }
    void add(const TriangleMesh& part) override {
        appendPlyVertices(file_.buffer(), part, file_);
        faces_.append(plyTriangles(part, triangleFaces_));
        vertices_ += static_cast<size_t>(part.vertexCount());
        triangles_ += static_cast<size_t>(part.triangleCount());
    }
    void finish() override {
        // The header with the promised counts may have left the buffer long ago and cannot be
        // corrected, so a mismatch ends the write before the commit.
        if (vertices_ != counts_.vertices || triangles_ != counts_.triangles)
            throw UserError(file_.path() + ": the tessellation does not match its counts");
        // write() empties the buffer before it takes new data, so vertices still waiting there
        // come ahead of the first face.
        faces_.copyOut([&](const char* data, size_t size) { file_.write(data, size); });
        file_.commit();
    }

private:
    OutputFile& file_;
    TriangleCounts counts_;
    bool triangleFaces_;
    ScratchFile faces_;
    size_t vertices_ = 0;
    size_t triangles_ = 0;
};

void writeText(QelSubd& subd, OutputFile& file) {
    std::ostringstream text;
    // The library writes to a stream, so the whole text is held in memory before it goes to the
    // file. The commit is left to writePolygonMesh.
    if (!subd.write(text))
        throw UserError(file.path() + ": the library could not write the mesh text");
    file.write(text.str());
}

// Tags in the common convention: indices from 0, counts of ints/floats/strings.
void appendCreaseTags(const MeshCreases& c, OutputFile& file) {
    std::string& out = file.buffer();
    // edgeVertices holds pairs, edgeSharpness one value per pair. An edge from 4 to 7 with
    // sharpness 2.5 becomes "t crease 2/1/0 4 7 2.5", without the 1 that the f lines add to their
    // indices.
    for (int e = 0; e < c.numEdges(); ++e) {
        out += "t crease 2/1/0 ";
        appendNumber(out, c.edgeVertices[2 * e]);
        out += ' ';
        appendNumber(out, c.edgeVertices[2 * e + 1]);
        out += ' ';
        appendNumber(out, c.edgeSharpness[e]);
        out += '\n';
        file.flushBufferIfLarge();
    }
    for (int v = 0; v < c.numVertices(); ++v) {
        out += "t corner 1/1/0 ";
        appendNumber(out, c.vertices[v]);
        out += ' ';
        appendNumber(out, c.vertexSharpness[v]);
        out += '\n';
    }
    for (int f : c.holes) {
        out += "t hole 1/0/0 ";
        appendNumber(out, f);
        out += '\n';
        file.flushBufferIfLarge();
    }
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
            // The corners of all faces lie in one row, and faceOffsets[f] is where face f starts.
            // With offsets 0 and 4, corner 1 of face 1 is entry 5, in the vertex and texture
            // indices alike.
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
    appendCreaseTags(mesh.creases, file);
    // Only what differs from the defaults, which a file without the tags gets.
    if (mesh.boundary.hardCorners) file.buffer() += "t interpolateboundary 1/0/0 2\n";
    if (mesh.boundary.smoothUVCorners)
        file.buffer() += "t facevaryinginterpolateboundary 1/0/0 0\n";
}

// PLY keeps one texture coordinate per vertex, so a vertex used with
// several texture coordinates becomes several PLY vertices.
void writePolygonPly(const ControlMesh& mesh, OutputFile& file) {
    std::vector<std::pair<int, int>> plyVertices;
    std::map<std::pair<int, int>, int> plyIndex;
    std::vector<int> cornerVertex(static_cast<size_t>(mesh.numCorners()));
    for (int c = 0; c < mesh.numCorners(); ++c) {
        // Without texture coordinates the second half is 0 throughout, so the vertex alone is the
        // key. A vertex that no face uses gets no key and is left out of the file.
        const std::pair<int, int> key(mesh.faceVertexIndices[c],
                                      mesh.hasUVs() ? mesh.faceUVIndices[c] : 0);
        // emplace inserts only a new key, with the index its row is about to get, and otherwise
        // returns the index given before. Corners (5,2), (5,9), (5,2) get 0, 1, 0: vertex 5 is
        // written twice and the third corner shares the first row.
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
    // A uchar count reaches 255, so a single face with 256 corners moves the whole file to int
    // counts. The face loop below repeats this test and must stay in step with it.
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
        if (largestFace < 256)
            out += static_cast<char>(n);
        else
            appendBinary(out, n);
        for (int c = 0; c < n; ++c) appendBinary(out, cornerVertex[mesh.faceOffsets[f] + c]);
        file.flushBufferIfLarge();
    }
}

}  // namespace

// Only PLY uses the counts and only glTF the up axis; a format not tested for here goes to glTF.
// The OBJ and PLY streams keep a reference to the file, so it must outlive them.
std::unique_ptr<TriangleStream> openTriangleStream(OutputFile& file, MeshFormat format,
                                                   const TriangleCounts& counts,
                                                   const TriangleWriterOptions& options) {
    if (format == MeshFormat::Obj) return std::make_unique<ObjStream>(file);
    if (format == MeshFormat::Ply)
        return std::make_unique<PlyStream>(file, counts, options.plyTriangleFaces);
    if (format == MeshFormat::Text) return openMeshTextStream(file);
    return openGltfStream(file, format == MeshFormat::Glb, options.up);
}

void writeTriangleMesh(const TriangleMesh& mesh, OutputFile& file, MeshFormat format,
                       const TriangleWriterOptions& options) {
    // The mesh goes through as a single part, so counts taken from it satisfy the check in
    // PlyStream::finish().
    TriangleCounts counts;
    counts.vertices = static_cast<size_t>(mesh.vertexCount());
    counts.triangles = static_cast<size_t>(mesh.triangleCount());
    counts.hasUVs = mesh.hasUVs;
    std::unique_ptr<TriangleStream> stream = openTriangleStream(file, format, counts, options);
    stream->add(mesh);
    stream->finish();
}

void writePolygonMesh(const ControlMesh& mesh, QelSubd& subd, OutputFile& file, MeshFormat format) {
    if (format == MeshFormat::Obj)
        writePolygonObj(mesh, file);
    else if (format == MeshFormat::Ply) {
        // The warning goes to standard error because the mesh itself may be going to standard
        // output.
        if (!mesh.creases.empty())
            std::fprintf(stderr,
                         "qelsubd: warning: PLY has no place for creases or holes; %s gets the "
                         "mesh without them\n",
                         file.path().c_str());
        writePolygonPly(mesh, file);
    } else
        writeText(subd, file);
    file.commit();
}

}  // namespace qelsubd::cli
