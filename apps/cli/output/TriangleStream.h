// A tessellation written part by part, as it is sampled.
#ifndef QELSUBD_APPS_CLI_TRIANGLE_STREAM_H
#define QELSUBD_APPS_CLI_TRIANGLE_STREAM_H

#include "cli/sampling/TriangleMesh.h"

namespace qelsubd::cli {

/// Each part holds the next vertices, and triangles that use only vertices
/// given so far (their indices count from the first vertex of all).
class TriangleStream {
public:
    virtual ~TriangleStream() = default;
    virtual void add(const TriangleMesh& part) = 0;
    /// Writes what is left and commits the file.
    virtual void finish() = 0;
};

}  // namespace qelsubd::cli

#endif
