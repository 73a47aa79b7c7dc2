// The id-mapping operations: base faces, cage faces, logical faces and the
// cells of a level, answered from the first-step records.
#include <climits>

#include "base/IntPow.h"
#include "base/LevelRange.h"
#include "core/QelSubdImpl.h"
#include "topology/IdMapping.h"

namespace qelsubd {

// Translates ids and parameters between base faces, cage faces, logical faces and the cells of a
// level. The operations that depend on logical ids call ensureLogicalMesh first, because that
// conversion can replace the mesh and fill the first-step records they then read. It takes
// meshLock as writer, so a caller must not hold that lock. Cells of one cage face are consecutive,
// 4^level of them, which lets the last two methods work by arithmetic alone.
void QelSubdImpl::getSubFaces(int level, int baseFace, int** cells, int* count) {
    if (getUseLogicalIds()) ensureLogicalMesh();
    int first = 0;
    int n = 0;
    int*& list = *cells;
    if (!subFaceRange(firstStep, mesh.hasNonQuads.load(), level, baseFace, first, n)) {
        delete[] list;
        list = nullptr;
        *count = 0;
        return;
    }
    // The caller's list is reused only if *count already equals n. Otherwise it is released with
    // delete[], so it must be null or come from new[].
    if (n != *count) {
        delete[] list;
        list = nullptr;
    }
    if (!list) {
        list = new int[static_cast<size_t>(n)];
        *count = n;
    }
    // The sub-faces are consecutive: first 8 and n 4 give 8, 9, 10, 11.
    for (int i = 0; i < n; ++i) list[i] = first + i;
}

void QelSubdImpl::faceToCellParam(int face, double u, double v, int* cell, double* cellU,
                                  double* cellV) {
    cageToCellParam(getLevel(), face, u, v, cell, cellU, cellV);
}

void QelSubdImpl::cellToFaceParam(int level, int cell, double cellU, double cellV, int* face,
                                  double* u, double* v) {
    cellToCageParam(level, cell, cellU, cellV, face, u, v);
}

void QelSubdImpl::getCellBaseFace(int level, int cell, int* baseFace) {
    cellBaseFace(firstStep, recordBaseFaces, level, cell, baseFace);
}

void QelSubdImpl::cellToLogicalFaceParam(int level, int cell, double u, double v, int* logicalFace,
                                         double* faceU, double* faceV) {
    cellToLogicalParam(firstStep, level, cell, u, v, logicalFace, faceU, faceV);
}

void QelSubdImpl::getCellRanges(int level, const std::vector<int>& logicalFaces,
                                std::vector<int>& firstCells, std::vector<int>& cellCounts) {
    // Converting comes before the arguments below are read, so that the flag and the records
    // describe the same mesh.
    if (getUseLogicalIds()) ensureLogicalMesh();
    logicalCellRanges(firstStep, mesh.hasNonQuads.load(), level, logicalFaces, firstCells,
                      cellCounts);
}

void QelSubdImpl::getLogicalFaces(int baseFace, std::vector<int>& logicalFaces, bool clear) {
    ensureLogicalMesh();
    if (clear) logicalFaces.clear();
    // Without refinement the base face is its own logical face, and no first-step record is
    // consulted.
    if (getLevel() == 0) {
        logicalFaces.push_back(baseFace);
        return;
    }
    logicalFacesOfBase(firstStep, mesh.hasNonQuads.load(), baseFace, logicalFaces);
}

int QelSubdImpl::getBaseFaceOfLogicalFace(int logicalFace) {
    ensureLogicalMesh();
    const int level = getLevel();
    if (level >= 1) return baseFaceOfLogical(firstStep, logicalFace);
    // At level 0 a logical face is a base face.
    if (level == 0 && logicalFace < mesh.faceCount()) return logicalFace;
    return -1;
}

void QelSubdImpl::getCellsOfFace(int face, std::vector<int>& cells, bool clear) {
    if (clear) cells.clear();
    const int level = getLevel();
    // Without cell numbering nothing is appended; the list is empty if it was cleared, else as it
    // came.
    if (!hasCellNumbering(level)) return;
    // The 64-bit count makes the product below 64-bit too. At level 2, n is 16 and face 3 owns
    // cells 48 to 63.
    const long long n = intPow(4, level);
    // The whole range must be cell numbers: no negative face, no last cell
    // past the int range.
    const long long first = face * n;
    if (face < 0 || first + n - 1 > INT_MAX) return;
    // The counter is 64-bit as well: a range may end exactly at INT_MAX, and an int would overflow
    // on the step past it.
    for (long long cell = first; cell < first + n; ++cell) cells.push_back(static_cast<int>(cell));
}

int QelSubdImpl::getFaceOfCell(int cell) {
    const int level = getLevel();
    // Division truncates towards zero: a negative cell would land in face 0.
    if (!hasCellNumbering(level) || cell < 0) return -1;
    // At level 2, cell 37 gives 37 / 16 = 2. The cell is not compared with the size of the mesh.
    return cell / intPow(4, level);
}

}  // namespace qelsubd
