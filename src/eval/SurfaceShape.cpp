// Second derivatives in the face's frame and the principal curvatures.
#include "eval/SurfaceShape.h"

#include <cmath>

#include "base/VectorMath.h"

namespace qelsubd {

namespace {

// a Pss + b Pst + c Ptt, times f.
Double3 combine(const PatchDerivatives& d, double a, double b, double c, double f) {
    Double3 out;
    for (int k = 0; k < 3; ++k) out[k] = f * (a * d.Pss[k] + b * d.Pst[k] + c * d.Ptt[k]);
    return out;
}

Double3 along(const Double3& e1, const Double3& e2, double c, double s) {
    return {c * e1[0] + s * e2[0], c * e1[1] + s * e2[1], c * e1[2] + s * e2[2]};
}

bool allFinite(const PrincipalCurvatures& p) {
    return std::isfinite(p.k1) && std::isfinite(p.k2) && std::isfinite(p.mean) &&
           std::isfinite(p.gaussian) && qelsubd::allFinite(p.dir1) && qelsubd::allFinite(p.dir2);
}

}  // namespace

void secondDerivatives(const SourceDerivatives& d, Double3& Puu, Double3& Puv, Double3& Pvv) {
    // A step along u is scale * (uS, uT) in the patch frame.
    const PatchDirections& r = d.dirs;
    const double f = d.scale * d.scale;
    Puu = combine(d.patch, r.uS * r.uS, 2.0 * r.uS * r.uT, r.uT * r.uT, f);
    Puv = combine(d.patch, r.uS * r.vS, r.uS * r.vT + r.uT * r.vS, r.uT * r.vT, f);
    Pvv = combine(d.patch, r.vS * r.vS, 2.0 * r.vS * r.vT, r.vT * r.vT, f);
}

bool principalCurvatures(const PatchDerivatives& d, PrincipalCurvatures& out) {
    // The second fundamental form in the orthonormal tangent basis e1 =
    // Ps / |Ps|, e2 = n x e1, where the shape operator is a symmetric 2x2
    // matrix: the Jacobian of (s, t) in that basis is upper triangular.
    const Double3 c = cross(d.Ps, d.Pt);
    const double area = std::sqrt(dot(c, c));
    const double p = std::sqrt(dot(d.Ps, d.Ps));
    if (area == 0.0 || !std::isfinite(area) || !std::isfinite(p)) return false;
    const Double3 n = scaled(c, 1.0 / area);
    const Double3 e1 = scaled(d.Ps, 1.0 / p);
    const Double3 e2 = cross(n, e1);
    const double q = dot(d.Pt, e1);
    const double r = area / p;
    const double L = dot(d.Pss, n);
    const double M = dot(d.Pst, n);
    const double N = dot(d.Ptt, n);
    // S = A^T II A with A = [[1/p, -q/(p r)], [0, 1/r]], the inverse Jacobian.
    const double a = 1.0 / p;
    const double b = -q / (p * r);
    const double cr = 1.0 / r;
    const double s11 = L * a * a;
    const double s12 = a * (L * b + M * cr);
    const double s22 = b * (L * b + M * cr) + cr * (M * b + N * cr);
    const double half = 0.5 * (s11 - s22);
    const double root = std::hypot(half, s12);
    PrincipalCurvatures k;
    k.mean = 0.5 * (s11 + s22);
    k.gaussian = s11 * s22 - s12 * s12;
    k.k1 = k.mean + root;
    k.k2 = k.mean - root;
    const double angle = 0.5 * std::atan2(s12, half);
    k.dir1 = along(e1, e2, std::cos(angle), std::sin(angle));
    k.dir2 = along(e1, e2, -std::sin(angle), std::cos(angle));
    if (!allFinite(k)) return false;
    out = k;
    return true;
}

}  // namespace qelsubd
