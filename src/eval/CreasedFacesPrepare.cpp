// Records of creased cells gathered up front: on the cut mesh, or on every
// sub-face of the local refinement, one record set per sub-face.
#include <utility>
#include <vector>

#include "eval/CreasedFaces.h"

namespace qelsubd {

namespace {

// Every sub-face a semi-sharp face refines to: (step, face of that step's
// cut mesh).
std::vector<std::pair<int, int>> semiSharpLeaves(const SemiSharpLevels& levels, int cell) {
    std::vector<std::pair<int, int>> leaves;
    std::vector<std::pair<int, int>> open;
    if (levels.rootFace[cell] >= 0) open.push_back({0, levels.rootFace[cell]});
    while (!open.empty()) {
        const auto [step, k] = open.back();
        open.pop_back();
        for (int q = 0; q < 4; ++q) {
            const int child = levels.levels[step].children[4 * k + q];
            if (child >= 0)
                leaves.push_back({step, child});
            else
                open.push_back({step + 1, -1 - child});
        }
    }
    return leaves;
}

}  // namespace

bool CreasedFaces::prepare(const CreasedMesh& m, int cell) {
    if (!admits(m, cell)) return false;
    if (cut_.faces[cell] != CutFace::SemiSharp)
        return preparePositionRecords({gatherMeshOf(cut_), records_}, cell, true);
    bool all = true;
    for (const auto& [step, sub] : semiSharpLeaves(semiSharp_, cell)) {
        const size_t at = static_cast<size_t>(step);
        const EvalMesh local{gatherMeshOf(semiSharp_.levels[at].cut), *levelRecords_[at]};
        all = preparePositionRecords(local, sub, true) && all;
    }
    return all;
}

}  // namespace qelsubd
