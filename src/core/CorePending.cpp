// Queries and the text format until they are built: counts read zero,
// pointers are null and text input and output report failure.
#include "core/QelSubdImpl.h"

namespace qelsubd {

bool QelSubdImpl::isEmpty() { return true; }
int QelSubdImpl::getNumVertices(bool) { return 0; }
int QelSubdImpl::getNumUVs() { return 0; }
int QelSubdImpl::getNumFaces(bool) { return 0; }
int QelSubdImpl::getNumFaceVertices() { return 0; }
const float* QelSubdImpl::getVertexPosition(unsigned) { return nullptr; }
const float* QelSubdImpl::getUV(unsigned) { return nullptr; }
const int* QelSubdImpl::getFaceVertexCounts() { return nullptr; }
const int* QelSubdImpl::getFaceVertexIndices(int) { return nullptr; }
const int* QelSubdImpl::getFaceUVIndices() { return nullptr; }
int QelSubdImpl::getFaceId(int) { return 0; }
bool QelSubdImpl::write(std::ostream&) { return false; }
bool QelSubdImpl::read(std::istream&) { return false; }

}  // namespace qelsubd
