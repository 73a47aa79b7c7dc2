// Limit texture coordinate of a face of the current mesh.
#include "eval/Evaluation.h"

namespace qelsubd {

bool evaluateUVOfCell(const EvalMesh& m, int cell, double u, double v, Double2& uv) {
    const MeshArrays& mesh = m.gather.mesh;
    const Topology& topology = m.gather.topology;
    // Without usable texture coordinates (all of them one point, as in the
    // form without texture coordinates even after refinement, or indices
    // outside the list) the texture-space neighbourhoods are degenerate and
    // are never walked: the limit is that one point, or (0, 0).
    if (mesh.uvs.empty() || !topology.hasUVTopology || topology.hasUniformUVs) {
        uv = mesh.uvs.empty() ? Double2{0.0, 0.0} : Double2{mesh.uvs[0][0], mesh.uvs[0][1]};
        return true;
    }
    // The mesh is all quads: the whole-face record is always looked for.
    RecordsAt<Float2> at;
    if (!fetchRecords(m, cell, u, v, true, at)) return false;
    Double2 noDerivatives[2];
    evalRecordsAt(at, m.records, u, v, false, uv, noDerivatives[0], noDerivatives[1]);
    return true;
}

}  // namespace qelsubd
