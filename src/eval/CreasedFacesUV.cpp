// Texture coordinates of creased cells: evaluated on the mesh cut at its
// infinitely sharp edges, whose texture fans are cut there too, so that
// each side of a crease is a texture boundary as refinement makes it, and
// beside finite sharpness on the sub-face of the local refinement.
#include "base/Messages.h"
#include "eval/CreasedFaces.h"
#include "eval/SubFaceLookup.h"

namespace qelsubd {

namespace {

// The texture coordinate at (u, v) of `face` of a cut mesh; false where the
// cut does not evaluate it.
bool uvOnCut(const SharpCut& cut, RecordSlots& records, int face, double u, double v, Double2& uv) {
    if (cut.uvFaces[face] != CutFace::Exact) return false;
    return evaluateUVOfCell({gatherMeshOf(cut), records}, face, u, v, uv);
}

}  // namespace

bool CreasedFaces::evaluateUV(const CreasedMesh& m, const EvalMesh& plain, int cell, double u,
                              double v, Double2& uv) {
    ensureBuilt(m);
    SemiSharpPoint at;
    CutFace kind = cut_.uvFaces[cell];
    bool ok = false;
    if (locateSemiSharp(semiSharp_, cell, u, v, at)) {
        const size_t level = static_cast<size_t>(at.level);
        const SharpCut& cut = semiSharp_.levels[level].cut;
        kind = cut.uvFaces[at.face];
        ok = uvOnCut(cut, *levelRecords_[level], at.face, at.u, at.v, uv);
    } else if (kind == CutFace::Exact) {
        // Without texture coordinates to cut the mesh's own answer is the same.
        if (cut_.fixedUVs.empty()) return evaluateUVOfCell(plain, cell, u, v, uv);
        ok = uvOnCut(cut_, records_, cell, u, v, uv);
    }
    if (kind != CutFace::Exact && !creaseReported_.exchange(true))
        reportMessage("Subd::eval() on face %d: %s not evaluated yet in texture space\n", cell,
                      refusedKindName(kind));
    return ok;
}

}  // namespace qelsubd
