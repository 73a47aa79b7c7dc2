// The glTF writer as it was before it streamed: the whole mesh through
// tinygltf. The streamed one must write the same bytes.
#include "support/GltfReference.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <ostream>
#include <streambuf>
#include <vector>

#include "cli/common/UserError.h"
#include "cli/output/OutputFile.h"

namespace qelsubd::test {

using cli::OutputFile;
using cli::TriangleMesh;
using cli::UserError;

namespace {

// Room for the JSON chunk below the 32-bit file length.
constexpr std::size_t kMaxBinaryBytes = 0xffffffffu - (64u << 20);

// Sends what tinygltf streams straight to the output file, so that the
// whole file is never held twice.
class FileStreamBuffer : public std::streambuf {
public:
    explicit FileStreamBuffer(OutputFile& file) : file_(file) {}

protected:
    // The buffer never sets up a put area, so a single character arrives here at once and nothing
    // waits to be flushed. An eof argument carries no character and is answered with success.
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        const char byte = traits_type::to_char_type(c);
        file_.write(&byte, 1);
        return c;
    }
    // Blocks skip the character path and go out in one write; returning the full size tells the
    // stream that nothing was left over.
    std::streamsize xsputn(const char* data, std::streamsize size) override {
        file_.write(data, static_cast<std::size_t>(size));
        return size;
    }

private:
    // Held by reference, so the file has to outlive this buffer.
    OutputFile& file_;
};

// Unit normals everywhere: where the sampler found none, the area-weighted
// normals of the vertex's triangles; (0, 0, 1) where even those vanish.
std::vector<float> unitNormals(const TriangleMesh& mesh) {
    std::vector<float> normals = mesh.normals;
    std::vector<double> fallback;
    // Exactly zero in all three components marks a missing normal. The test reads the local copy,
    // which the first loop leaves unchanged, so there it still reflects what the sampler gave.
    auto undefined = [&](int v) {
        return normals[3 * v] == 0 && normals[3 * v + 1] == 0 && normals[3 * v + 2] == 0;
    };
    for (int t = 0; t < mesh.triangleCount(); ++t) {
        const int* corner = &mesh.triangles[3 * t];
        // One missing corner is enough to keep the triangle, so a vertex without a normal collects
        // from every triangle around it. Sums gathered for the other corners are ignored later.
        if (!undefined(corner[0]) && !undefined(corner[1]) && !undefined(corner[2])) continue;
        // Allocated at the first triangle that needs it, so a mesh with complete normals pays for
        // no second array.
        if (fallback.empty()) fallback.assign(normals.size(), 0.0);
        const float* a = &mesh.positions[3 * corner[0]];
        const float* b = &mesh.positions[3 * corner[1]];
        const float* c = &mesh.positions[3 * corner[2]];
        const double e[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const double f[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        // The cross product is left unnormalised: its length is twice the triangle's area, which
        // gives the weighting. Legs of 2 and 1 at a right angle give length 2 for area 1.
        const double n[3] = {e[1] * f[2] - e[2] * f[1], e[2] * f[0] - e[0] * f[2],
                             e[0] * f[1] - e[1] * f[0]};
        for (int k = 0; k < 3; ++k)
            for (int j = 0; j < 3; ++j) fallback[3 * corner[k] + j] += n[j];
    }
    if (fallback.empty()) return normals;
    for (int v = 0; v < mesh.vertexCount(); ++v) {
        if (!undefined(v)) continue;
        const double* n = &fallback[3 * v];
        // A sum of (0, 0, 4) has length 4 and becomes (0, 0, 1). Length 0, from degenerate or
        // cancelling triangles, would divide by zero and takes the fixed normal instead.
        const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        for (int k = 0; k < 3; ++k)
            normals[3 * v + k] = length > 0 ? float(n[k] / length) : (k == 2 ? 1.0f : 0.0f);
    }
    return normals;
}

// Appends `values` to the buffer as one view and one accessor of it.
int addAccessor(tinygltf::Model& model, const void* values, std::size_t bytes, std::size_t count,
                int componentType, int type, int target) {
    std::vector<unsigned char>& data = model.buffers[0].data;
    tinygltf::BufferView view;
    view.buffer = 0;
    // Taken before the insert, so it is where these values will start: with 10 vertices the
    // positions fill 120 bytes and the normals begin at 120. Every value stored is 4 bytes wide,
    // so offsets stay multiples of 4, as glTF's alignment rule needs.
    view.byteOffset = data.size();
    view.byteLength = bytes;
    view.target = target;
    const unsigned char* begin = static_cast<const unsigned char*>(values);
    data.insert(data.end(), begin, begin + bytes);
    model.bufferViews.push_back(view);

    tinygltf::Accessor accessor;
    accessor.bufferView = static_cast<int>(model.bufferViews.size()) - 1;
    accessor.byteOffset = 0;
    accessor.componentType = componentType;
    accessor.count = count;
    accessor.type = type;
    model.accessors.push_back(accessor);
    return static_cast<int>(model.accessors.size()) - 1;
}

// The order of the addAccessor calls fixes both the byte layout and the accessor numbers:
// positions, normals, optional UVs, curvatures, then indices. Changing it changes the output bytes
// that the streamed writer is compared with.
tinygltf::Model buildModel(const TriangleMesh& mesh) {
    tinygltf::Model model;
    model.asset.version = "2.0";
    model.asset.generator = "qelsubd";
    model.buffers.resize(1);
    const std::size_t vertices = static_cast<std::size_t>(mesh.vertexCount());
    const std::size_t corners = mesh.triangles.size();
    // Per vertex 3 floats of position, 3 of normal and 1 of curvature, plus 2 of UV when present.
    // For 4 vertices and 2 triangles without UVs that is 4 * 7 * 4 + 6 * 4 = 136 bytes. Reserving
    // it avoids regrowth, which would briefly hold the data twice.
    std::size_t bytes = vertices * (mesh.hasUVs ? 9 : 7) * sizeof(float) + corners * 4;
    model.buffers[0].data.reserve(bytes);

    tinygltf::Primitive primitive;
    primitive.mode = TINYGLTF_MODE_TRIANGLES;
    const int position = addAccessor(
        model, mesh.positions.data(), mesh.positions.size() * sizeof(float), vertices,
        TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, TINYGLTF_TARGET_ARRAY_BUFFER);
    // Viewers frame the scene by the positions' box, which glTF requires.
    std::vector<double>& low = model.accessors[position].minValues;
    // Both references point into the accessors vector, so they must not be used after the next
    // addAccessor call, whose push_back may move the elements.
    std::vector<double>& high = model.accessors[position].maxValues;
    // Starting from an inverted box lets the first vertex set both ends; i % 3 picks the axis.
    low.assign(3, std::numeric_limits<double>::infinity());
    high.assign(3, -std::numeric_limits<double>::infinity());
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
        low[i % 3] = std::min(low[i % 3], double(mesh.positions[i]));
        high[i % 3] = std::max(high[i % 3], double(mesh.positions[i]));
    }
    primitive.attributes["POSITION"] = position;

    const std::vector<float> normals = unitNormals(mesh);
    primitive.attributes["NORMAL"] = addAccessor(
        model, normals.data(), normals.size() * sizeof(float), vertices,
        TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, TINYGLTF_TARGET_ARRAY_BUFFER);
    if (mesh.hasUVs) {
        std::vector<float> uvs(mesh.uvs);
        // Odd entries are the v coordinates. glTF puts the texture origin at the top, so v is
        // flipped: 0.25 becomes 0.75.
        for (std::size_t i = 1; i < uvs.size(); i += 2) uvs[i] = 1.0f - uvs[i];
        primitive.attributes["TEXCOORD_0"] = addAccessor(
            model, uvs.data(), uvs.size() * sizeof(float), vertices, TINYGLTF_COMPONENT_TYPE_FLOAT,
            TINYGLTF_TYPE_VEC2, TINYGLTF_TARGET_ARRAY_BUFFER);
    }
    std::vector<float> curvatures(vertices);
    for (std::size_t v = 0; v < vertices; ++v) {
        // Each vertex has two curvatures, and their mean is exported: 2 and 4 give 3. A NaN or
        // infinite mean becomes 0, since glTF allows neither in accessor data.
        const float mean = 0.5f * (mesh.curvatures[2 * v] + mesh.curvatures[2 * v + 1]);
        curvatures[v] = std::isnan(mean) || std::isinf(mean) ? 0.0f : mean;
    }
    primitive.attributes["_CURVATURE"] = addAccessor(
        model, curvatures.data(), curvatures.size() * sizeof(float), vertices,
        TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_SCALAR, TINYGLTF_TARGET_ARRAY_BUFFER);
    // The machine's ints go out as they are: little-endian, as glTF wants,
    // on every machine this is built for.
    static_assert(sizeof(int) == 4 && sizeof(float) == 4, "glTF needs 32-bit ints and floats");
    primitive.indices = addAccessor(model, mesh.triangles.data(), corners * sizeof(int), corners,
                                    TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_TYPE_SCALAR,
                                    TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);

    tinygltf::Material material;
    material.name = "limit surface";
    // Without this, viewers may cull the triangles seen from behind.
    material.doubleSided = true;
    model.materials.push_back(material);
    primitive.material = 0;
    tinygltf::Mesh gltfMesh;
    gltfMesh.name = "limit surface";
    // push_back copies, so the primitive needs its attributes, indices and material before this
    // point. The same goes for the mesh, node and scene, which refer to each other by index 0
    // because each list has one entry.
    gltfMesh.primitives.push_back(primitive);
    model.meshes.push_back(gltfMesh);
    tinygltf::Node node;
    node.mesh = 0;
    model.nodes.push_back(node);
    tinygltf::Scene scene;
    scene.nodes.push_back(0);
    model.scenes.push_back(scene);
    model.defaultScene = 0;
    return model;
}

}  // namespace

void writeWholeGltf(const TriangleMesh& mesh, OutputFile& file, bool binary) {
    if (mesh.triangleCount() == 0) throw UserError(file.path() + ": no triangles to write");
    const tinygltf::Model model = buildModel(mesh);
    // Binary glTF keeps its lengths in 32 bits.
    if (binary && model.buffers[0].data.size() > kMaxBinaryBytes)
        throw UserError(file.path() + ": too large for binary glTF (4 GiB); write .gltf instead");
    // Declared before the stream that uses it, so it is destroyed after it.
    FileStreamBuffer buffer(file);
    std::ostream out(&buffer);
    tinygltf::TinyGLTF writer;
    if (!writer.WriteGltfSceneToStream(&model, out, /*prettyPrint=*/!binary, binary) || !out)
        throw UserError(file.path() + ": the glTF writer failed");
}

}  // namespace qelsubd::test
