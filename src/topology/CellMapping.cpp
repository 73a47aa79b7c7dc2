// Base faces, cage faces and the cells of a level. Cells of a base quad are
// consecutive; in grid order they run row-major over its 2^L x 2^L grid.
#include <climits>
#include <cmath>

#include "core/QelSubdImpl.h"
#include "topology/LevelRange.h"

namespace qelsubd {

namespace {

bool fitsInt(long long value) { return value >= INT_MIN && value <= INT_MAX; }

}  // namespace

bool QelSubdImpl::subFaceRange(int level, int baseFace, int& first, int& count) const {
    if (!hasCellNumbering(level)) return false;
    long long start = 0;
    long long n = 0;
    if (!baseFaceOffsets.empty()) {
        if (!inTable(baseFace + 1LL, baseFaceOffsets) || baseFace < 0) return false;
        const long long perCorner = intPow(4, level - 1);
        n = (baseFaceOffsets[baseFace + 1] - baseFaceOffsets[baseFace]) * perCorner;
        start = baseFaceOffsets[baseFace] * perCorner;
    } else if (hasNonQuads.load(std::memory_order_acquire)) {
        return false;
    } else {
        n = intPow(4, level);
        start = n * baseFace;
    }
    if (!fitsInt(start) || !fitsInt(start + n)) return false;
    first = static_cast<int>(start);
    count = static_cast<int>(n);
    return true;
}

void QelSubdImpl::getSubFaces(int level, int baseFace, int** cells, int* count) {
    if (getUseLogicalIds()) ensureLogicalMesh();
    int first = 0;
    int n = 0;
    if (!subFaceRange(level, baseFace, first, n)) {
        delete[] *cells;
        *cells = nullptr;
        *count = 0;
        return;
    }
    if (n != *count) {
        delete[] *cells;
        *cells = nullptr;
    }
    if (!*cells) {
        *cells = new int[static_cast<size_t>(n)];
        *count = n;
    }
    for (int i = 0; i < n; ++i) (*cells)[i] = first + i;
}

void QelSubdImpl::faceToCellParam(int face, double u, double v, int* cell, double* cellU,
                                  double* cellV) {
    const int level = getLevel();
    if (!hasCellNumbering(level)) return;
    const int n = static_cast<int>(std::pow(2.0, level));
    const double step = 1.0 / n;
    // Parameters so far outside the face that no int numbers their column or
    // row have no cell; the outputs stay as they are.
    const double limit = 1073741824.0 / n;
    if (!(std::fabs(u) < limit && std::fabs(v) < limit)) return;
    // The far edge belongs to the last row and column.
    if (u >= 1.0) u = 0.9999999;
    if (v >= 1.0) v = 0.9999999;
    const int c = static_cast<int>(u / step);
    const int r = static_cast<int>(v / step);
    const long long wide = static_cast<long long>(r) * n +
                           (static_cast<long long>(std::pow(4.0, level)) * face + c);
    *cell = static_cast<int>(wide);
    *cellU = (u - c * step) / step;
    *cellV = (v - r * step) / step;
}

void QelSubdImpl::cellToFaceParam(int level, int cell, double cellU, double cellV, int* face,
                                  double* u, double* v) {
    if (!hasCellNumbering(level)) return;
    const int n = intPow(2, level);
    const int cells = intPow(4, level);
    const double step = 1.0 / n;
    *face = cell / cells;
    const int m = cell % cells;
    const int r = m / n;
    const int c = m % n;
    *u = c * step + step * cellU;
    *v = r * step + step * cellV;
}

void QelSubdImpl::getCellBaseFace(int level, int cell, int* baseFace) {
    if (!hasCellNumbering(level)) return;
    if (level == 0) {
        *baseFace = cell;
        return;
    }
    if (recordBaseFaces) {
        int quad = cell;
        for (int i = 1; i < level; ++i) quad /= 4;
        // Not refined yet: no level-1 quads recorded to look up.
        if (inTable(quad, quadBaseFace)) *baseFace = quadBaseFace[quad];
        return;
    }
    for (int i = 0; i < level; ++i) cell /= 4;
    *baseFace = cell;
}

void QelSubdImpl::getCellsOfFace(int face, std::vector<int>& cells, bool clear) {
    if (clear) cells.clear();
    const int level = getLevel();
    if (!hasCellNumbering(level)) return;
    const int n = intPow(4, level);
    for (int i = 0; i < n; ++i) cells.push_back(face * n + i);
}

int QelSubdImpl::getFaceOfCell(int cell) {
    const int level = getLevel();
    return hasCellNumbering(level) ? cell / intPow(4, level) : -1;
}

}  // namespace qelsubd
