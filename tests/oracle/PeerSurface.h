// OpenSubdiv's side of the comparisons: uniform refinement with its
// primvar refiner, limit masks, and patch evaluation through Bfr, all in
// double so that the reference adds no rounding of its own worth counting.
#ifndef QELSUBD_TESTS_ORACLE_PEER_SURFACE_H
#define QELSUBD_TESTS_ORACLE_PEER_SURFACE_H

#include <memory>
#include <vector>

#include "PeerCases.h"

namespace qelsubd::test {

/// A level of the peer's uniform refinement.
struct PeerLevel {
    std::vector<int> faceVertexCounts;
    std::vector<int> faceVertexIndices;
    std::vector<int> faceUVIndices;  // face-varying values, one per corner
    std::vector<double> positions;   // 3 per vertex
    std::vector<double> uvs;         // 2 per face-varying value
    std::vector<double> limits;      // 3 per vertex: the limit masks' results
};

/// `mesh` refined uniformly `level` times, the boundary options mapped
/// from qelsubd's.
PeerLevel peerRefined(const ControlMesh& mesh, bool hardCorners, bool uvHardCorners, int level);

/// Limit points of the faces of `mesh` where the peer evaluates an exact
/// bicubic patch, a corner of one face kept in place as `hardCorners`
/// (is3dBndHard) asks.
class PeerPatches {
public:
    PeerPatches(const ControlMesh& mesh, bool hardCorners);
    ~PeerPatches();
    /// True when face `face` is a regular patch (not a hole, not irregular).
    bool isRegular(int face) const;
    /// Position and derivatives at (u, v) of a regular face.
    void evaluate(int face, double u, double v, double* position, double* du, double* dv) const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace qelsubd::test

#endif
