/*
 * Builds two already refined meshes from literal tables and index formulas, without running a
 * refinement step, so expected ids can be worked out by hand. Each function fills a MeshData,
 * passes it to buildMesh and then sets the level on the result. The triangle and quad case also
 * writes the first-step records directly into the implementation, while the grid case relies on
 * its vertex and face order alone. All corners share one texture coordinate, since only the
 * numbering matters.
 */
#include "support/HandRefined.h"

#include "support/Internal.h"
#include "support/TestMeshes.h"

namespace qelsubd::test {

std::unique_ptr<QelSubd> levelOneTriangleAndQuad() {
    MeshData level1;
    // Base vertices 0..4, face points 5 and 6, edge points 7 + edge, the
    // edges numbered (0,1) (1,2) (0,2) (1,3) (3,4) (2,4).
    for (int i = 0; i < 13; ++i) level1.positions.insert(level1.positions.end(), {float(i), 0, 0});
    level1.uvs = {0, 0};
    // Each quad lists a base corner, the edge point after it, the face point and the edge point
    // before it. Base corner 1 of the triangle gives 1, 8, 5, 7; edge point 8 also appears in the
    // quads of the other face, which joins the two.
    level1.faceVertexIndices = {0, 7, 5, 9,  1, 8,  5, 7,  2, 9,  5, 8, 1, 10,
                                6, 8, 3, 11, 6, 10, 4, 12, 6, 11, 2, 8, 6, 12};
    for (int q = 0; q < 7; ++q) {
        level1.faceVertexCounts.push_back(4);
        level1.faceIds.push_back(q < 3 ? 0 : 1);
    }
    level1.faceUVIndices.assign(level1.faceVertexIndices.size(), 0);

    std::unique_ptr<QelSubd> mesh = buildMesh(level1, false, true);
    QelSubdImpl& impl = implOf(*mesh);
    impl.firstStep.baseVertexCount = 5;
    impl.firstStep.baseFaceOffsets = {0, 3, 7};
    impl.firstStep.baseFaceVertexIndices = triangleAndQuadMesh().faceVertexIndices;
    impl.firstStep.quadBaseFace = {0, 0, 0, 1, 1, 1, 1};
    // Each triangle quad is a logical face of its own, while the four quads of the base quad
    // together form logical face 3, starting at quad 3.
    impl.firstStep.quadLogicalFace = {0, 1, 2, 3, 3, 3, 3};
    impl.firstStep.logicalFirstQuad = {0, 1, 2, 3};
    impl.firstStep.logicalIsBaseQuad = {false, false, false, true};
    mesh->setLevel(1);
    return mesh;
}

std::unique_ptr<QelSubd> gridOrderedLevelTwoGrid() {
    // Lattice point (x, y) of the 9 x 9 level-2 grid; cage points first.
    auto vertexAt = [](int x, int y) {
        if (x % 4 == 0 && y % 4 == 0) return (y / 4) * 3 + x / 4;
        // Other points count up from 9 row by row, stepping over cage points: (1, 0) is 9, (5, 0)
        // is 12 and (0, 1) is 15.
        int index = 9;
        for (int j = 0; j <= 8; ++j)
            for (int i = 0; i <= 8; ++i) {
                if (i % 4 == 0 && j % 4 == 0) continue;
                if (i == x && j == y) return index;
                ++index;
            }
        return -1;
    };
    MeshData level2;
    level2.positions.resize(81 * 3);
    for (int y = 0; y <= 8; ++y)
        for (int x = 0; x <= 8; ++x) {
            float* p = &level2.positions[3 * vertexAt(x, y)];
            p[0] = float(x) / 4;
            p[1] = float(y) / 4;
        }
    level2.uvs = {0, 0};
    for (int b = 0; b < 4; ++b)
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) {
                // Base face b starts at column 4 (b % 2), row 4 (b / 2). For b = 3, r = 1, c = 2
                // the cell is at (6, 5) and has index 48 + 4 + 2 = 54.
                const int x = 4 * (b % 2) + c;
                const int y = 4 * (b / 2) + r;
                level2.faceVertexIndices.insert(level2.faceVertexIndices.end(),
                                                {vertexAt(x, y), vertexAt(x + 1, y),
                                                 vertexAt(x + 1, y + 1), vertexAt(x, y + 1)});
                level2.faceVertexCounts.push_back(4);
                level2.faceIds.push_back(b);
            }
    level2.faceUVIndices.assign(level2.faceVertexIndices.size(), 0);
    std::unique_ptr<QelSubd> mesh = buildMesh(level2, true, false);
    mesh->setLevel(2);
    return mesh;
}

}  // namespace qelsubd::test
