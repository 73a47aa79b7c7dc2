// How the two libraries' results are lined up and how close they must be.
#ifndef QELSUBD_TESTS_ORACLE_PEER_COMPARE_H
#define QELSUBD_TESTS_ORACLE_PEER_COMPARE_H

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PeerCases.h"
#include "PeerSurface.h"

namespace qelsubd::test {

/// The corners of qelsubd's refined faces paired with the peer's. Both
/// number the children of a step by parent face, then by the parent's
/// corner, and a child's corners run from the parent's corner along its
/// edge to the face point. qelsubd starts every child at the parent's
/// corner; the peer's child of corner i of a quad keeps the quad's frame,
/// starting its corners i places later, while children of other faces
/// start at the parent's corner as qelsubd's do. So the peer's child of a
/// face seen through a rotation r is child (c + r) mod n and is seen
/// through the rotation of that index. Vertex numbers differ in places, so
/// vertices are paired through the corners: one to one and the same at
/// every corner of a vertex, or the two refinements differ in topology.
struct CornerMap {
    std::vector<int> toPeer;  // qelsubd corner to peer corner
    std::string fault;        // empty when the faces line up
};
CornerMap mapCorners(const std::vector<int>& baseCounts, int level, const MeshData& ours,
                     const PeerLevel& peer);

struct VertexMap {
    std::vector<int> toPeer;  // qelsubd vertex to peer vertex
    std::string fault;
};
VertexMap mapVertices(const CornerMap& corners, const MeshData& ours, const PeerLevel& peer);

/// Largest difference of a qelsubd point and its peer's, and where.
struct Worst {
    double distance = 0.0;
    std::string where;
    int compared = 0;

    void add(const float* ours, const double* peer, int n, const std::string& at);
    void add(const double* ours, const double* peer, int n, const std::string& at);
};

/// Tolerance of a float result of a mesh of magnitude `scale`, of
/// `roundings` float roundings of that size (see the comments at each use).
double floatTolerance(double scale, int roundings);

/// Test names from the case names.
std::string caseName(const ::testing::TestParamInfo<PeerCase>& info);

/// qelsubd's mesh of the case refined `level` steps and the peer's, with
/// their corners and vertices paired; `fault` is empty when they pair.
struct PairedLevel {
    std::unique_ptr<QelSubd> mesh;
    ControlMesh ours;
    PeerLevel peer;
    CornerMap corners;
    VertexMap map;
    std::string fault;
};
PairedLevel pairLevel(const PeerCase& c, int level);

}  // namespace qelsubd::test

#endif
