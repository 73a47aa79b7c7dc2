/*
 * Writes a tessellation as mesh text, where one kind of value fills one whole line. Since a part
 * brings a piece of several lines, add collects the values as text in a scratch file per kind, and
 * finish writes the counts and copies the files out in the format's order. finish needs the
 * totals, so it comes after the last add.
 */
#include "cli/output/MeshTextStream.h"

#include <charconv>
#include <string>

#include "cli/output/ScratchFile.h"

namespace qelsubd::cli {

namespace {

// As the library prints them: nine significant digits, which read back to
// the same float.
void appendValue(std::string& out, float value) {
    // Ample for nine digits with sign, point and exponent: "-1.23456789e-38" takes 15 characters.
    char text[32];
    const auto result =
        std::to_chars(text, text + sizeof text, double(value), std::chars_format::general, 9);
    out.append(text, result.ptr);
    out += ' ';
}

void appendValue(std::string& out, int value) {
    // The longest int, -2147483648, takes 11 characters.
    char text[16];
    const auto result = std::to_chars(text, text + sizeof text, value);
    out.append(text, result.ptr);
    out += ' ';
}

template <typename T>
void appendList(ScratchFile& to, const std::vector<T>& values) {
    std::string text;
    // A guess at the length per value; longer text just makes the string grow.
    text.reserve(values.size() * 12);
    for (const T value : values) appendValue(text, value);
    to.append(text);
}

// Seven lines: counts, positions, texture coordinates, face tags, corner
// counts, corner vertices, corner texture coordinates. Every vertex has a
// texture coordinate of its own, (0, 0) when the mesh has none.
class MeshTextStream : public TriangleStream {
public:
    explicit MeshTextStream(OutputFile& file)
        : file_(file),
          positions_(file.path()),
          uvs_(file.path()),
          tags_(file.path()),
          corners_(file.path()) {}

    void add(const TriangleMesh& part) override {
        appendList(positions_, part.positions);
        if (part.hasUVs)
            appendList(uvs_, part.uvs);
        else
            for (int v = 0; v < part.vertexCount(); ++v) uvs_.append("0 0 ", 4);
        appendList(tags_, part.triangleFaces);
        appendList(corners_, part.triangles);
        vertices_ += part.vertexCount();
        triangles_ += part.triangleCount();
    }

    void finish() override {
        // The vertex count stands twice, for the positions and for the equally many texture
        // coordinates.
        const std::string counts = std::to_string(vertices_) + " " + std::to_string(vertices_) +
                                   " " + std::to_string(triangles_);
        file_.buffer() += "\t\t" + counts + "\n";
        line(positions_);
        line(uvs_);
        line(tags_);
        file_.buffer() += "\t\t";
        // Every face has three corners, so this line is made from the count alone. Flushing inside
        // the loop keeps the buffer from growing with the mesh.
        for (long long t = 0; t < triangles_; ++t) {
            file_.buffer() += "3 ";
            file_.flushBufferIfLarge();
        }
        file_.buffer() += "\n";
        // Written twice on purpose: texture coordinate i belongs to vertex i, so a corner has the
        // same index into both lists.
        line(corners_);
        line(corners_);
        file_.commit();
    }

private:
    void line(ScratchFile& values) {
        file_.buffer() += "\t\t";
        values.copyOut([&](const char* data, std::size_t size) { file_.write(data, size); });
        file_.buffer() += "\n";
    }

    OutputFile& file_;
    ScratchFile positions_, uvs_, tags_, corners_;
    long long vertices_ = 0;
    long long triangles_ = 0;
};

}  // namespace

std::unique_ptr<TriangleStream> openMeshTextStream(OutputFile& file) {
    return std::make_unique<MeshTextStream>(file);
}

}  // namespace qelsubd::cli
