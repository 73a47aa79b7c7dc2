/*
 * Writes a tessellation that arrives in parts as one glTF file. add appends a part's attributes to
 * scratch streams and updates the counts, the bounds and the table of vertices without a normal.
 * finish patches those normals, builds the JSON from the totals and then writes it with the
 * streams, as a binary chunk behind it or as Base64 inside it. The streams have to wait because
 * the JSON states sizes known only at the end. Triangle indices count vertices across all parts,
 * so parts must come in order, with finish last.
 */
#include "cli/output/GltfWriter.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "cli/common/UserError.h"
#include "cli/output/ScratchFile.h"

namespace qelsubd::cli {

namespace {

// Room for the JSON chunk below the 32-bit file length.
constexpr std::uint64_t kMaxBinaryBytes = 0xffffffffu - (64u << 20);

constexpr int kFloat = 5126, kUnsignedInt = 5125;
constexpr int kArrayBuffer = 34962, kElementArrayBuffer = 34963;
constexpr int kTriangles = 4;
const char kDataUri[] = "data:application/octet-stream;base64,";

// The machine's ints and floats go out as they are: little-endian, as glTF
// wants, on every machine this is built for.
static_assert(sizeof(int) == 4 && sizeof(float) == 4, "glTF needs 32-bit ints and floats");

// Low byte first, whatever the machine's own order: 2 goes out as 02 00 00 00.
void appendWord(std::string& out, std::uint32_t word) {
    for (int k = 0; k < 4; ++k) out += static_cast<char>((word >> (8 * k)) & 0xff);
}

// Base64 of a byte stream that arrives in pieces of any size.
class Base64 {
public:
    explicit Base64(OutputFile& file) : file_(file) {}
    void add(const char* data, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) {
            // held_ and count_ survive between calls, so a group of three bytes may span two
            // pieces and no padding appears in mid-stream.
            held_[count_++] = static_cast<unsigned char>(data[i]);
            if (count_ == 3) emit(4);
        }
        file_.flushBufferIfLarge();
    }
    // Encodes the bytes left over, to be called once after the last add. One byte gives two
    // characters and two '='; two bytes give three characters and one '='.
    void finish() {
        if (count_ == 0) return;
        const int kept = count_ + 1;
        // Unused slots may still hold bytes of the group before, whose bits would get into the
        // last character.
        for (int k = count_; k < 3; ++k) held_[k] = 0;
        emit(kept);
        file_.buffer().append(static_cast<std::size_t>(4 - kept), '=');
    }

private:
    void emit(int characters) {
        static const char kAlphabet[] =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        // 24 bits with the first byte on top, cut into sextets from the left: "Man" is 0x4d616e,
        // which gives 19, 22, 5, 46 and so "TWFu".
        const std::uint32_t bits = (held_[0] << 16) | (held_[1] << 8) | held_[2];
        for (int k = 0; k < characters; ++k)
            file_.buffer() += kAlphabet[(bits >> (18 - 6 * k)) & 63];
        count_ = 0;
    }

    OutputFile& file_;
    std::uint32_t held_[3] = {};
    int count_ = 0;
};

class GltfStream : public TriangleStream {
public:
    GltfStream(OutputFile& file, bool binary, UpAxis up)
        : file_(file),
          binary_(binary),
          up_(up),
          positions_(file.path()),
          normals_(file.path()),
          uvs_(file.path()),
          curvatures_(file.path()),
          indices_(file.path()) {
        // Inverted bounds, so that the first vertex replaces both.
        low_.fill(std::numeric_limits<double>::infinity());
        high_.fill(-std::numeric_limits<double>::infinity());
    }

    void add(const TriangleMesh& part) override {
        hasUVs_ = part.hasUVs;
        std::vector<float> turnedPositions, turnedNormals;
        const std::vector<float>& positions = turned(part.positions, turnedPositions);
        const std::vector<float>& normals = turned(part.normals, turnedNormals);
        // The number of this part's first vertex in the whole mesh. vertices_ must not move until
        // the part has been handled.
        const std::size_t first = vertices_;
        // Entered before addFallbacks runs, so that the part's own triangles already count towards
        // these vertices.
        for (int v = 0; v < part.vertexCount(); ++v)
            if (isZero(&normals[3 * v])) missing_.emplace(first + v, Sum{});
        addFallbacks(part.triangles, positions, first);
        positions_.append(positions.data(), positions.size() * sizeof(float));
        normals_.append(normals.data(), normals.size() * sizeof(float));
        if (hasUVs_) {
            // Copied because the part is const. The odd entries are the t values.
            std::vector<float> uvs(part.uvs);
            for (std::size_t i = 1; i < uvs.size(); i += 2) uvs[i] = 1.0f - uvs[i];
            uvs_.append(uvs.data(), uvs.size() * sizeof(float));
        }
        const std::vector<float> curvatures = meanCurvatures(part);
        curvatures_.append(curvatures.data(), curvatures.size() * sizeof(float));
        // The indices already count from the start of the mesh and go out unshifted.
        indices_.append(part.triangles.data(), part.triangles.size() * sizeof(int));
        for (std::size_t i = 0; i < positions.size(); ++i) {
            low_[i % 3] = std::min(low_[i % 3], double(positions[i]));
            high_[i % 3] = std::max(high_[i % 3], double(positions[i]));
        }
        vertices_ += static_cast<std::size_t>(part.vertexCount());
        corners_ += part.triangles.size();
        // Known to be too large before the rest is sampled.
        checkBinarySize();
    }

    void finish() override {
        if (corners_ == 0) throw UserError(file_.path() + ": no triangles to write");
        checkBinarySize();
        const std::uint64_t bytes = bufferBytes();
        // Has to come before the streams are copied out. It overwrites normals in place, so the
        // byte count taken above still holds.
        writeFallbacks();
        // -1 gives compact JSON, 2 an indented text.
        const std::string json = document(bytes).dump(binary_ ? -1 : 2);
        if (binary_)
            writeBinary(json, bytes);
        else
            writeText(json);
        // Reached only after everything is written; an exception on the way skips it.
        file_.commit();
    }

private:
    using Sum = std::array<double, 3>;

    std::uint64_t bufferBytes() const {
        return positions_.size() + normals_.size() + uvs_.size() + curvatures_.size() +
               indices_.size();
    }

    // `values` as glTF's axes have them: the part's own, or turned into
    // `storage`.
    const std::vector<float>& turned(const std::vector<float>& values,
                                     std::vector<float>& storage) const {
        if (up_ == UpAxis::Y) return values;
        storage = values;
        turnToYUp(up_, storage.data(), storage.size() / 3);
        return storage;
    }

    static std::vector<float> meanCurvatures(const TriangleMesh& part) {
        std::vector<float> mean(static_cast<std::size_t>(part.vertexCount()));
        for (std::size_t v = 0; v < mean.size(); ++v) {
            const float h = 0.5f * (part.curvatures[2 * v] + part.curvatures[2 * v + 1]);
            // Catches infinities and an overflowing sum as well as NaN. Curvatures 2 and 4 give 3.
            mean[v] = std::isfinite(h) ? h : 0.0f;
        }
        return mean;
    }

    // Binary glTF keeps its lengths in 32 bits.
    void checkBinarySize() const {
        if (binary_ && bufferBytes() > kMaxBinaryBytes)
            throw UserError(file_.path() +
                            ": too large for binary glTF (4 GiB); write .gltf instead");
    }

    // An exact test: a normal counts as missing only when all three components are zero.
    static bool isZero(const float* n) { return n[0] == 0 && n[1] == 0 && n[2] == 0; }

    // Area-weighted normals of the triangles around each vertex the sampler
    // left without one. A triangle may use vertices of earlier parts, whose
    // positions are read back.
    void addFallbacks(const std::vector<int>& triangles, const std::vector<float>& positions,
                      std::size_t first) {
        if (missing_.empty()) return;
        for (std::size_t t = 0; 3 * t < triangles.size(); ++t) {
            const int* corner = &triangles[3 * t];
            Sum* sums[3];
            bool any = false;
            for (int k = 0; k < 3; ++k) {
                const auto found = missing_.find(static_cast<std::size_t>(corner[k]));
                // Null marks a corner that has its normal. A triangle with three nulls is skipped
                // before any position is fetched.
                sums[k] = found == missing_.end() ? nullptr : &found->second;
                any = any || sums[k];
            }
            if (!any) continue;
            float p[3][3];
            for (int k = 0; k < 3; ++k) {
                const std::size_t v = static_cast<std::size_t>(corner[k]);
                // Numbers below first belong to earlier parts and lie at 12 bytes per vertex in
                // the scratch file. With first = 100, vertex 103 comes from positions[9] and
                // vertex 7 from byte 84. Both sources hold turned positions, so the normals come
                // out in glTF's axes.
                if (v >= first)
                    std::memcpy(p[k], &positions[3 * (v - first)], sizeof p[k]);
                else
                    positions_.readAt(12 * std::uint64_t(v), p[k], sizeof p[k]);
            }
            const float *a = p[0], *b = p[1], *c = p[2];
            const double e[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
            const double f[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
            // The cross product is twice the triangle's area long, so adding it unscaled does the
            // weighting. Corners (0,0,0), (2,0,0), (0,1,0) give (0,0,2) for an area of 1, and a
            // triangle without area adds nothing.
            const double n[3] = {e[1] * f[2] - e[2] * f[1], e[2] * f[0] - e[0] * f[2],
                                 e[0] * f[1] - e[1] * f[0]};
            for (int k = 0; k < 3; ++k)
                if (sums[k])
                    for (int j = 0; j < 3; ++j) (*sums[k])[j] += n[j];
        }
    }

    // Waits for the last part, since a later triangle may still add to the sum of an earlier
    // vertex.
    void writeFallbacks() {
        for (const auto& [v, n] : missing_) {
            const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            float normal[3];
            // Testing the length also avoids dividing by zero for a vertex that no triangle uses.
            for (int k = 0; k < 3; ++k)
                normal[k] = length > 0 ? float(n[k] / length) : (k == 2 ? 1.0f : 0.0f);
            normals_.writeAt(12 * std::uint64_t(v), normal, sizeof normal);
        }
    }

    nlohmann::json document(std::uint64_t bytes) const {
        using nlohmann::json;
        json accessors = json::array(), views = json::array();
        std::uint64_t offset = 0;
        // Adds a view and its accessor and returns the accessor's index. offset runs along the
        // buffer, so these calls must follow the order of copyBuffer. Ten vertices without texture
        // coordinates put positions at 0, normals at 120, curvatures at 240 and indices at 280.
        auto add = [&](const ScratchFile& data, std::size_t count, int componentType,
                       const char* type, int target) {
            json view = {{"buffer", 0}, {"byteLength", data.size()}, {"target", target}};
            if (offset > 0) view["byteOffset"] = offset;
            offset += data.size();
            views.push_back(view);
            accessors.push_back({{"bufferView", views.size() - 1},
                                 {"componentType", componentType},
                                 {"count", count},
                                 {"type", type}});
            return accessors.size() - 1;
        };
        json attributes;
        // Must be added first: the bounds below go to accessors[0].
        attributes["POSITION"] = add(positions_, vertices_, kFloat, "VEC3", kArrayBuffer);
        // Viewers frame the scene by the positions' box, which glTF requires.
        accessors[0]["min"] = low_;
        accessors[0]["max"] = high_;
        attributes["NORMAL"] = add(normals_, vertices_, kFloat, "VEC3", kArrayBuffer);
        // Without texture coordinates the stream is empty, so leaving out its view does not shift
        // the offsets that follow.
        if (hasUVs_) attributes["TEXCOORD_0"] = add(uvs_, vertices_, kFloat, "VEC2", kArrayBuffer);
        attributes["_CURVATURE"] = add(curvatures_, vertices_, kFloat, "SCALAR", kArrayBuffer);
        const std::size_t indices =
            add(indices_, corners_, kUnsignedInt, "SCALAR", kElementArrayBuffer);
        json buffer = {{"byteLength", bytes}};
        // Just the prefix; writeText inserts the data behind it. A binary file's buffer has no
        // uri, which in glTF refers it to the BIN chunk.
        if (!binary_) buffer["uri"] = kDataUri;
        // Double-sided: a surface open at its boundary or holes shows its
        // back, which engines cull by default.
        json primitive = {{"attributes", attributes},
                          {"indices", indices},
                          {"material", 0},
                          {"mode", kTriangles}};
        json material = {{"name", "limit surface"}, {"doubleSided", true}};
        return {
            {"accessors", accessors},
            {"asset", {{"generator", "qelsubd"}, {"version", "2.0"}}},
            {"bufferViews", views},
            {"buffers", json::array({buffer})},
            {"materials", json::array({material})},
            {"meshes",
             json::array({{{"name", "limit surface"}, {"primitives", json::array({primitive})}}})},
            {"nodes", json::array({{{"mesh", 0}}})},
            {"scene", 0},
            {"scenes", json::array({{{"nodes", json::array({0})}}})}};
    }

    void copyBuffer(const std::function<void(const char*, std::size_t)>& sink) {
        // The same order as the views in document, whose offsets depend on it.
        for (ScratchFile* data : {&positions_, &normals_, &uvs_, &curvatures_, &indices_})
            data->copyOut(sink);
    }

    // Chunks are 4-byte aligned: the JSON is padded with spaces, and the
    // buffer, all 4-byte values, needs none.
    void writeBinary(const std::string& json, std::uint64_t bytes) {
        // The outer remainder turns 4 into 0: 10 bytes of JSON get 2 spaces, 12 get none.
        const std::size_t padding = (4 - json.size() % 4) % 4;
        const std::uint64_t jsonChunk = json.size() + padding;
        std::string& out = file_.buffer();
        out += "glTF";
        appendWord(out, 2);
        // The length of the whole file: a 12-byte header, two chunk headers of 8 bytes, and both
        // chunks. checkBinarySize has held bytes low enough to leave room for the JSON in 32 bits.
        appendWord(out, static_cast<std::uint32_t>(12 + 8 + jsonChunk + 8 + bytes));
        appendWord(out, static_cast<std::uint32_t>(jsonChunk));
        out += "JSON";
        out += json;
        out.append(padding, ' ');
        appendWord(out, static_cast<std::uint32_t>(bytes));
        // The explicit length keeps the zero byte, at which a plain literal would end.
        out += std::string("BIN\0", 4);
        copyBuffer([&](const char* data, std::size_t size) { file_.write(data, size); });
    }

    void writeText(const std::string& json) {
        // The split point lies just past the prefix. The text before it, the encoded data and the
        // rest, from the closing quote on, go out in turn, so the encoded buffer never has to fit
        // into the JSON string.
        const std::size_t at = json.find(kDataUri) + std::strlen(kDataUri);
        file_.buffer() += json.substr(0, at);
        Base64 encoder(file_);
        copyBuffer([&](const char* data, std::size_t size) { encoder.add(data, size); });
        // Flushes the last group, which must stand before the closing quote.
        encoder.finish();
        file_.buffer() += json.substr(at);
        file_.buffer() += '\n';
    }

    // Held by reference: the file must outlive the stream.
    OutputFile& file_;
    const bool binary_;
    const UpAxis up_;
    ScratchFile positions_, normals_, uvs_, curvatures_, indices_;
    std::array<double, 3> low_, high_;
    std::unordered_map<std::size_t, Sum> missing_;  // vertex -> its fallback normal so far
    std::size_t vertices_ = 0;
    // Three per triangle; the count of the index accessor.
    std::size_t corners_ = 0;
    bool hasUVs_ = false;
};

}  // namespace

std::unique_ptr<TriangleStream> openGltfStream(OutputFile& file, bool binary, UpAxis up) {
    return std::make_unique<GltfStream>(file, binary, up);
}

}  // namespace qelsubd::cli
