// Where to sample the limit surface and how to join the samples into a
// welded triangle mesh, decided from the cage topology alone.
//
// Every logical face gets an n x n grid of cells. Samples on a face border
// are shared by topology: a cage vertex (with its texture coordinate), a
// point on a cage edge (per texture side of a seam), the centre and spokes
// of a split face. A cage edge next to a split face carries 2n segments,
// because each half of it is a whole side of one piece; the quad on its
// other side takes the extra midpoints into its border cells.
#ifndef QELSUBD_APPS_CLI_TESSELLATION_PLAN_H
#define QELSUBD_APPS_CLI_TESSELLATION_PLAN_H

#include <cstddef>
#include <memory>
#include <vector>

#include "cli/input/ControlMesh.h"
#include "cli/sampling/FaceSupport.h"
#include "cli/sampling/MeshFacts.h"

namespace qelsubd::cli {

struct SampleSite {
    int face;  // logical face
    float u;
    float v;
};

struct TessellationPlan {
    int n = 0;
    std::vector<SampleSite> sites;   // one per output vertex
    std::vector<int> triangles;      // three vertex indices each, counter-clockwise in (u, v)
    std::vector<int> triangleFaces;  // logical face of each triangle
    int skippedBaseFaces = 0;        // faces the evaluator cannot take, left out

    int triangleCount() const { return static_cast<int>(triangleFaces.size()); }
};

TessellationPlan planTessellation(const ControlMesh& mesh, const MeshEdges& edges,
                                  const LogicalLayout& layout, const FaceSupport& support, int n);

class Planner;

/// The same plan in parts of whole faces, so that a tessellation can be
/// written while it is made: a part's sites are numbered on from those of
/// the parts before it, and its triangles use only sites made so far.
/// Memory grows with the cage and the border samples, not with n squared.
class TessellationStream {
public:
    TessellationStream(const ControlMesh& mesh, const MeshEdges& edges, const LogicalLayout& layout,
                       const FaceSupport& support, int n);
    ~TessellationStream();
    TessellationStream(const TessellationStream&) = delete;
    TessellationStream& operator=(const TessellationStream&) = delete;

    /// Plans faces until the part holds at least `sites` sites or the faces
    /// run out; `firstSite` is the number of its first site. False once
    /// every face is planned.
    bool next(std::size_t sites, TessellationPlan& part, std::size_t& firstSite);

private:
    const ControlMesh& mesh_;
    const LogicalLayout& layout_;
    const FaceSupport& support_;
    std::unique_ptr<Planner> planner_;
    int face_ = 0;
    int skipped_ = 0;
};

}  // namespace qelsubd::cli

#endif
