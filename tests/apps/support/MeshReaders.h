// Small independent readers for what the tool writes, so that the tests
// check the files and not the tool's own writing code against itself.
#ifndef QELSUBD_TESTS_APPS_MESH_READERS_H
#define QELSUBD_TESTS_APPS_MESH_READERS_H

#include <map>
#include <string>
#include <vector>

namespace qelsubd::test {

struct ObjFile {
    std::vector<float> positions;                // 3 per v
    std::vector<float> uvs;                      // 2 per vt
    std::vector<float> normals;                  // 3 per vn
    std::vector<std::vector<int>> faceVertices;  // 0-based
    std::vector<std::vector<int>> faceUVs;       // 0-based, -1 where absent
};

/// Fails the current test (and returns what it has) on malformed content.
ObjFile readObj(const std::string& path);

struct PlyFile {
    int vertexCount = 0;
    std::map<std::string, std::vector<double>> vertex;  // by property name
    std::vector<std::vector<int>> faces;
    std::map<std::string, std::vector<double>> face;  // scalar face properties
};

/// Binary little-endian PLY with scalar float/int/uchar properties and one
/// list property vertex_indices.
PlyFile readPly(const std::string& path);

}  // namespace qelsubd::test

#endif
