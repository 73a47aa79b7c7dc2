// Meshes for the once-subdivided points and the gathering: fans of quad
// grids around one vertex of any valence, bumpy grids, and small broken
// neighbourhoods. Built as the implementation class with its topology, so
// the tests can call the gathering directly.
#ifndef QELSUBD_TESTS_SUPPORT_GATHER_MESHES_H
#define QELSUBD_TESTS_SUPPORT_GATHER_MESHES_H

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "core/QelSubdImpl.h"
#include "support/TestMeshes.h"

namespace qelsubd::test {

/// Numbering of `sectors` grids of rings x rings quads around vertex 0
/// (the centre). Closed: the centre is interior with valence `sectors`.
/// Open: spokes 0 and `sectors` are mesh boundaries and the centre is a
/// boundary vertex of valence sectors + 1.
struct FanLattice {
    int sectors = 0;
    int rings = 0;
    bool closed = true;

    int spokes() const { return closed ? sectors : sectors + 1; }
    int numVertices() const { return 1 + spokes() * rings + sectors * rings * rings; }
    /// Vertex at lattice point (i, j) of sector s, i along spoke s and j
    /// along spoke s+1.
    int vertex(int s, int i, int j) const;
    /// Face of sector s with lattice corner (i, j); face(s, 0, 0) has the
    /// centre at its corner 0.
    int face(int s, int i, int j) const { return (s * rings + j) * rings + i; }
};

/// The quads of `fan`, corners running (i, j) (i+1, j) (i+1, j+1) (i, j+1),
/// face ids their index. Vertex positions come from place(s, i, j), called
/// sector by sector, j then i, so that a spoke shared by two sectors keeps
/// the later sector's; texture coordinates equal (x, y), shared across
/// every edge.
MeshData fanOfGrids(const FanLattice& fan,
                    const std::function<std::array<float, 3>(int s, int i, int j)>& place);

/// A fan of grids whose every coordinate is jittered a little and bumped
/// in z, so that no two rings look alike and no sum over a ring cancels.
struct StarMesh : FanLattice {
    MeshData data;
};
StarMesh starMesh(int sectors, int rings, bool closed);

/// A fan of 3 x 3 grids in a smooth bump, not jittered; its sectors spread
/// over a whole turn when closed and over half a turn when open.
MeshData smoothFan(int sectors, bool closed);

/// gridMesh(n, m) with the bump and jitter of starMesh in z. Vertex (x, y)
/// is y (n + 1) + x and face (x, y) is y n + x.
MeshData bumpyGrid(int n, int m);

/// bumpyGrid(4, 3) with its texture coordinates cut along x = 2: faces
/// right of the cut use coordinates of their own there (index 20 + y), and
/// every coordinate they use is shifted by 0.5 in u.
MeshData seamGrid();

/// Vertex 0 inside a fan of five faces of 3, 4, 5, 4 and 3 corners
/// (faces 0 to 4, vertex 0 at corner 0 of each).
MeshData mixedFan();

/// Three quads on one edge (vertices 0 and 1): the third overwrites the
/// second side of the edge's record.
MeshData threeFacesOnOneEdge();
/// Two quads that touch only at vertex 0.
MeshData twoFansAtOneVertex();
/// A bumpy 5 x 5 grid whose centre face (2, 2) runs its corners backwards.
MeshData gridWithFlippedFace();
/// cubeMesh() whose face 2 runs its corners backwards: closed, but every
/// edge of that face runs the same way as its neighbour's.
MeshData cubeWithFlippedFace();
/// cubeMesh() positions with every face on texture coordinates 0 to 3 (the
/// unit square): each coordinate lies at several vertices.
MeshData boxMappedCube();
/// Two cubeMesh() cubes that share only vertex 0 (the second one's far
/// corner), and a quad that touches it too: two closed fans and an open one
/// at one vertex.
MeshData cubesAndQuadAtOneVertex();
/// cubeMesh() with a fin quad on its edge 0-1: the cut leaves the cube's two
/// sides of that edge at the same vertices, where they join again.
MeshData cubeWithFin();
/// bumpyGrid(3, 3) whose face 4 names its corner 1 twice (corners 1, 1, 2, 3
/// of the face before) and whose face 0 folds back to its first corner.
MeshData gridWithRepeatedCorners();
/// Three sheets of 2 x 2 quads sharing the line of vertices 0, 1, 2 (both
/// its edges have three faces), fanned out round it, each bent a little.
MeshData threeSheetsOnALine();

}  // namespace qelsubd::test

#endif
