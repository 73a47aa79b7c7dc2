// Base faces, cage faces, logical faces and the cells of a level. Cells of a
// base quad are consecutive; in grid order they run row-major over its
// 2^L x 2^L grid. Logical ids follow base-face order.
#include "topology/IdMapping.h"

#include <climits>
#include <cmath>

#include "base/IntPow.h"
#include "base/LevelRange.h"

namespace qelsubd {

namespace {

bool fitsInt(long long value) { return value >= INT_MIN && value <= INT_MAX; }

// A child quad at corner q of its parent, default order: origin at the
// parent's corner q, u along the parent's edge from q to q+1.
//
//   3 ----- 2      child (s, t) -> parent (u, v)
//   | 3 | 2 |      q = 0: (s/2, t/2)
//   |---+---|      q = 1: (1 - t/2, s/2)
//   | 0 | 1 |      q = 2: (1 - s/2, 1 - t/2)
//   0 ----- 1      q = 3: (t/2, 1 - s/2)
void foldIntoParent(int q, double& u, double& v) {
    const double s = u;
    const double t = v;
    switch (q) {
        case 0:
            u = s / 2;
            v = t / 2;
            break;
        case 1:
            u = 1 - t / 2;
            v = s / 2;
            break;
        case 2:
            u = 1 - s / 2;
            v = 1 - t / 2;
            break;
        default:
            u = t / 2;
            v = 1 - s / 2;
            break;
    }
}

}  // namespace

int logicalFaceCount(const std::vector<int>& faceVertexCounts) {
    int total = 0;
    for (int n : faceVertexCounts) total += logicalFacesOf(n);
    return total;
}

int logicalFaceCountFromOffsets(const std::vector<int>& offsets) {
    int total = 0;
    for (size_t b = 0; b + 1 < offsets.size(); ++b)
        total += logicalFacesOf(offsets[b + 1] - offsets[b]);
    return total;
}

bool subFaceRange(const FirstStepRecords& records, bool hasNonQuads, int level, int baseFace,
                  int& first, int& count) {
    if (!hasCellNumbering(level)) return false;
    const std::vector<int>& offsets = records.baseFaceOffsets;
    long long start = 0;
    long long n = 0;
    if (!offsets.empty()) {
        if (!inTable(baseFace + 1LL, offsets) || baseFace < 0) return false;
        const long long perCorner = intPow(4, level - 1);
        n = (offsets[baseFace + 1] - offsets[baseFace]) * perCorner;
        start = offsets[baseFace] * perCorner;
    } else if (hasNonQuads) {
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

int baseFaceOfLogical(const FirstStepRecords& records, int logicalFace) {
    if (!inTable(logicalFace, records.logicalFirstQuad)) return -1;
    const int quad = records.logicalFirstQuad[logicalFace];
    return inTable(quad, records.quadBaseFace) ? records.quadBaseFace[quad] : -1;
}

void logicalToQuadParam(const FirstStepRecords& records, int logicalFace, double u, double v,
                        int* quad, double* quadU, double* quadV) {
    if (!inTable(logicalFace, records.logicalFirstQuad) ||
        !inTable(logicalFace, records.logicalIsBaseQuad))
        return;
    const int q = records.logicalFirstQuad[logicalFace];
    if (!records.logicalIsBaseQuad[logicalFace]) {
        *quad = q;
        *quadU = u;
        *quadV = v;
        return;
    }
    // The inverse of the fold of each of the four quads of the base quad.
    if (v < 0.5) {
        if (u < 0.5) {
            *quad = q;
            *quadU = 2 * u;
            *quadV = 2 * v;
        } else {
            *quad = q + 1;
            *quadU = 2 * v;
            *quadV = 2 * (1 - u);
        }
    } else if (u >= 0.5) {
        *quad = q + 2;
        *quadU = 2 * (1 - u);
        *quadV = 2 * (1 - v);
    } else {
        *quad = q + 3;
        *quadU = 2 * (1 - v);
        *quadV = 2 * u;
    }
}

void cageToCellParam(int level, int face, double u, double v, int* cell, double* cellU,
                     double* cellV) {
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
    const long long wide =
        static_cast<long long>(r) * n + (static_cast<long long>(std::pow(4.0, level)) * face + c);
    *cell = static_cast<int>(wide);
    *cellU = (u - c * step) / step;
    *cellV = (v - r * step) / step;
}

void cellToCageParam(int level, int cell, double cellU, double cellV, int* face, double* u,
                     double* v) {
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

void cellBaseFace(const FirstStepRecords& records, bool recordBaseFaces, int level, int cell,
                  int* baseFace) {
    if (!hasCellNumbering(level)) return;
    if (level == 0) {
        *baseFace = cell;
        return;
    }
    if (recordBaseFaces) {
        int quad = cell;
        for (int i = 1; i < level; ++i) quad /= 4;
        // Not refined yet: no level-1 quads recorded to look up.
        if (inTable(quad, records.quadBaseFace)) *baseFace = records.quadBaseFace[quad];
        return;
    }
    for (int i = 0; i < level; ++i) cell /= 4;
    *baseFace = cell;
}

void cellToLogicalParam(const FirstStepRecords& records, int level, int cell, double u, double v,
                        int* logicalFace, double* faceU, double* faceV) {
    if (!hasCellNumbering(level)) return;
    if (level == 0) {
        *logicalFace = cell;
        *faceU = u;
        *faceV = v;
        return;
    }
    for (int i = 1; i < level; ++i) {
        foldIntoParent(cell % 4, u, v);
        cell /= 4;
    }
    // Without first-step records there is no logical face to name.
    const std::vector<int>& offsets = records.baseFaceOffsets;
    if (!inTable(cell, records.quadLogicalFace) || !inTable(cell, records.quadBaseFace)) return;
    const int b = records.quadBaseFace[cell];
    if (b < 0 || !inTable(b + 1LL, offsets)) return;
    *logicalFace = records.quadLogicalFace[cell];
    if (offsets[b + 1] - offsets[b] == 4) foldIntoParent(cell - offsets[b], u, v);
    *faceU = u;
    *faceV = v;
}

void logicalCellRanges(const FirstStepRecords& records, bool hasNonQuads, int level,
                       const std::vector<int>& logicalFaces, std::vector<int>& firstCells,
                       std::vector<int>& cellCounts) {
    const std::vector<bool>& isBaseQuad = records.logicalIsBaseQuad;
    const size_t entries = firstCells.size();
    const bool numbered = hasCellNumbering(level);
    const long long whole = numbered ? intPow(4, level) : 0;
    const long long piece = numbered ? intPow(4, level - 1) : 0;
    // Whole base quads among the logical faces before each id.
    std::vector<int> quadsBefore;
    if (numbered && !records.baseFaceOffsets.empty()) {
        quadsBefore.resize(isBaseQuad.size() + 1, 0);
        for (size_t l = 0; l < isBaseQuad.size(); ++l)
            quadsBefore[l + 1] = quadsBefore[l] + (isBaseQuad[l] ? 1 : 0);
    }
    for (size_t j = 0; j < entries; ++j) {
        const long long id = logicalFaces.empty() ? static_cast<long long>(j) : logicalFaces[j];
        long long first = 0;
        long long count = 0;
        if (!numbered) {
        } else if (!records.baseFaceOffsets.empty()) {
            if (inTable(id, isBaseQuad)) {
                count = isBaseQuad[id] ? whole : piece;
                first = quadsBefore[id] * whole + (id - quadsBefore[id]) * piece;
            }
        } else if (!hasNonQuads) {
            count = whole;
            first = id * whole;
        }
        firstCells[j] = static_cast<int>(first);
        cellCounts[j] = static_cast<int>(count);
    }
}

void logicalFacesOfBase(const FirstStepRecords& records, bool hasNonQuads, int baseFace,
                        std::vector<int>& logicalFaces) {
    int quad = 0;
    int corners = 0;
    if (!subFaceRange(records, hasNonQuads, 1, baseFace, quad, corners) ||
        !inTable(quad, records.quadLogicalFace))
        return;
    const int l = records.quadLogicalFace[quad];
    if (!inTable(l, records.logicalIsBaseQuad)) return;
    if (records.logicalIsBaseQuad[l]) {
        logicalFaces.push_back(l);
        return;
    }
    for (int i = 0; i < corners; ++i) logicalFaces.push_back(l + i);
}

}  // namespace qelsubd
