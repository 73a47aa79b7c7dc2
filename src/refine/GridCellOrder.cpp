// Row-major order of the cells of every start face, for grid cell order.
#include <cstddef>
#include <vector>

#include "base/IntPow.h"
#include "refine/LevelPoints.h"
#include "refine/ParallelArrays.h"

namespace qelsubd {

namespace {

// Cells come in quadtree order, the first step's corner being the most
// significant base-4 digit (0 lower left, 1 lower right, 2 upper right,
// 3 upper left). Each digit adds one bit to the column and one to the row.
std::size_t rowMajorCell(int k, int level) {
    const int cellsPerFace = intPow(4, level);
    const int side = intPow(2, level);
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
    return static_cast<std::size_t>(block) * cellsPerFace + static_cast<std::size_t>(row) * side +
           column;
}

}  // namespace

// Each cell moves to a place of its own, so the cells move in parallel.
void reorderGridCells(MeshArrays& mesh, int level) {
    if (level <= 0) return;
    const std::size_t corners = mesh.faceVertexIndices.size();
    std::vector<int> vertices;
    resizeFaultedInParallel(vertices, corners);
    std::vector<int> uvIndices;
    resizeFaultedInParallel(uvIndices, corners);
    const std::vector<int>& oldVertices = mesh.faceVertexIndices;
    const std::vector<int>& oldUVs = mesh.faceUVIndices;
    parallelRange(static_cast<std::size_t>(mesh.faceCount()),
                  [&](std::size_t from, std::size_t to) {
                      for (std::size_t k = from; k < to; ++k) {
                          const std::size_t source = 4 * k;
                          const std::size_t target = 4 * rowMajorCell(static_cast<int>(k), level);
                          for (int c = 0; c < 4; ++c) {
                              vertices[target + c] = oldVertices[source + c];
                              uvIndices[target + c] = oldUVs[source + c];
                          }
                      }
                  });
    mesh.faceVertexIndices.swap(vertices);
    mesh.faceUVIndices.swap(uvIndices);
}

}  // namespace qelsubd
