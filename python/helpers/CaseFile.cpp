// Reading a case file and building its mesh.
#include "CaseFile.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace qelsubd_python {

namespace {

// Reads `count` elements as raw bytes, with no conversion. The file carries no offsets, so each
// call starts where the previous one stopped, and the order of calls in readCase must follow the
// layout.
template <typename T>
void readInto(std::ifstream& in, std::vector<T>& values, std::int32_t count) {
    // Must come before the cast: -1 turned into a size_t would ask resize for an enormous vector.
    if (count < 0) throw std::runtime_error("negative count in case file");
    values.resize(static_cast<std::size_t>(count));
    in.read(reinterpret_cast<char*>(values.data()),
            static_cast<std::streamsize>(values.size() * sizeof(T)));
    // A read that gets fewer bytes than asked fails the stream. A count of zero asks for nothing
    // and passes.
    if (!in) throw std::runtime_error("case file ends early");
}

}  // namespace

Case readCase(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char magic[8];
    std::int32_t header[16];
    in.read(magic, sizeof magic);
    in.read(reinterpret_cast<char*>(header), sizeof header);
    // The stream is tested first, so a file shorter than the 72 bytes of magic and header is
    // refused before its contents are compared.
    if (!in || std::memcmp(magic, "QSDCASE1", 8) != 0)
        throw std::runtime_error(path + ": not a case file");
    Case c;
    const std::int32_t vertices = header[0], uvs = header[1], faces = header[2];
    const std::int32_t corners = header[3], points = header[4];
    c.gridCellOrder = header[5];
    c.recordBaseFaces = header[6];
    c.level = header[7];
    c.hardBoundary = header[8];
    c.hardUVBoundary = header[9];
    c.linear = header[10];
    c.logicalIds = header[11];
    c.cageFaces = header[12];
    // The header counts vertices, readInto counts elements: 8 vertices are 24 floats here.
    readInto(in, c.positions, 3 * vertices);
    readInto(in, c.uvs, 2 * uvs);
    readInto(in, c.counts, faces);
    readInto(in, c.vertexIndices, corners);
    readInto(in, c.uvIndices, corners);
    readInto(in, c.tags, faces);
    readInto(in, c.faces, points);
    readInto(in, c.u, points);
    readInto(in, c.v, points);
    return c;
}

std::unique_ptr<QelSubd> buildCase(const Case& c) {
    // Turns element counts back into item counts: 24 position floats give 8 vertices.
    std::unique_ptr<QelSubd> mesh(QelSubd::build(
        static_cast<int>(c.positions.size() / 3), c.positions.data(),
        static_cast<int>(c.uvs.size() / 2), c.uvs.data(), static_cast<int>(c.counts.size()),
        c.counts.data(), c.vertexIndices.data(), c.uvIndices.data(), c.tags.data(),
        c.gridCellOrder != 0, c.recordBaseFaces != 0));
    mesh->setIs3dBndHard(c.hardBoundary != 0);
    mesh->setIsUVBndHard(c.hardUVBoundary != 0);
    mesh->setIsLinearInterpolation(c.linear != 0);
    // Level 0 keeps the mesh as built.
    if (c.level > 0) mesh->subdivide(c.level);
    mesh->setIsCageFaceEvaluation(c.cageFaces != 0);
    mesh->setUseLogicalIds(c.logicalIds != 0);
    return mesh;
}

}  // namespace qelsubd_python
