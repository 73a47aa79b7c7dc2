// Where one step puts the points of a corner's child quad: shared by the
// new face lists and by the connectivity derived from the parent's.
#ifndef QELSUBD_REFINE_CHILD_LAYOUT_H
#define QELSUBD_REFINE_CHILD_LAYOUT_H

#include "refine/PointPasses.h"
#include "topology/FirstStepRecords.h"
#include "topology/MeshArrays.h"
#include "topology/TopologyTypes.h"

namespace qelsubd {

/// The child quad of corner i runs through these four points in this order;
/// the edge leaving a slot goes to the next slot.
enum ChildSlot : int {
    kVertexSlot = 0,        // the corner's own vertex
    kNextEdgeSlot = 1,      // edge point of the edge leaving the corner
    kFaceSlot = 2,          // face point
    kPreviousEdgeSlot = 3,  // edge point of the edge entering the corner
};

/// In grid order each child starts at its lower left corner in the parent's
/// frame, which rotates the sequence by the corner's place in its face.
inline int childRotation(int corner, bool gridOrder) {
    if (!gridOrder) return 0;
    return corner <= 3 ? corner : 1;
}

/// Child corner (0 to 3) that holds `slot`.
inline int childCornerOf(int slot, int rotation) { return (slot + rotation) % 4; }

/// Slot whose point sits at child corner `childCorner`.
inline int slotAt(int childCorner, int rotation) { return (childCorner - rotation + 4) % 4; }

/// Texture coordinate of the edge point of `edge` as seen from `face`: the
/// far side of a seam has its own.
inline int childUVEdgeIndex(const EdgeInfo& record, const PointBases& bases, int edge, int face) {
    if (record.face1 == face && record.isUVBoundary)
        return bases.uvSeamPointBase + record.seamIndex;
    return bases.uvEdgePointBase + edge;
}

/// Replaces the face lists by the child quads, one per corner, and fills
/// the first step's records when given them (sized by the caller). The
/// corner edges go into the new lists.
void writeChildFaces(MeshArrays& mesh, Topology& topology, const PointBases& bases,
                     FirstStepRecords* records, bool gridCellOrder);

}  // namespace qelsubd

#endif
