// Refinement, position updates, limit positions and bounds until they are
// built: the mesh is left as it is and every output untouched.
#include "core/QelSubdImpl.h"

namespace qelsubd {

// The pointer is never read, so null is accepted and nothing of the caller's data is kept.
void QelSubdImpl::setVertexPositions(const float*, int, int) {}
void QelSubdImpl::subdivide(int) {}
void QelSubdImpl::refineLevelPoints() {}
void QelSubdImpl::computeFacePoints(bool) {}
void QelSubdImpl::computeFacePointsUV(bool) {}
void QelSubdImpl::computeEdgePoints(bool) {}
void QelSubdImpl::computeEdgePointsUV(bool) {}
// The float buffer keeps whatever the caller had in it, so it must hold a value before the call if
// it is read afterwards.
void QelSubdImpl::smoothVertex(const VertexInfo&, float*, bool) const {}
void QelSubdImpl::smoothUV(const UVInfo&, float*, bool) const {}
void QelSubdImpl::discardPositionCaches(bool) {}
void QelSubdImpl::discardUVCaches(bool) {}
void QelSubdImpl::discardConnectivity(bool) {}
void QelSubdImpl::computeLimitPositions() {}
// Null for every index, with no range check: callers must test the pointer before reading
// coordinates.
const float* QelSubdImpl::getLimitPosition(unsigned) { return nullptr; }
// The six double pointers are never dereferenced; a caller that reads the values back must have
// initialised them.
void QelSubdImpl::getFaceBounds(int, double*, double*, double*, double*, double*, double*, bool,
                                bool) {}
void QelSubdImpl::getFacesBounds(const std::vector<int>&, double*, double*, double*, double*,
                                 double*, double*, bool, bool) {}
void QelSubdImpl::getFaceIdBounds(int, double*, double*, double*, double*, double*, double*) {}
// No status is returned, so a caller cannot tell from the call that no box was written.
void QelSubdImpl::getBoundingBox(double*, double*, double*, double*, double*, double*) {}

}  // namespace qelsubd
