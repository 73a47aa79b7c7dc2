// What refinement does with a point of a mesh cut at its infinitely sharp
// edges: the refine layer marks the points, gathering reads the marks.
#ifndef QELSUBD_BASE_CUT_POINT_RULES_H
#define QELSUBD_BASE_CUT_POINT_RULES_H

#include <cstdint>

namespace qelsubd {

constexpr uint8_t kCutMoves = 0;     // the rules of the cut mesh
constexpr uint8_t kCutStaysPut = 1;  // a sharp corner
constexpr uint8_t kCutDart = 2;      // opened along its one sharp edge, moved by the smooth rule

}  // namespace qelsubd

#endif
