// Logical faces: a base quad is one, a base face of k other corners is k,
// one per level-1 quad it splits into.
#include "core/QelSubdImpl.h"
#include "topology/LevelRange.h"

namespace qelsubd {

int QelSubdImpl::baseFaceOfLogical(int logicalFace) const {
    if (!inTable(logicalFace, logicalFirstQuad)) return -1;
    const int quad = logicalFirstQuad[logicalFace];
    return inTable(quad, quadBaseFace) ? quadBaseFace[quad] : -1;
}

}  // namespace qelsubd
