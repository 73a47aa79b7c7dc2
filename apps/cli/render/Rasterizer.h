// A small software rasteriser: z-buffered triangles with Lambert shading,
// depth-tested lines over them, supersampled and resolved to 8-bit RGB.
#ifndef QELSUBD_APPS_CLI_RASTERIZER_H
#define QELSUBD_APPS_CLI_RASTERIZER_H

#include <vector>

#include "cli/render/RenderView.h"
#include "cli/render/SurfaceColors.h"
#include "cli/sampling/TriangleMesh.h"

namespace qelsubd::cli {

/// An 8-bit display value of a linear colour channel.
unsigned char displayValue(float linear);

class Rasterizer {
public:
    /// `view` must be made for width x height times `supersample`.
    Rasterizer(int width, int height, int supersample, const RenderView& view);
    /// What a rasterizer of this size holds, the resolved picture included.
    static double bytesNeeded(int width, int height, int supersample);

    /// Triangles of `mesh` painted by `paint`, on `threads` threads. Back
    /// sides are lit like front sides.
    void drawSurface(const TriangleMesh& mesh, const SurfacePaint& paint, int threads);
    /// Segments between pairs of points (6 floats each): solid where in
    /// front of the surface, faint where behind it.
    void drawLines(const std::vector<float>& segments, const float* color);

    /// Share of the picture covered by the surface, 0 to 1.
    double coverage() const;
    /// 8-bit RGB rows, top row first, width x height.
    std::vector<unsigned char> resolve() const;

private:
    void shade(const TriangleMesh& mesh, const SurfacePaint& paint, int threads);
    void splat(double x, double y, const float* color, float alpha);

    int width_, height_, supersample_;
    int fullWidth_, fullHeight_;
    const RenderView& view_;
    std::vector<float> depth_;
    std::vector<int> triangle_;       // per sample: triangle drawn there, -1 for none
    std::vector<float> barycentric_;  // per sample: weights of its first two corners
    std::vector<float> color_;        // per sample: linear RGB
};

}  // namespace qelsubd::cli

#endif
