// Connectivity and id mappings until they are built: nothing is built and
// every mapping leaves its outputs untouched.
#include "core/QelSubdImpl.h"

namespace qelsubd {

int intPow(int, int) { return 1; }
int& EdgeLookup::findOrInsert(int, int) {
    static thread_local int none = -1;
    none = -1;
    return none;
}
void EdgeLookup::reserve(int) {}
void EdgeLookup::clear() {}
void EdgeLookup::rehash(int) {}

void QelSubdImpl::ensureTopology() {}
void QelSubdImpl::buildTopology() {}
int QelSubdImpl::addCornerEdge(int, int, int, int, int, int) { return -1; }
void QelSubdImpl::ensureLogicalMesh() {}
int QelSubdImpl::getAdjacentFace(int, int, int&, int&) const { return -1; }
int QelSubdImpl::getAdjacentUVFace(int, int, int&, int&) const { return -1; }
void QelSubdImpl::getCornerEdgeEnds(int, int, const std::vector<int>&, int&, int&) const {}
void QelSubdImpl::logicalToQuadParam(int, double, double, int*, double*, double*) {}
void QelSubdImpl::getSubFaces(int, int, int**, int*) {}
void QelSubdImpl::faceToCellParam(int, double, double, int*, double*, double*) {}
void QelSubdImpl::cellToFaceParam(int, int, double, double, int*, double*, double*) {}
void QelSubdImpl::getCellBaseFace(int, int, int*) {}
void QelSubdImpl::cellToLogicalFaceParam(int, int, double, double, int*, double*, double*) {}
void QelSubdImpl::getCellRanges(int, const std::vector<int>&, std::vector<int>&,
                                std::vector<int>&) {}
void QelSubdImpl::getLogicalFaces(int, std::vector<int>&, bool) {}
int QelSubdImpl::getBaseFaceOfLogicalFace(int) { return -1; }
void QelSubdImpl::getCellsOfFace(int, std::vector<int>&, bool) {}
int QelSubdImpl::getFaceOfCell(int) { return -1; }

}  // namespace qelsubd
