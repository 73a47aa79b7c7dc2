// For every vertex and texture coordinate, the corners that use it, in
// corner order: the order in which the serial face and edge passes add
// into its sums, so that passes over the points in parallel can add in
// the same order.
#ifndef QELSUBD_REFINE_CORNER_LISTS_H
#define QELSUBD_REFINE_CORNER_LISTS_H

#include <vector>

#include "refine/ChildConnectivity.h"
#include "refine/ParallelArrays.h"

namespace qelsubd {

/// Corners of point p: corners[offsets[p]] to corners[offsets[p + 1] - 1].
/// Whoever makes the lists writes every entry, so they grow without zeroing.
struct CornerLists {
    WrittenArray<int> offsets;
    WrittenArray<int> corners;

    int pointCount() const { return offsets.empty() ? 0 : static_cast<int>(offsets.size()) - 1; }
};

/// The lists of one mesh, for the passes of the step that refines it.
struct StepIncidence {
    CornerLists vertices;
    CornerLists uvs;               // only with texture topology; may be left out while
                                   // every texture coordinate is zero
    std::vector<int> cornerFaces;  // face of each corner; empty when face f has corners 4f to 4f+3
    bool ready = false;            // describes the current mesh

    void clear() { *this = StepIncidence(); }
};

/// From the face lists and their connectivity (a counting sort).
void buildStepIncidence(const MeshArrays& mesh, const Topology& topology, StepIncidence& out);

/// The child mesh's lists from the parent's, where the child connectivity
/// is derivable (see childConnectivityDerivable): a child corner's place
/// follows from the parent corner it comes from.
void deriveStepIncidence(const ParentLevel& parent, const StepIncidence& lists,
                         StepIncidence& child);

}  // namespace qelsubd

#endif
