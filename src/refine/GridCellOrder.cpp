// Row-major order of the cells of every start face, for grid cell order.
#include <cstddef>
#include <vector>

#include "base/IntPow.h"
#include "refine/LevelPoints.h"

namespace qelsubd {

// Cells come in quadtree order, the first step's corner being the most
// significant base-4 digit (0 lower left, 1 lower right, 2 upper right,
// 3 upper left). Each digit adds one bit to the column and one to the row.
void reorderGridCells(MeshArrays& mesh, int level) {
    if (level <= 0) return;
    const int cellsPerFace = intPow(4, level);
    const int side = intPow(2, level);
    std::vector<int>& faceVertexIndices = mesh.faceVertexIndices;
    std::vector<int>& faceUVIndices = mesh.faceUVIndices;
    const std::vector<int> vertices = faceVertexIndices;
    const std::vector<int> uvIndices = faceUVIndices;
    const int cellCount = mesh.faceCount();
    for (int k = 0; k < cellCount; ++k) {
        const int block = k / cellsPerFace;
        int local = k - block * cellsPerFace;
        int column = 0;
        int row = 0;
        for (int digitWeight = cellsPerFace / 4; digitWeight >= 1; digitWeight /= 4) {
            const int q = local / digitWeight;
            local %= digitWeight;
            column = 2 * column + (q == 1 || q == 2 ? 1 : 0);
            row = 2 * row + (q == 2 || q == 3 ? 1 : 0);
        }
        const std::size_t from = 4 * static_cast<std::size_t>(k);
        const std::size_t to = 4 * (static_cast<std::size_t>(block) * cellsPerFace +
                                    static_cast<std::size_t>(row) * side + column);
        for (int c = 0; c < 4; ++c) {
            faceVertexIndices[to + c] = vertices[from + c];
            faceUVIndices[to + c] = uvIndices[from + c];
        }
    }
}

}  // namespace qelsubd
