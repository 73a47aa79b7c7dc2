// A camera fitted to a set of points, and the projection to pixels.
#ifndef QELSUBD_APPS_CLI_RENDER_VIEW_H
#define QELSUBD_APPS_CLI_RENDER_VIEW_H

#include <vector>

namespace qelsubd::cli {

struct ViewOptions {
    int width = 800;
    int height = 800;
    bool perspective = true;
    double azimuth = 30.0;    // degrees about the y axis, 0 looks along -z
    double elevation = 25.0;  // degrees above the xz plane
    double zoom = 1.0;        // 2 draws the surface twice as large
    int bottomBand = 0;       // rows at the bottom kept free of the surface
};

/// Screen position in pixels (y down) and a depth that is smaller for nearer
/// points and varies linearly across a projected triangle.
struct ScreenPoint {
    double x;
    double y;
    double depth;
    double w;      // 1 / distance along the view for perspective, else 1
    bool visible;  // in front of the camera
};

class RenderView {
public:
    /// Looks at the points from the given direction and frames them so that
    /// they fill most of the picture.
    RenderView(const std::vector<float>& points, const ViewOptions& options);

    ScreenPoint project(const float* point) const;
    /// Direction towards the viewer for a point (unit length).
    void towardsViewer(const float* point, double* out) const;
    /// Light direction (unit length), from the upper left behind the viewer.
    const double* light() const { return light_; }
    bool perspective() const { return perspective_; }

private:
    void camera(const double* point, double* out) const;
    void frame(const std::vector<float>& points, int width, int height, double zoom);

    bool perspective_;
    double eye_[3], right_[3], up_[3], forward_[3], light_[3];
    double scale_ = 1.0, offsetX_ = 0.0, offsetY_ = 0.0;
};

}  // namespace qelsubd::cli

#endif
