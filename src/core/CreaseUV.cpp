// Texture coordinates of creased cells: evaluated on the mesh cut at its
// infinitely sharp edges, whose texture fans are cut there too, so that
// each side of a crease is a texture boundary as refinement makes it.
#include "base/Messages.h"
#include "core/QelSubdImpl.h"

namespace qelsubd {

bool QelSubdImpl::evaluateCellUV(const EvalMesh& m, int cell, double u, double v, Double2& uv) {
    if (!creases.isCreased(cell)) return evaluateUVOfCell(m, cell, u, v, uv);
    ensureSharpCut();
    SharpCutState& state = sharpCut;
    const CutFace kind = state.cut.uvFaces[cell];
    if (kind != CutFace::Exact) {
        if (!creaseReported->exchange(true))
            reportMessage("Subd::eval() on face %d: %s not evaluated yet in texture space\n", cell,
                          refusedKindName(kind));
        return false;
    }
    const SharpCut& cut = state.cut;
    // Without texture coordinates to cut the mesh's own answer is the same.
    if (cut.fixedUVs.empty()) return evaluateUVOfCell(m, cell, u, v, uv);
    const GatherMesh gather{cut.mesh, cut.topology, cut.fixedVertices.data(), cut.fixedUVs.data(),
                            cut.movingUVCorners.data()};
    return evaluateUVOfCell({gather, state.records}, cell, u, v, uv);
}

}  // namespace qelsubd
