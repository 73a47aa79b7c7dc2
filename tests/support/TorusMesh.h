// A closed quad mesh of any size: the torus of the tests and benchmarks.
#ifndef QELSUBD_TESTS_SUPPORT_TORUS_MESH_H
#define QELSUBD_TESTS_SUPPORT_TORUS_MESH_H

#include "support/TestMeshes.h"

namespace qelsubd::test {

/// Layouts of a torus's texture coordinates; (i, j) is the lattice point
/// i along the sweep, j around the tube.
enum class TorusUVs {
    /// (nu + 1) x (nv + 1) coordinates (i / nu, j / nv), so that the last
    /// row and column of faces meet the first across a seam.
    Lattice,
    /// nu + 1 columns on nv rows, (i / nu, a wave in j): one seam, along u = 0.
    SeamAlongU,
    /// One coordinate (i / nu, j / nv) per vertex: no seams.
    PerVertex,
    /// Every chart of `chart` x `chart` grid faces has coordinates of its
    /// own, so that every chart border is a seam.
    Charts,
};

/// Shape and layout of a torus. Vertex (i, j) is j nu + i; grid face (i, j)
/// runs its corners (i, j) (i+1, j) (i+1, j+1) (i, j+1), in the order j, i.
struct Torus {
    int nu = 8;  // quads along the sweep
    int nv = 8;  // quads around the tube
    double radius = 3.0;
    double tube = 1.0;
    double ripple = 0.0;  // of seven waves along the sweep, added to the radius
    TorusUVs uvs = TorusUVs::Lattice;
    int chart = 8;
    /// With splitEvery > 0, grid faces splitFirst, splitFirst + splitEvery,
    /// ... are split along the diagonal from corner 0 to corner 2.
    int splitEvery = 0;
    int splitFirst = 0;
    /// Face ids: the grid face's index (both triangles of a split face
    /// share it), or 0 for every face.
    bool numberedFaces = false;
};

MeshData torusMesh(const Torus& torus);

}  // namespace qelsubd::test

#endif
