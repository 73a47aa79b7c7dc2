// Down the level tree, one quadrant a step, until a child evaluates.
#include "eval/SubFaceLookup.h"

namespace qelsubd {

// Descends from the face's root, doubling (u, v) into the chosen quadrant at each level, until a
// child that evaluates is found.
bool locateSemiSharp(const SemiSharpLevels& levels, int face, double u, double v,
                     SemiSharpPoint& at) {
    if (static_cast<size_t>(face) >= levels.rootFace.size() || levels.rootFace[face] < 0)
        return false;
    int current = levels.rootFace[face];
    for (size_t l = 0; l < levels.levels.size(); ++l) {
        const int column = u >= 0.5 ? 1 : 0;
        const int row = v >= 0.5 ? 1 : 0;
        // Quadrants run around the face, so the upper row is reversed: column 0 is 3 and column 1
        // is 2.
        const int quadrant = row ? 3 - column : column;
        u = 2.0 * u - column;
        v = 2.0 * v - row;
        const int child = levels.levels[l].children[4 * static_cast<size_t>(current) + quadrant];
        if (child >= 0) {
            at = {static_cast<int>(l), child, u, v};
            return true;
        }
        // Negative children encode the face to descend into: -4 leads to face 3.
        current = -1 - child;
    }
    return false;
}

}  // namespace qelsubd
