// Which axis of an asset points up. Pictures and glTF look at a scene with
// +Y up, so a Z-up asset is turned before it is drawn or written.
#ifndef QELSUBD_APPS_CLI_UP_AXIS_H
#define QELSUBD_APPS_CLI_UP_AXIS_H

#include <cstddef>

namespace qelsubd::cli {

enum class UpAxis { Y, Z };

/// Turns `count` points or directions (3 floats each) in place so that the
/// asset's up axis becomes +Y: for Z up (x, y, z) -> (x, z, -y), a rotation
/// about x that keeps handedness. Y up leaves them as they are.
void turnToYUp(UpAxis up, float* xyz, std::size_t count);

}  // namespace qelsubd::cli

#endif
