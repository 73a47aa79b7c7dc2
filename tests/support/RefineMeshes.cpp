// The control meshes of the refinement tests.
#include "support/RefineMeshes.h"

#include <cmath>

namespace qelsubd::test {

// The cast to a reference throws std::bad_cast if the object is of another class.
QelSubdImpl& impl(QelSubd& mesh) { return dynamic_cast<QelSubdImpl&>(mesh); }

// Corner i lies on the unit circle at angle 2 pi i / n, so the corners run counterclockwise from
// (1, 0). n has to be at least 3 for a proper face.
MeshData polygonMesh(int n) {
    MeshData mesh;
    for (int i = 0; i < n; ++i) {
        const double angle = 2.0 * M_PI * i / n;
        mesh.positions.insert(mesh.positions.end(), {static_cast<float>(std::cos(angle)),
                                                     static_cast<float>(std::sin(angle)), 0.0f});
        mesh.faceVertexIndices.push_back(i);
        mesh.faceUVIndices.push_back(i);
    }
    mesh.faceVertexCounts = {n};
    mesh.faceIds = {7};
    planarUVs(mesh);
    return mesh;
}

MeshData mixedPolygonMesh() {
    MeshData mesh = triangleAndQuadMesh();
    // Pentagon on the quad's edge 3-4.
    mesh.positions.insert(mesh.positions.end(), {3, 0, 0.5f, 3.5f, 0.7f, 0, 2.5f, 1.3f, 0.25f});
    // The start mesh has vertices 0 to 4, so the new ones are 5 to 7. The pentagon closes from 4
    // back to 3 while the quad runs from 3 to 4, which keeps the two faces equally oriented.
    mesh.faceVertexCounts.push_back(5);
    mesh.faceVertexIndices.insert(mesh.faceVertexIndices.end(), {3, 5, 6, 7, 4});
    mesh.faceUVIndices.insert(mesh.faceUVIndices.end(), {3, 5, 6, 7, 4});
    mesh.faceIds.push_back(2);
    // The start mesh brings only five texture coordinates, and the pentagon already refers to 5, 6
    // and 7. This makes one for each of the eight vertices.
    planarUVs(mesh);
    return mesh;
}

MeshData fanMesh(int n) {
    MeshData mesh;
    mesh.positions = {0.0f, 0.0f, 0.3f};
    // Vertex 0 is the centre and the ring follows as vertices 1 to 2n. Even i are the ends of the
    // spokes at radius 1, odd i the outer corners between them at radius 1.4.
    for (int i = 0; i < 2 * n; ++i) {
        const double angle = M_PI * i / n;
        const double radius = i % 2 == 0 ? 1.0 : 1.4;
        mesh.positions.insert(mesh.positions.end(), {static_cast<float>(radius * std::cos(angle)),
                                                     static_cast<float>(radius * std::sin(angle)),
                                                     static_cast<float>(0.2 * std::sin(3.0 * i))});
    }
    // Neighbouring quads share a spoke, and the modulo leads the last quad back to the first one.
    // With n = 3, quad 2 is 0, 5, 6, 1.
    for (int i = 0; i < n; ++i) addQuad(mesh, 0, 1 + 2 * i, 2 + 2 * i, 1 + (2 * i + 2) % (2 * n));
    planarUVs(mesh);
    return mesh;
}

MeshData skewedCubeMesh() {
    MeshData mesh = cubeMesh();
    const float offsets[24] = {0.1f,  -0.05f, 0.02f, 0.0f,  0.07f, -0.03f, 0.05f,  0.1f,
                               0.0f,  -0.08f, 0.04f, 0.09f, 0.03f, 0.0f,   -0.06f, 0.02f,
                               0.05f, 0.11f,  0.0f,  -0.1f, 0.06f, -0.04f, 0.08f,  0.01f};
    // Three offsets for each of the eight vertices; the texture coordinates stay those of the
    // plain cube.
    for (int i = 0; i < 24; ++i) mesh.positions[i] += offsets[i];
    return mesh;
}

MeshData openBoxMesh() {
    MeshData cube = skewedCubeMesh();
    MeshData mesh;
    // The side faces still use the four top vertices, so all eight stay and the indices need no
    // renumbering.
    mesh.positions = cube.positions;
    // Faces of the cube without face 1 (the top, z = 1).
    for (int f = 0; f < 6; ++f) {
        if (f == 1) continue;
        const int* c = &cube.faceVertexIndices[4 * f];
        // addQuad numbers the face ids anew from 0 to 4 and uses the vertex indices as texture
        // indices, which the planar coordinates below then match.
        addQuad(mesh, c[0], c[1], c[2], c[3]);
    }
    planarUVs(mesh);
    return mesh;
}

MeshData icosahedronQuadMesh() {
    const float t = 1.618034f;
    MeshData ico;
    ico.positions = {-1, t,  0,  1, t, 0,  -1, -t, 0,  1, -t, 0, 0,  -1, t,  0,  1, t,
                     0,  -1, -t, 0, 1, -t, t,  0,  -1, t, 0,  1, -t, 0,  -1, -t, 0, 1};
    // Moves each coordinate by 0 to 0.12 in a pattern that repeats every five entries; entry 3
    // moves by 0.03, as 21 % 5 is 1.
    for (size_t i = 0; i < ico.positions.size(); ++i)
        ico.positions[i] += 0.03f * static_cast<float>((i * 7) % 5);
    ico.faceVertexIndices = {0, 11, 5,  0, 5,  1, 0, 1, 7, 0, 7,  10, 0, 10, 11, 1, 5, 9, 5, 11,
                             4, 11, 10, 2, 10, 7, 6, 7, 1, 8, 3,  9,  4, 3,  4,  2, 3, 2, 6, 3,
                             6, 8,  3,  8, 9,  4, 9, 5, 2, 4, 11, 6,  2, 10, 8,  6, 7, 9, 8, 1};
    ico.faceUVIndices = ico.faceVertexIndices;
    ico.faceVertexCounts.assign(20, 3);
    ico.faceIds.assign(20, 0);
    planarUVs(ico);
    auto refined = buildMesh(ico);
    // Each of the 20 triangles becomes three quads, 60 in all.
    refined->subdivide(1);
    const QelSubdImpl& m = impl(*refined);
    MeshData mesh;
    for (const Float3& p : m.mesh.positions)
        mesh.positions.insert(mesh.positions.end(), p.begin(), p.end());
    mesh.faceVertexCounts = m.mesh.faceVertexCounts;
    mesh.faceVertexIndices = m.mesh.faceVertexIndices;
    // The refined texture indices are dropped in favour of the vertex indices, because planarUVs
    // makes exactly one coordinate per vertex.
    mesh.faceUVIndices = m.mesh.faceVertexIndices;
    mesh.faceIds = m.mesh.faceIds;
    planarUVs(mesh);
    return mesh;
}

MeshData seamGridMesh(bool threeSeams) {
    MeshData mesh = gridMesh(2, 2);
    // Vertex 4's coordinate on the left moves off the regular layout, so
    // that every rule gives a different answer there.
    mesh.uvs[8] = 0.45f;
    // Coordinate 4 occupies entries 8 and 9 of the flat array.
    mesh.uvs[9] = 0.55f;
    // The right-hand faces get their own coordinates for vertices 1, 4, 7
    // (and with three seams face 3 once more for 4 and 5).
    const int v1 = 9, v4 = 10, v7 = 11, v4b = 12, v5b = 13;
    // The grid has nine coordinates, so the appended pairs become 9, 10 and 11, in the order v1,
    // v4, v7.
    mesh.uvs.insert(mesh.uvs.end(), {0.52f, 0.0f, 0.56f, 0.46f, 0.53f, 1.0f});
    // f1 and f3 stay valid to the end because the later insertion grows uvs, not the index array
    // they point into.
    int* f1 = &mesh.faceUVIndices[4];   // vertices 1 2 5 4
    int* f3 = &mesh.faceUVIndices[12];  // vertices 4 5 8 7
    f1[0] = v1;
    f1[3] = v4;
    f3[0] = v4;
    f3[3] = v7;
    if (threeSeams) {
        mesh.uvs.insert(mesh.uvs.end(), {0.6f, 0.52f, 1.0f, 0.55f});
        // Replaces the v4 set above, so coordinate 10 is left to face 1 alone, and vertex 4 then
        // has three coordinates around it.
        f3[0] = v4b;
        f3[1] = v5b;
    }
    return mesh;
}

}  // namespace qelsubd::test
