/*
 * Evaluates a point of a logical face by blending the four corners of its patch. evaluate()
 * rejects face numbers outside the layout, has corners() fill the patch for positions and, where
 * the mesh has them, texture coordinates, and applies the same weights to both. The two share one
 * corner order, (u, v) = (0, 0), (1, 0), (1, 1), (0, 1).
 */
#include "support/BilinearSurface.h"

namespace qelsubd::test {

template <int D>
void BilinearSurface::corners(const std::vector<float>& values, const std::vector<int>& indices,
                              const QelSubd::LogicalFace& face, double (*out)[3]) const {
    const int first = mesh_.faceOffsets[face.baseFace];
    const int n = mesh_.faceVertexCounts[face.baseFace];
    auto at = [&](int corner, int k) {
        // Wraps both ways, since a piece at corner 0 asks for corner -1: with n = 5 that gives (-1
        // + 5) % 5 = 4.
        return double(values[D * indices[first + (corner % n + n) % n] + k]);
    };
    for (int k = 0; k < D; ++k) {
        // A negative corner marks a face that is not split, so its four corners are the patch.
        if (face.corner < 0) {
            for (int c = 0; c < 4; ++c) out[c][k] = at(c, k);
            continue;
        }
        double centre = 0;
        for (int c = 0; c < n; ++c) centre += at(c, k) / n;
        const int i = face.corner;
        out[0][k] = at(i, k);
        out[1][k] = 0.5 * (at(i, k) + at(i + 1, k));
        out[2][k] = centre;
        out[3][k] = 0.5 * (at(i - 1, k) + at(i, k));
    }
}

bool BilinearSurface::evaluate(int face, double u, double v, cli::LimitPoint& point) const {
    if (face < 0 || face >= layout_.count()) return false;
    const QelSubd::LogicalFace& logical = layout_.faces[face];
    // The zeros in t give texture coordinate (0, 0) for a mesh without any.
    double p[4][3], t[4][3] = {};
    corners<3>(mesh_.positions, mesh_.faceVertexIndices, logical, p);
    if (mesh_.hasUVs()) corners<2>(mesh_.uvs, mesh_.faceUVIndices, logical, t);
    const double w[4] = {(1 - u) * (1 - v), u * (1 - v), u * v, (1 - u) * v};
    for (int k = 0; k < 3; ++k) {
        point.position[k] = w[0] * p[0][k] + w[1] * p[1][k] + w[2] * p[2][k] + w[3] * p[3][k];
        point.dPdu[k] = (1 - v) * (p[1][k] - p[0][k]) + v * (p[2][k] - p[3][k]);
        point.dPdv[k] = (1 - u) * (p[3][k] - p[0][k]) + u * (p[2][k] - p[1][k]);
    }
    for (int k = 0; k < 2; ++k)
        point.uv[k] = w[0] * t[0][k] + w[1] * t[1][k] + w[2] * t[2][k] + w[3] * t[3][k];
    point.curvature[0] = u;  // something that varies, for the colour tests
    point.curvature[1] = v;
    return true;
}

}  // namespace qelsubd::test
