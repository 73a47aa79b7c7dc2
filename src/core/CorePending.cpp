// The text format until it is built: input and output report failure.
#include "core/QelSubdImpl.h"

namespace qelsubd {

bool QelSubdImpl::write(std::ostream&) { return false; }
bool QelSubdImpl::read(std::istream&) { return false; }

}  // namespace qelsubd
