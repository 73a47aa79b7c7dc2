// Warnings of the readers: to the caller's list, or to standard error.
#ifndef QELSUBD_IO_WARNINGS_H
#define QELSUBD_IO_WARNINGS_H

#include <string>

#include "QelSubdIO.h"

namespace qelsubd::io {

/// Appends `message` to `warnings`, or prints it on standard error as
/// "qelsubd: warning: MESSAGE" when there is no list.
void warn(Warnings* warnings, const std::string& message);

}  // namespace qelsubd::io

#endif
