// Dot and cross products of double triples.
#ifndef QELSUBD_BASE_VECTOR_MATH_H
#define QELSUBD_BASE_VECTOR_MATH_H

#include "base/PointTypes.h"

namespace qelsubd {

// Small value-returning helpers for double triples, written out per component without loops or
// normalization.
inline double dot(const Double3& a, const Double3& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

inline Double3 cross(const Double3& a, const Double3& b) {
    // Right-handed: (1,0,0) with (0,1,0) gives (0,0,1), and swapping the arguments flips the sign.
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

inline Double3 scaled(const Double3& a, double f) { return {a[0] * f, a[1] * f, a[2] * f}; }

}  // namespace qelsubd

#endif
