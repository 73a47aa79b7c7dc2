// The tool's tessellation through the library's own, chunk by chunk into
// the writer: watertight, since every shared point is evaluated once.
#ifndef QELSUBD_APPS_CLI_LIBRARY_TESSELLATION_H
#define QELSUBD_APPS_CLI_LIBRARY_TESSELLATION_H

#include "cli/commands/CommandSupport.h"

namespace qelsubd::cli {

/// How finely to cut: n segments per edge, or by limit length.
struct EdgeRates {
    int n = 8;
    double edgeLength = 0.0;  // > 0: each edge's limit length over this, at most maxRate
    int maxRate = 64;
};

/// Writes the library's tessellation of a mesh of quads to `file` as it
/// comes. Texture seams split the vertex (a copy of the same position for
/// each side) unless `weldPositions`, which keeps one vertex per position
/// and drops the texture coordinates.
StreamedTessellation tessellateWithLibrary(const PreparedMesh& prepared, const EdgeRates& rates,
                                           int threads, OutputFile& file, MeshFormat format,
                                           bool weldPositions, bool allowGaps,
                                           const TriangleWriterOptions& writer = {});

}  // namespace qelsubd::cli

#endif
