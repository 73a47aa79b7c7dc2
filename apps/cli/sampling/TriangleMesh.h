// A sampled limit surface: a welded triangle mesh with per-vertex limit
// attributes and the (face, u, v) each vertex was evaluated at.
#ifndef QELSUBD_APPS_CLI_TRIANGLE_MESH_H
#define QELSUBD_APPS_CLI_TRIANGLE_MESH_H

#include <vector>

namespace qelsubd::cli {

struct TriangleMesh {
    std::vector<float> positions;  // 3 per vertex
    std::vector<float> normals;    // 3 per vertex, unit length (zero where undefined)
    std::vector<float> uvs;  // 2 per vertex, when hasUVs (per texture vertex with triangleUVs)
    std::vector<float> curvatures;  // 2 per vertex: along the face's u and v
    std::vector<int> sampleFaces;   // logical face per vertex
    std::vector<float> sampleU;     // parameters per vertex
    std::vector<float> sampleV;
    std::vector<int> triangles;      // 3 per triangle
    std::vector<int> triangleFaces;  // logical face per triangle
    // Texture vertices of their own, 3 per triangle: each position is then
    // one vertex, and a seam has a texture vertex for each side.
    std::vector<int> triangleUVs;
    bool hasUVs = false;

    int vertexCount() const { return static_cast<int>(sampleFaces.size()); }
    int triangleCount() const { return static_cast<int>(triangleFaces.size()); }
};

}  // namespace qelsubd::cli

#endif
