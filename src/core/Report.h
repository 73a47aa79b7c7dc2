// The lines the library prints for the host.
#ifndef QELSUBD_CORE_REPORT_H
#define QELSUBD_CORE_REPORT_H

#include <string>

namespace qelsubd {

/// Hands one line (no line end) to the host through the message channel.
void report(const std::string& line);

}  // namespace qelsubd

#endif
