/*
 * Routes one warning by whether the caller passed a list; null means standard error.
 */
#include "readers/Warnings.h"

#include <cstdio>

namespace qelsubd::io {

void warn(Warnings* warnings, const std::string& message) {
    if (warnings)
        warnings->push_back(message);
    else
        std::fprintf(stderr, "qelsubd: warning: %s\n", message.c_str());
}

}  // namespace qelsubd::io
