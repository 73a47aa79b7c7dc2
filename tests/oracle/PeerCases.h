// The meshes that qelsubd and OpenSubdiv are compared on: creases of every
// kind of sharpness, sharp corners, darts, holes, boundaries and texture
// seams, each with the boundary options it is refined with, and
// non-manifold meshes: fins, bowties and sheets meeting at a point or along
// a line, whose cut edges and sharp corners both libraries make the same.
#ifndef QELSUBD_TESTS_ORACLE_PEER_CASES_H
#define QELSUBD_TESTS_ORACLE_PEER_CASES_H

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "QelSubd.h"
#include "support/TestMeshes.h"

namespace qelsubd::test {

/// Sharpness at 10 and above is infinite in both libraries.
constexpr float kInfinitelySharp = 10.0f;

/// A control mesh with its sharpness and holes.
struct ControlMesh {
    MeshData data;
    std::vector<int> edgePairs;  // two vertices per sharp edge
    std::vector<float> edgeSharpness;
    std::vector<int> sharpVertices;
    std::vector<float> vertexSharpness;
    std::vector<int> holes;
};

struct PeerCase {
    std::string name;
    ControlMesh mesh;
    bool hardCorners = false;   // is3dBndHard
    bool uvHardCorners = true;  // isUVBndHard
};

std::vector<PeerCase> peerCases();
/// Its name, for test output.
void PrintTo(const PeerCase& c, std::ostream* out);

/// The case as qelsubd builds it, options, sharpness and holes set, at
/// level 0.
std::unique_ptr<QelSubd> buildQelsubd(const PeerCase& c);

/// The current mesh of `mesh` in the ids it shows, with its sharpness and
/// holes.
ControlMesh currentMesh(QelSubd& mesh);

/// Largest absolute coordinate of `values`: the scale of float rounding.
float magnitude(const std::vector<float>& values);

}  // namespace qelsubd::test

#endif
