// Cell renumbering and the counts a refinement would reach.
#include "core/CellOrder.h"

#include <climits>
#include <cstddef>
#include <vector>

namespace qelsubd {

void toQuadtreeOrder(MeshArrays& mesh, int level) {
    if (level <= 0) return;
    const std::size_t cellsPerBlock = std::size_t(1) << (2 * level);
    const std::size_t side = std::size_t(1) << level;
    const std::vector<int> vertices = mesh.faceVertexIndices;
    const std::vector<int> uvIndices = mesh.faceUVIndices;
    const std::size_t cells = mesh.faceVertexCounts.size();
    for (std::size_t k = 0; k < cells; ++k) {
        const std::size_t block = k / cellsPerBlock;
        const std::size_t row = (k % cellsPerBlock) / side;
        const std::size_t column = k % side;
        // One base-4 digit per step: corner 0 lower left, 1 lower right,
        // 2 upper right, 3 upper left.
        std::size_t quadtree = 0;
        for (int bit = level - 1; bit >= 0; --bit) {
            const bool up = (row >> bit) & 1;
            const bool right = (column >> bit) & 1;
            quadtree = 4 * quadtree + (up ? (right ? 2 : 3) : (right ? 1 : 0));
        }
        const std::size_t from = 4 * k;
        const std::size_t to = 4 * (block * cellsPerBlock + quadtree);
        for (int c = 0; c < 4; ++c) {
            mesh.faceVertexIndices[to + c] = vertices[from + c];
            mesh.faceUVIndices[to + c] = uvIndices[from + c];
        }
    }
}

// A step turns C corners into C quads of 4C corners, adds a point per face
// and per edge (and per far side of a seam for texture coordinates), splits
// every edge in two and adds one inside the face per corner. Every edge
// leaves some corner, so C bounds the edges of the mesh, and they bound the
// seams.
bool refinedCountsFit(const MeshArrays& mesh, int steps) {
    long long vertices = static_cast<long long>(mesh.positions.size());
    long long uvs = static_cast<long long>(mesh.uvs.size());
    long long faces = mesh.faceCount();
    long long corners = static_cast<long long>(mesh.faceVertexIndices.size());
    long long edges = corners;
    long long seams = edges;
    for (int step = 0; step < steps; ++step) {
        vertices += faces + edges;
        uvs += faces + edges + seams;
        edges = 2 * edges + corners;
        seams = 2 * seams;
        faces = corners;
        corners = 4 * corners;
        for (long long count : {vertices, uvs, edges, corners})
            if (count > INT_MAX) return false;
    }
    return true;
}

}  // namespace qelsubd
