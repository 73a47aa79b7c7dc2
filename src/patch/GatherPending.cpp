// Once-subdivided points and gathering until they are built: every gather
// reports failure.
#include "core/QelSubdImpl.h"

namespace qelsubd {

// Each body ignores its arguments and returns at once: the face points are zero, and the vertex
// points and gathers return false without writing the point or record passed by reference, so a
// caller must test the result before reading either.
Float3 QelSubdImpl::computeFacePoint(int) { return {0.0f, 0.0f, 0.0f}; }
Float2 QelSubdImpl::computeFacePointUV(int) const { return {0.0f, 0.0f}; }
bool QelSubdImpl::computeVertexPoint(int, int, VertexRing&, bool, Float3&) { return false; }
bool QelSubdImpl::computeVertexPointUV(int, int, VertexRingUV&, bool, Float2&) const {
    return false;
}
bool QelSubdImpl::gatherFacePatch(int, FacePatchRecord<Float3>&) { return false; }
bool QelSubdImpl::gatherFacePatchUV(int, FacePatchRecord<Float2>&) { return false; }
bool QelSubdImpl::gatherQuadrantPatch(int, int, QuadrantPatchRecord<Float3>&) { return false; }
bool QelSubdImpl::gatherQuadrantPatchUV(int, int, QuadrantPatchRecord<Float2>&) { return false; }

}  // namespace qelsubd
