// The one-time logical refinement, run where no batch can be in flight.
#include "MeshHandle.h"

namespace qelsubd_python {

bool takesBaseVertices(QelSubd& mesh) { return mesh.getUseLogicalIds() && mesh.getLevel() == 1; }

void refineForLogicalIds(MeshHandle& handle) {
    QelSubd& mesh = *handle.mesh;
    if (!handle.mayHaveNonQuads || !mesh.getUseLogicalIds()) return;
    // Any call that needs logical ids runs the refinement; this one only
    // answers a question besides.
    mesh.getBaseFaceOfLogicalFace(0);
    handle.mayHaveNonQuads = false;
}

}  // namespace qelsubd_python
