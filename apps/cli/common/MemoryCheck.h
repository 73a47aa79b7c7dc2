// Work that needs more memory than the machine has is refused before it
// starts, instead of failing (or swapping) halfway.
#ifndef QELSUBD_APPS_CLI_MEMORY_CHECK_H
#define QELSUBD_APPS_CLI_MEMORY_CHECK_H

#include <string>

namespace qelsubd::cli {

/// Bytes the system can give now: MemAvailable, or free pages where that is
/// not reported, and no more than the address-space limit.
double availableMemory();

/// Throws UserError naming `what`, the need and `available` when `bytes`
/// exceed it.
void checkMemory(const std::string& what, double bytes, double available);

}  // namespace qelsubd::cli

#endif
