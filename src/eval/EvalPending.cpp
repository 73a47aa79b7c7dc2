// Record caches and evaluators until they are built: lookups miss, stores
// keep nothing and every evaluation reports failure.
#include "core/QelSubdImpl.h"

namespace qelsubd {

bool QelSubdImpl::findCellPatch(int, FacePatchRecord<Float3>&) { return false; }
bool QelSubdImpl::findCellUVPatch(int, FacePatchRecord<Float2>&) { return false; }
bool QelSubdImpl::findQuadrantPatch(int, int, QuadrantPatchRecord<Float3>&) { return false; }
bool QelSubdImpl::findQuadrantUVPatch(int, int, QuadrantPatchRecord<Float2>&) { return false; }
void QelSubdImpl::storeCellPatch(int, int, const std::vector<Float3>&) {}
void QelSubdImpl::storeCellUVPatch(int, int, const std::vector<Float2>&) {}
void QelSubdImpl::storeQuadrantPatch(int, int, int, int, int, bool, const std::vector<Float3>&) {}
void QelSubdImpl::storeQuadrantPatch(int, int, int, int, const std::vector<Float3>&) {}
void QelSubdImpl::storeQuadrantUVPatch(int, int, int, int, int, bool,
                                       const std::vector<Float2>&) {}
void QelSubdImpl::storeQuadrantUVPatch(int, int, int, int, const std::vector<Float2>&) {}
bool QelSubdImpl::evaluateLimitPosition(int, double, double, float*, float*, float*, bool) {
    return false;
}
bool QelSubdImpl::evaluateLimitUV(int, double, double, float*) { return false; }
bool QelSubdImpl::evaluate(int, double, double, double*, double*, double*, double*, double*) {
    return false;
}
bool QelSubdImpl::evaluatePosition(int, double, double, double*, double*, double*) {
    return false;
}
bool QelSubdImpl::evaluateUV(int, double, double, double*, double*) { return false; }
bool QelSubdImpl::evaluateCurvature(int, double, double, double*, double*) { return false; }

}  // namespace qelsubd
