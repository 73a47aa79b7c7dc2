// The caller's face ids as faces of the current mesh, for the evaluators.
#include "base/IntPow.h"
#include "base/LevelRange.h"
#include "base/Messages.h"
#include "core/QelSubdImpl.h"
#include "topology/IdMapping.h"

namespace qelsubd {

namespace {

bool inRange(int id, std::size_t size) { return id >= 0 && static_cast<std::size_t>(id) < size; }

}  // namespace

// Every id is tested against the table it indexes before it is used, so a
// negative or oversized id never reaches a mapping or a lookup. Whether the
// cell evaluates is the evaluation's to say.
bool QelSubdImpl::mapEvaluationFace(int face, double& u, double& v, int& cell) {
    const std::size_t faceCount = mesh.faceVertexCounts.size();
    const int level = getLevel();
    cell = face;
    bool known = true;
    if (getIsCageFaceEvaluation() && !mesh.hasNonQuads.load() && level != 0) {
        // Without cell numbering no cage id addresses a cell; 4^level has
        // no int to divide by there.
        known = hasCellNumbering(level) &&
                inRange(face, faceCount / static_cast<std::size_t>(intPow(4, level)));
        if (known) {
            cell = -1;  // stays so when the parameters have no cell
            faceToCellParam(face, u, v, &cell, &u, &v);
        }
    }
    if (known && getUseLogicalIds() && level == 1) {
        known = inRange(face, firstStep.logicalFirstQuad.size());
        if (known) logicalToQuadParam(firstStep, face, u, v, &cell, &u, &v);
    }
    if (known && inRange(cell, faceCount)) return true;
    reportMessage("Subd::eval() called with faceId %d >= upper bound of %d\n", known ? cell : face,
                  getNumFaces(false));
    return false;
}

}  // namespace qelsubd
