// The view of the mesh that a point type is gathered in, and what the mesh
// marks for it: by vertex for positions, by texture coordinate for texture
// coordinates, where a corner with one face also differs in its rule.
#ifndef QELSUBD_GATHER_GATHER_SPACE_H
#define QELSUBD_GATHER_GATHER_SPACE_H

#include "gather/Gathering.h"
#include "topology/MeshSpaces.h"

namespace qelsubd {

template <class Point>
struct GatherSpace;

template <>
struct GatherSpace<Float3> {
    using Space = PositionSpace;
    // A corner with one face is held as a bicubic net only where it stays put.
    static constexpr bool kOneFaceCornerIsRegular = false;
    static const uint8_t* fixed(const GatherMesh& g) { return g.fixedVertices; }
    static const uint8_t* movingCorners(const GatherMesh&) { return nullptr; }
    /// The points a net of the mesh's own points indexes.
    static const Float3* points(const MeshArrays& m) { return m.positions.data(); }
};

template <>
struct GatherSpace<Float2> {
    using Space = UVSpace;
    static constexpr bool kOneFaceCornerIsRegular = true;
    static const uint8_t* fixed(const GatherMesh& g) { return g.fixedUVs; }
    static const uint8_t* movingCorners(const GatherMesh& g) { return g.movingUVCorners; }
    static const Float2* points(const MeshArrays& m) { return m.uvs.data(); }
};

template <class Point>
typename GatherSpace<Point>::Space spaceOf(const GatherMesh& g) {
    return typename GatherSpace<Point>::Space(g.mesh, g.topology);
}

}  // namespace qelsubd

#endif
