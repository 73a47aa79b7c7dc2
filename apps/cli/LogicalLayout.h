// The logical faces of a control mesh: a quad is one, a face of k != 4
// corners is k, one per corner (the quads of its first refinement step).
// The library numbers them in this order when logical ids are on.
#ifndef QELSUBD_APPS_CLI_LOGICAL_LAYOUT_H
#define QELSUBD_APPS_CLI_LOGICAL_LAYOUT_H

#include <vector>

#include "cli/ControlMesh.h"

namespace qelsubd::cli {

struct LogicalFace {
    int baseFace;
    int corner;  // -1 for a whole quad
};

struct LogicalLayout {
    std::vector<LogicalFace> faces;
    std::vector<int> firstOfBase;  // first logical face of each base face
    /// The mesh has non-quads, so the library evaluates on its once-refined
    /// mesh and a whole quad is reached through four refined quads.
    bool split = false;

    int count() const { return static_cast<int>(faces.size()); }
};

LogicalLayout buildLogicalLayout(const ControlMesh& mesh);

}  // namespace qelsubd::cli

#endif
