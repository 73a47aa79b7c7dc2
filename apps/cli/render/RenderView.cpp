/*
 * Places a camera around a point set and maps 3D points to picture coordinates, with y growing
 * downwards. The constructor fixes the eye and three perpendicular unit axes, and then frame
 * measures the points through camera to find scale and offsets, so the axes must be set before it
 * runs. project repeats the same two stages, camera and then scale and shift, for each point.
 * Smaller depths are nearer in both kinds of view.
 */
#include "cli/render/RenderView.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qelsubd::cli {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Vertical field of view of the perspective camera.
constexpr double kFieldOfView = 30.0 * kPi / 180.0;
// Share of the smaller picture side the surface fills.
constexpr double kFill = 0.9;

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void cross(const double* a, const double* b, double* out) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

void normalize(double* v) {
    const double length = std::sqrt(dot(v, v));
    if (length > 0)
        for (int i = 0; i < 3; ++i) v[i] /= length;
}

}  // namespace

RenderView::RenderView(const std::vector<float>& points, const ViewOptions& options)
    : perspective_(options.perspective) {
    double lo[3] = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
                    std::numeric_limits<double>::max()};
    double hi[3] = {-lo[0], -lo[1], -lo[2]};
    for (size_t i = 0; i + 2 < points.size(); i += 3)
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], double(points[i + k]));
            hi[k] = std::max(hi[k], double(points[i + k]));
        }
    if (points.empty()) lo[0] = lo[1] = lo[2] = hi[0] = hi[1] = hi[2] = 0.0;
    double centre[3], radius = 0.0;
    for (int k = 0; k < 3; ++k) {
        centre[k] = 0.5 * (lo[k] + hi[k]);
        radius += 0.25 * (hi[k] - lo[k]) * (hi[k] - lo[k]);
    }
    // Half the diagonal of the box: sides 2, 4 and 4 give sqrt(1 + 4 + 4) = 3. The lower limit
    // keeps a single point from putting the eye on top of it.
    radius = std::max(std::sqrt(radius), 1e-6);

    const double azimuth = options.azimuth * kPi / 180.0;
    const double elevation = options.elevation * kPi / 180.0;
    const double toEye[3] = {std::cos(elevation) * std::sin(azimuth), std::sin(elevation),
                             std::cos(elevation) * std::cos(azimuth)};
    // At this distance the sphere around the box just touches the cone of view, so the whole box
    // lies in front of the eye. A parallel view only needs the eye outside the sphere.
    const double distance = perspective_ ? radius / std::sin(0.5 * kFieldOfView) : 4.0 * radius;
    for (int k = 0; k < 3; ++k) {
        eye_[k] = centre[k] + distance * toEye[k];
        forward_[k] = -toEye[k];
    }
    // Looking straight up or down, the z axis stands in for "up".
    const double yUp[3] = {0, 1, 0}, zUp[3] = {0, 0, -1};
    // The cross product shrinks to zero as the view nears the y axis; the switch comes at about
    // 87.4 degrees of elevation. At azimuth and elevation 0 the eye is on +z and right_ is +x.
    cross(forward_, std::abs(toEye[1]) > 0.999 ? zUp : yUp, right_);
    normalize(right_);
    cross(right_, forward_, up_);
    // Tied to the camera axes, so the light comes from the upper left on the viewer's side at any
    // azimuth. It points towards the light and must be of unit length for the shading.
    for (int k = 0; k < 3; ++k) light_[k] = -0.4 * right_[k] + 0.6 * up_[k] + 0.7 * toEye[k];
    normalize(light_);
    // Leaves at least one row for the surface, however tall the band.
    const int band = std::clamp(options.bottomBand, 0, options.height - 1);
    frame(points, options.width, options.height - band, options.zoom);
}

void RenderView::camera(const double* point, double* out) const {
    const double d[3] = {point[0] - eye_[0], point[1] - eye_[1], point[2] - eye_[2]};
    const double z = dot(d, forward_);
    const double x = dot(d, right_), y = dot(d, up_);
    if (perspective_) {
        const double focal = 1.0 / std::tan(0.5 * kFieldOfView);
        // Points at or behind the eye have no image; callers tell them by z in out[2].
        out[0] = z > 0 ? focal * x / z : 0.0;
        out[1] = z > 0 ? focal * y / z : 0.0;
    } else {
        out[0] = x;
        out[1] = y;
    }
    out[2] = z;
}

// Scales and shifts the projected points so that their box is centred in
// the top `height` rows and fills kFill of them, times `zoom`.
void RenderView::frame(const std::vector<float>& points, int width, int height, double zoom) {
    double lo[2] = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
    double hi[2] = {-lo[0], -lo[1]};
    for (size_t i = 0; i + 2 < points.size(); i += 3) {
        const double p[3] = {points[i], points[i + 1], points[i + 2]};
        double c[3];
        camera(p, c);
        if (perspective_ && c[2] <= 0) continue;
        for (int k = 0; k < 2; ++k) {
            lo[k] = std::min(lo[k], c[k]);
            hi[k] = std::max(hi[k], c[k]);
        }
    }
    if (lo[0] > hi[0]) lo[0] = lo[1] = -1.0, hi[0] = hi[1] = 1.0;
    const double spanX = std::max(hi[0] - lo[0], 1e-12), spanY = std::max(hi[1] - lo[1], 1e-12);
    // The smaller ratio fits both directions without distortion: a 2 x 1 box in 800 x 600 gives
    // min(400, 600) * 0.9 = 360, so it is 720 pixels wide.
    scale_ = kFill * zoom * std::min(width / spanX, height / spanY);
    offsetX_ = 0.5 * width - scale_ * 0.5 * (lo[0] + hi[0]);
    // The sign differs from offsetX_ because project subtracts y.
    offsetY_ = 0.5 * height + scale_ * 0.5 * (lo[1] + hi[1]);
}

ScreenPoint RenderView::project(const float* point) const {
    const double p[3] = {point[0], point[1], point[2]};
    double c[3];
    camera(p, c);
    ScreenPoint s;
    s.x = offsetX_ + scale_ * c[0];
    s.y = offsetY_ - scale_ * c[1];
    // When false, w and depth are only fillers, so callers test this first.
    s.visible = !perspective_ || c[2] > 1e-9;
    s.w = perspective_ && s.visible ? 1.0 / c[2] : 1.0;
    // -1/z is linear in screen space under perspective, z itself otherwise.
    s.depth = perspective_ ? -s.w : c[2];
    return s;
}

void RenderView::towardsViewer(const float* point, double* out) const {
    if (!perspective_) {
        for (int k = 0; k < 3; ++k) out[k] = -forward_[k];
        return;
    }
    for (int k = 0; k < 3; ++k) out[k] = eye_[k] - point[k];
    normalize(out);
}

}  // namespace qelsubd::cli
