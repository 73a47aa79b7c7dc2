// Id mappings until they are built: every mapping leaves its outputs
// untouched.
#include "core/QelSubdImpl.h"

namespace qelsubd {

// Each call here returns at once without reading its arguments, and the two that return an id
// answer -1 for any input. The void calls give no sign of this, so a caller must initialise its
// outputs beforehand.
void QelSubdImpl::logicalToQuadParam(int, double, double, int*, double*, double*) {}
void QelSubdImpl::getSubFaces(int, int, int**, int*) {}
void QelSubdImpl::faceToCellParam(int, double, double, int*, double*, double*) {}
void QelSubdImpl::cellToFaceParam(int, int, double, double, int*, double*, double*) {}
void QelSubdImpl::getCellBaseFace(int, int, int*) {}
void QelSubdImpl::cellToLogicalFaceParam(int, int, double, double, int*, double*, double*) {}
// The vectors are not cleared either: a reused one still holds its earlier entries.
void QelSubdImpl::getCellRanges(int, const std::vector<int>&, std::vector<int>&,
                                std::vector<int>&) {}
void QelSubdImpl::getLogicalFaces(int, std::vector<int>&, bool) {}
int QelSubdImpl::getBaseFaceOfLogicalFace(int) { return -1; }
void QelSubdImpl::getCellsOfFace(int, std::vector<int>&, bool) {}
int QelSubdImpl::getFaceOfCell(int) { return -1; }

}  // namespace qelsubd
