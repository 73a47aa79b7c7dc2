// Position records of a face, and their evaluation.
#include "eval/Evaluation.h"

namespace qelsubd {

bool fetchPositionPatch(const EvalMesh& m, int cell, double u, double v, PatchSource& source) {
    source = PatchSource{};
    source.cell = cell;
    source.slots = &m.records;
    // The whole-face gathering reads its neighbours as quads, which holds
    // only once every face is one.
    const bool wholeFaces = !m.gather.mesh.hasNonQuads.load();
    return fetchRecords(m, cell, u, v, wholeFaces, source);
}

void evaluatePositionSource(const PatchSource& source, double u, double v, bool wantDerivatives,
                            Double3& P, Double3& Pu, Double3& Pv) {
    // Fresh records are always evaluated with derivatives, so a first call
    // and a later hit give the same position.
    const bool derivatives = wantDerivatives || source.fresh;
    evalRecordsAt(source, *source.slots, u, v, derivatives, P, Pu, Pv);
    // Only sub-face records have a scale and an origin of their own.
    if (source.derivativeScale == 1.0) return;
    for (int k = 0; k < 3; ++k) {
        P[k] += source.origin[k];
        Pu[k] *= source.derivativeScale;
        Pv[k] *= source.derivativeScale;
    }
}

}  // namespace qelsubd
