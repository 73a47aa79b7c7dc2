/*
 * Copies the library's edge list and logical face layout into plain structures for the samplers.
 */
#include "cli/sampling/MeshFacts.h"

#include <algorithm>

namespace qelsubd::cli {

MeshEdges queryEdges(QelSubd& subd, bool repaired) {
    MeshEdges out;
    subd.getEdges(out.edges, out.cornerEdges, repaired);
    return out;
}

LogicalLayout queryLogicalLayout(QelSubd& subd) {
    LogicalLayout layout;
    subd.getLogicalLayout(layout.faces, layout.firstOfBase);
    // One piece of a split face, marked by a corner of 0 or more, settles it.
    layout.split = std::any_of(layout.faces.begin(), layout.faces.end(),
                               [](const QelSubd::LogicalFace& f) { return f.corner >= 0; });
    return layout;
}

}  // namespace qelsubd::cli
