// Evaluators until the patch evaluation and gathering they rest on are
// built: every evaluation reports failure.
#include "core/QelSubdImpl.h"

namespace qelsubd {

// Each member here returns false and leaves its outputs untouched, so a caller must test the
// result before reading them.
bool QelSubdImpl::mapEvaluationFace(int, double&, double&, int&) { return false; }
bool QelSubdImpl::fetchPositionPatch(int, double, double, FacePatchRecord<Float3>&,
                                     QuadrantPatchRecord<Float3>&, PatchSource&) {
    return false;
}
// A program may hold just one definition of each of these members, so these must leave the build
// when working ones are linked in.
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
