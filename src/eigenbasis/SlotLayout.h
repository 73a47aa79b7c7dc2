// Control points of one patch configuration: their slots, lattice positions
// and the ring's own subdivision rules.
//
// Interior, valence N (K = 2N+8)        Boundary, valence n, face k >= 1
//                                       (k = 0: no column x = -1, the
//   f0 ---- e1 ---- f1                   line x = 0 is the boundary)
//   |        |       |                      F(k-1) -- E(k) -- F(k)
//   e0 ---- v ----- e2                       |         |       |
//   .        |       |                      E(k-1) -- v --- E(k+1)
//   .  ---- e3 ---- f2                                 |       |
//                                                    E(k+2) - F(k+1)
// Outer slots, in order: (2,2), (2,1), (2,0), (2,-1), (1,2), (0,2), (-1,2);
// the patch is [0,1]^2.
#ifndef QELSUBD_EIGENBASIS_SLOT_LAYOUT_H
#define QELSUBD_EIGENBASIS_SLOT_LAYOUT_H

#include <map>
#include <utility>

#include "eigenbasis/Real.h"

namespace qelsubd::tables {

struct SlotLayout {
    int K = 0;
    int ring = 0;                               // slots 0 .. ring-1 form the ring block
    std::map<std::pair<int, int>, int> slotAt;  // lattice position -> slot
    bool boundaryAlongV = false;                // line x = 0 is the mesh boundary, nothing at x < 0
    bool boundaryAlongU = false;                // line y = 0 is the mesh boundary, nothing at y < 0
    Matrix ringRows;                            // ring x K: the finer ring from the coarse points
};

SlotLayout interiorLayout(int N);
SlotLayout boundaryLayout(int n, int k);

}  // namespace qelsubd::tables

#endif
