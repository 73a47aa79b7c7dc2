// The tool's tessellation through the library's own, chunk by chunk into
// a writer: watertight, since every shared point is evaluated once.
#ifndef QELSUBD_APPS_CLI_LIBRARY_TESSELLATION_H
#define QELSUBD_APPS_CLI_LIBRARY_TESSELLATION_H

#include <functional>
#include <memory>

#include "cli/commands/CommandSupport.h"

namespace qelsubd::cli {

/// How finely to cut: n segments per edge, or by limit length.
struct EdgeRates {
    int n = 8;
    double edgeLength = 0.0;  // > 0: each edge's limit length over this, at most maxRate
    int maxRate = 64;
};

/// How texture seams come out.
enum class SeamVertices {
    Copied,    // a copy of the position for each side: one vertex per texture vertex
    Separate,  // each position once, texture vertices of their own (TriangleMesh::triangleUVs)
    Welded,    // each position once, no texture coordinates
};

/// Where the triangles go: a stream opened once the counts are known.
struct TriangleOutput {
    std::function<std::unique_ptr<TriangleStream>(const TriangleCounts&)> open;
    SeamVertices seams = SeamVertices::Copied;
    bool curvature = true;  // off: TriangleMesh::curvatures stay empty
    bool allowGaps = false;
    const char* label = "tessellate";
};

/// The file writer of `format`; OBJ names each position once.
TriangleOutput fileOutput(OutputFile& file, MeshFormat format, bool weldPositions,
                          const TriangleWriterOptions& writer = {});

/// Hands the library's tessellation of `prepared` to `output` as it comes.
/// Vertices and triangles carry logical faces and their (u, v), also on a
/// mesh with non-quads, which the library tessellates on its split mesh
/// (see splitEdgeRates for what -n means there). Throws UserError when
/// nothing evaluates or a face is left uncovered without allowGaps.
StreamedTessellation tessellateWithLibrary(const PreparedMesh& prepared, const EdgeRates& rates,
                                           int threads, const TriangleOutput& output);

/// The same kept in memory as one mesh; `output` says what it holds (its
/// `open` is not used, and separate texture vertices are copied).
struct CollectedTessellation {
    TriangleMesh mesh;
    StreamedTessellation run;
};
CollectedTessellation collectTessellation(const PreparedMesh& prepared, const EdgeRates& rates,
                                          int threads, TriangleOutput output);

}  // namespace qelsubd::cli

#endif
