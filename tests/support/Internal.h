// Reach the implementation behind the public class.
#ifndef QELSUBD_TESTS_SUPPORT_INTERNAL_H
#define QELSUBD_TESTS_SUPPORT_INTERNAL_H

#include "core/QelSubdImpl.h"
#include "topology/IdMapping.h"
#include "topology/Navigation.h"
#include "topology/TopologyBuild.h"

namespace qelsubd::test {

inline QelSubdImpl& implOf(QelSubd& mesh) { return static_cast<QelSubdImpl&>(mesh); }

}  // namespace qelsubd::test

#endif
