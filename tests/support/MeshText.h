// A mesh's text form, as write gives it.
#ifndef QELSUBD_TESTS_SUPPORT_MESH_TEXT_H
#define QELSUBD_TESTS_SUPPORT_MESH_TEXT_H

#include <sstream>
#include <string>

#include "QelSubd.h"

namespace qelsubd::test {

inline std::string textOf(QelSubd& mesh) {
    std::ostringstream out;
    mesh.write(out);
    return out.str();
}

}  // namespace qelsubd::test

#endif
