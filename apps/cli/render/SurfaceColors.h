// Vertex colours for the picture: plain, by curvature, by texture
// coordinate or by normal.
#ifndef QELSUBD_APPS_CLI_SURFACE_COLORS_H
#define QELSUBD_APPS_CLI_SURFACE_COLORS_H

#include <string>
#include <vector>

#include "cli/sampling/TriangleMesh.h"

namespace qelsubd::cli {

enum class ColorMode { Plain, Curvature, UV, Normal };

/// "plain", "curvature", "uv" or "normal"; throws UserError otherwise.
ColorMode parseColorMode(const std::string& name);

/// Three floats per vertex, interpolated across the triangles, and what
/// turns them into linear RGB at a pixel (null: they are the colour).
struct SurfacePaint {
    std::vector<float> attributes;
    void (*pixel)(const float* attribute, float* rgb) = nullptr;
    /// Curvature: the mean curvature at the red end; the blue end is its
    /// negative.
    float scale = 1.0f;
};

/// Curvature shows the mean of the two values on a blue-white-red scale
/// whose ends are the 95th percentile of its magnitude; texture coordinates
/// show as a checkerboard drawn per pixel.
SurfacePaint surfacePaint(const TriangleMesh& mesh, ColorMode mode);

/// Linear RGB of mean curvature `h` on the scale that ends at -scale and
/// +scale (values beyond take the ends); grey where `h` is not finite.
void curvatureColor(float h, float scale, float* rgb);

}  // namespace qelsubd::cli

#endif
