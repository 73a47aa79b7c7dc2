// The four quadrants of a quad face and their frames.
//
//   v
//   1 +-------+-------+        quadrant q has corner q at (s,t) = (0,0),
//     |   3   |   2   |        s along edge q (towards corner q+1),
//   .5+-------+-------+        t along edge q-1 (towards corner q-1).
//     |   0   |   1   |
//   0 +-------+-------+ u      corners: 0 (0,0), 1 (1,0), 2 (1,1), 3 (0,1)
//     0      .5       1
//
// Without the factor 2 the same maps rotate a whole face so that corner b
// sits at (0,0) (the rotation of a whole-face record).
#ifndef QELSUBD_PATCH_QUADRANT_FRAME_H
#define QELSUBD_PATCH_QUADRANT_FRAME_H

#include <cstddef>

namespace qelsubd {

inline int quadrantOf(double u, double v) {
    if (v < 0.5) return u < 0.5 ? 0 : 1;
    return u < 0.5 ? 3 : 2;
}

/// (u,v) of the face to (s,t) of quadrant q; `scale` is 2 for quadrants
/// and 1 for whole-face rotations.
inline void rotateToFrame(int q, double u, double v, double scale, double& s, double& t) {
    switch (q) {
        case 0:
            s = scale * u;
            t = scale * v;
            break;
        case 1:
            s = scale * v;
            t = scale * (1.0 - u);
            break;
        case 2:
            s = scale * (1.0 - u);
            t = scale * (1.0 - v);
            break;
        default:
            s = scale * (1.0 - v);
            t = scale * u;
            break;
    }
}

inline void toQuadrantFrame(int q, double u, double v, double& s, double& t) {
    rotateToFrame(q, u, v, 2.0, s, t);
}

/// Derivatives in the frame of quadrant or rotation q back to the face's
/// (u,v); `scale` as for rotateToFrame. Point is an array of floats or
/// doubles.
template <class Point>
inline void rotateDerivativesBack(int q, const Point& ps, const Point& pt,
                                  typename Point::value_type scale, Point& pu, Point& pv) {
    for (std::size_t i = 0; i < ps.size(); ++i) {
        const auto a = ps[i] * scale;
        const auto b = pt[i] * scale;
        switch (q) {
            case 0:
                pu[i] = a;
                pv[i] = b;
                break;
            case 1:
                pu[i] = -b;
                pv[i] = a;
                break;
            case 2:
                pu[i] = -a;
                pv[i] = -b;
                break;
            default:
                pu[i] = b;
                pv[i] = -a;
                break;
        }
    }
}

template <class Point>
inline void fromQuadrantFrame(int q, const Point& ps, const Point& pt, Point& pu, Point& pv) {
    rotateDerivativesBack(q, ps, pt, 2, pu, pv);
}

}  // namespace qelsubd

#endif
