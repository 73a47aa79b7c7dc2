// Logical faces: a base quad is one, a base face of k other corners is k,
// one per level-1 quad it splits into. Logical ids follow base-face order.
#include "core/QelSubdImpl.h"
#include "topology/LevelRange.h"

namespace qelsubd {

namespace {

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
        case 0: u = s / 2; v = t / 2; break;
        case 1: u = 1 - t / 2; v = s / 2; break;
        case 2: u = 1 - s / 2; v = 1 - t / 2; break;
        default: u = t / 2; v = 1 - s / 2; break;
    }
}

}  // namespace

int QelSubdImpl::baseFaceOfLogical(int logicalFace) const {
    if (!inTable(logicalFace, logicalFirstQuad)) return -1;
    const int quad = logicalFirstQuad[logicalFace];
    return inTable(quad, quadBaseFace) ? quadBaseFace[quad] : -1;
}

void QelSubdImpl::cellToLogicalFaceParam(int level, int cell, double u, double v,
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
    if (!inTable(cell, quadLogicalFace) || !inTable(cell, quadBaseFace)) return;
    const int b = quadBaseFace[cell];
    if (b < 0 || !inTable(b + 1LL, baseFaceOffsets)) return;
    *logicalFace = quadLogicalFace[cell];
    if (baseFaceOffsets[b + 1] - baseFaceOffsets[b] == 4) foldIntoParent(cell - baseFaceOffsets[b], u, v);
    *faceU = u;
    *faceV = v;
}

void QelSubdImpl::getCellRanges(int level, const std::vector<int>& logicalFaces,
                                std::vector<int>& firstCells, std::vector<int>& cellCounts) {
    if (getUseLogicalIds()) ensureLogicalMesh();
    const size_t entries = firstCells.size();
    const bool numbered = hasCellNumbering(level);
    const long long whole = numbered ? intPow(4, level) : 0;
    const long long piece = numbered ? intPow(4, level - 1) : 0;
    // Whole base quads among the logical faces before each id.
    std::vector<int> quadsBefore;
    if (numbered && !baseFaceOffsets.empty()) {
        quadsBefore.resize(logicalIsBaseQuad.size() + 1, 0);
        for (size_t l = 0; l < logicalIsBaseQuad.size(); ++l)
            quadsBefore[l + 1] = quadsBefore[l] + (logicalIsBaseQuad[l] ? 1 : 0);
    }
    const bool quadMesh = !hasNonQuads.load(std::memory_order_acquire);
    for (size_t j = 0; j < entries; ++j) {
        const long long id = logicalFaces.empty() ? static_cast<long long>(j) : logicalFaces[j];
        long long first = 0;
        long long count = 0;
        if (!numbered) {
        } else if (!baseFaceOffsets.empty()) {
            if (inTable(id, logicalIsBaseQuad)) {
                count = logicalIsBaseQuad[id] ? whole : piece;
                first = quadsBefore[id] * whole + (id - quadsBefore[id]) * piece;
            }
        } else if (quadMesh) {
            count = whole;
            first = id * whole;
        }
        firstCells[j] = static_cast<int>(first);
        cellCounts[j] = static_cast<int>(count);
    }
}

void QelSubdImpl::getLogicalFaces(int baseFace, std::vector<int>& logicalFaces, bool clear) {
    ensureLogicalMesh();
    if (clear) logicalFaces.clear();
    if (getLevel() == 0) {
        logicalFaces.push_back(baseFace);
        return;
    }
    int quad = 0;
    int corners = 0;
    if (!subFaceRange(1, baseFace, quad, corners) || !inTable(quad, quadLogicalFace)) return;
    const int l = quadLogicalFace[quad];
    if (!inTable(l, logicalIsBaseQuad)) return;
    if (logicalIsBaseQuad[l]) {
        logicalFaces.push_back(l);
        return;
    }
    for (int i = 0; i < corners; ++i) logicalFaces.push_back(l + i);
}

int QelSubdImpl::getBaseFaceOfLogicalFace(int logicalFace) {
    ensureLogicalMesh();
    const int level = getLevel();
    if (level >= 1) return baseFaceOfLogical(logicalFace);
    // At level 0 a logical face is a base face.
    if (level == 0 && logicalFace < static_cast<int>(faceVertexCounts.size())) return logicalFace;
    return -1;
}

void QelSubdImpl::logicalToQuadParam(int logicalFace, double u, double v, int* quad,
                                     double* quadU, double* quadV) {
    if (!inTable(logicalFace, logicalFirstQuad) || !inTable(logicalFace, logicalIsBaseQuad)) return;
    const int q = logicalFirstQuad[logicalFace];
    if (!logicalIsBaseQuad[logicalFace]) {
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

}  // namespace qelsubd
