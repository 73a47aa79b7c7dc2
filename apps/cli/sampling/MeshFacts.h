// What the library tells of the mesh the tool samples: its edges and its
// logical faces, kept for the samplers and the reports.
#ifndef QELSUBD_APPS_CLI_MESH_FACTS_H
#define QELSUBD_APPS_CLI_MESH_FACTS_H

#include <vector>

#include "QelSubd.h"

namespace qelsubd::cli {

struct MeshEdges {
    std::vector<QelSubd::Edge> edges;
    std::vector<int> cornerEdges;  // per corner: the edge to the next corner of its face
};

/// The edges of the library's level-0 mesh: the caller's, or with
/// `repaired` the cut and split mesh that welds.
MeshEdges queryEdges(QelSubd& subd, bool repaired);

struct LogicalLayout {
    std::vector<QelSubd::LogicalFace> faces;
    std::vector<int> firstOfBase;  // first logical face of each base face
    /// The mesh has non-quads, so the library evaluates on its once-refined
    /// mesh and a whole quad is reached through four refined quads.
    bool split = false;

    int count() const { return static_cast<int>(faces.size()); }
};

LogicalLayout queryLogicalLayout(QelSubd& subd);

}  // namespace qelsubd::cli

#endif
