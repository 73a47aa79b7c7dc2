// Points next to the corner of a quad face, and the limit normal of an
// extraordinary corner from its eigen-coefficients.
#ifndef QELSUBD_TESTS_SUPPORT_NEAR_CORNER_H
#define QELSUBD_TESTS_SUPPORT_NEAR_CORNER_H

#include <array>

#include "QelSubd.h"

namespace qelsubd::test {

using Vec = std::array<double, 3>;

double length(const Vec& a);
Vec minus(const Vec& a, const Vec& b);
Vec cross(const Vec& a, const Vec& b);
/// Between two lines: the sign of either does not count.
double angle(const Vec& a, const Vec& b);

/// The face's (u, v) at distance a along edge c (towards corner c+1) and b
/// along edge c-1 from corner c.
void nearCorner(int c, double a, double b, double& u, double& v);

/// The corner of quad `face` at `vertex`, or -1.
int cornerAt(QelSubd& mesh, int face, int vertex);

/// The limit normal from the eigenvectors: c_a x c_b of the gathered
/// record, a and b the leading coefficients of the subdominant pair (Stam
/// 1998): 1 and 2 inside; at a boundary the second eigenvalue below 1, or
/// the second coefficient of its Jordan pair, which leads there. False for
/// a regular corner.
bool limitNormal(QelSubd& mesh, int face, int corner, Vec& normal);

}  // namespace qelsubd::test

#endif
