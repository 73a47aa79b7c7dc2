/*
 * Draws a triangle mesh and line segments into a supersampled buffer of linear colours and
 * averages it down to 8-bit RGB. drawSurface first settles which triangle is nearest at each
 * sample, keeping its index and corner weights, and shade then colours the covered samples from
 * those. drawLines has to follow drawSurface: it compares against the finished depths, and shade
 * would overwrite lines drawn earlier. resolve comes last and changes nothing in the buffers. The
 * buffers are indexed by sample, row by row from the top, at supersample times the picture's width
 * and height.
 */
#include "cli/render/Rasterizer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "cli/common/Parallel.h"

namespace qelsubd::cli {

namespace {

constexpr float kAmbient = 0.2f;
// Rows per unit of parallel work.
constexpr int kBandRows = 16;

// Twice the signed area of the triangle a, b, (x, y), and 0 when the point lies on the line
// through a and b. For a = (0, 0), b = (4, 0) and the point (0, 3) it is 4 * 3 = 12. The sign
// flips with the winding.
double edge(const ScreenPoint& a, const ScreenPoint& b, double x, double y) {
    return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
}

// Linear grey from 0.92 in the top row to 0.70 in the bottom one; the max keeps a picture of one
// row from dividing by zero.
void background(int y, int height, float* rgb) {
    const float t = static_cast<float>(y) / static_cast<float>(std::max(1, height - 1));
    const float grey = 0.92f - 0.22f * t;
    rgb[0] = rgb[1] = rgb[2] = grey;
}

}  // namespace

// Clamps before the power, since a negative base with a fractional exponent gives NaN. A linear
// 0.5 becomes 255 * 0.5^(1 / 2.2), about 186.
unsigned char displayValue(float linear) {
    const float clamped = std::clamp(linear, 0.0f, 1.0f);
    return static_cast<unsigned char>(std::lround(255.0f * std::pow(clamped, 1.0f / 2.2f)));
}

// Must follow the buffers the constructor allocates: with 4-byte int and float that is 28 bytes a
// sample. 1000 x 1000 at supersample 2 needs 4e6 * 28 + 3e6 = 115e6 bytes. The sum is done in
// double so that a huge request cannot overflow before it is judged.
double Rasterizer::bytesNeeded(int width, int height, int supersample) {
    const double samples = double(width) * height * supersample * supersample;
    const double perSample = sizeof(float) + sizeof(int) + 2 * sizeof(float) + 3 * sizeof(float);
    return samples * perSample + 3.0 * width * height;
}

Rasterizer::Rasterizer(int width, int height, int supersample, const RenderView& view)
    : width_(width),
      height_(height),
      supersample_(supersample),
      fullWidth_(width * supersample),
      fullHeight_(height * supersample),
      view_(view) {
    const size_t samples = static_cast<size_t>(fullWidth_) * static_cast<size_t>(fullHeight_);
    // Infinity lets any finite depth win the first comparison, and makes lines over the bare
    // background count as in front.
    depth_.assign(samples, std::numeric_limits<float>::infinity());
    triangle_.assign(samples, -1);
    barycentric_.assign(2 * samples, 0.0f);
    color_.resize(3 * samples);
    for (int y = 0; y < fullHeight_; ++y)
        for (int x = 0; x < fullWidth_; ++x)
            background(y, fullHeight_, &color_[3 * (static_cast<size_t>(y) * fullWidth_ + x)]);
}

void Rasterizer::drawSurface(const TriangleMesh& mesh, const SurfacePaint& paint, int threads) {
    std::vector<ScreenPoint> screen(static_cast<size_t>(mesh.vertexCount()));
    parallelFor(
        screen.size(), threads,
        [&](size_t begin, size_t end) {
            for (size_t i = begin; i < end; ++i) screen[i] = view_.project(&mesh.positions[3 * i]);
        },
        nullptr);

    // Bin the triangles by the bands of rows they touch, so that every band
    // is drawn by one thread without locks.
    const int bands = (fullHeight_ + kBandRows - 1) / kBandRows;
    // Bins are filled in triangle order and bands share no rows, so the picture does not depend on
    // the number of threads.
    std::vector<std::vector<int>> bins(static_cast<size_t>(bands));
    for (int t = 0; t < mesh.triangleCount(); ++t) {
        const ScreenPoint& a = screen[mesh.triangles[3 * t]];
        const ScreenPoint& b = screen[mesh.triangles[3 * t + 1]];
        const ScreenPoint& c = screen[mesh.triangles[3 * t + 2]];
        // There is no clipping: one corner that cannot be projected drops the whole triangle.
        if (!a.visible || !b.visible || !c.visible) continue;
        const double top = std::min({a.y, b.y, c.y}), bottom = std::max({a.y, b.y, c.y});
        // With 16 rows a band, a triangle spanning rows 10 to 40 lands in bands 0, 1 and 2. One
        // that lies wholly outside the picture may still get a band; the row limits below then
        // leave it nothing to draw.
        const int first = std::max(0, static_cast<int>(std::floor(top)) / kBandRows);
        const int last = std::min(bands - 1, static_cast<int>(std::floor(bottom)) / kBandRows);
        for (int band = first; band <= last; ++band) bins[band].push_back(t);
    }

    parallelFor(
        static_cast<size_t>(bands), threads,
        [&](size_t begin, size_t end) {
            for (size_t band = begin; band < end; ++band) {
                const int rowBegin = static_cast<int>(band) * kBandRows;
                const int rowEnd = std::min(fullHeight_, rowBegin + kBandRows);
                for (int t : bins[band]) {
                    const ScreenPoint& a = screen[mesh.triangles[3 * t]];
                    const ScreenPoint& b = screen[mesh.triangles[3 * t + 1]];
                    const ScreenPoint& c = screen[mesh.triangles[3 * t + 2]];
                    const double area = edge(a, b, c.x, c.y);
                    // A triangle seen edge-on or collapsed covers no sample, and its area is a
                    // divisor below.
                    if (std::abs(area) < 1e-12) continue;
                    const int x0 =
                        std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
                    const int x1 = std::min(fullWidth_ - 1,
                                            static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
                    // Clamped to the band as well as to the triangle: its other rows belong to
                    // other bands and perhaps other threads.
                    const int y0 =
                        std::max(rowBegin, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
                    const int y1 = std::min(rowEnd - 1,
                                            static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
                    for (int y = y0; y <= y1; ++y)
                        for (int x = x0; x <= x1; ++x) {
                            const double px = x + 0.5, py = y + 0.5;
                            // Dividing by the signed area makes the weights positive inside for
                            // either winding. With a = (0, 0), b = (4, 0), c = (0, 4) the area
                            // term is 16, and the sample centre (1.5, 0.5) gets 8 / 16 = 0.5, 6 /
                            // 16 = 0.375 and the rest, 0.125.
                            const double wa = edge(b, c, px, py) / area;
                            const double wb = edge(c, a, px, py) / area;
                            const double wc = 1.0 - wa - wb;
                            if (wa < 0 || wb < 0 || wc < 0) continue;
                            const double depth = wa * a.depth + wb * b.depth + wc * c.depth;
                            const size_t i = static_cast<size_t>(y) * fullWidth_ + x;
                            if (depth >= depth_[i]) continue;
                            depth_[i] = static_cast<float>(depth);
                            triangle_[i] = t;
                            // Perspective-correct weights for the attributes.
                            const double qa = wa * a.w, qb = wb * b.w, qc = wc * c.w;
                            // With screen weights 0.5 and 0.5 on corners at distance 1 and 3, the
                            // products are 0.5 and 0.167 and the corrected weights 0.75 and 0.25.
                            // In a parallel view w is 1 and nothing changes.
                            const double sum = qa + qb + qc;
                            barycentric_[2 * i] = static_cast<float>(qa / sum);
                            barycentric_[2 * i + 1] = static_cast<float>(qb / sum);
                        }
                }
            }
        },
        nullptr);
    shade(mesh, paint, threads);
}

// Runs once the depths are final, so the cost of colouring goes to visible samples only. The
// indices in triangle_ do not say which mesh they came from; they must all belong to `mesh`.
void Rasterizer::shade(const TriangleMesh& mesh, const SurfacePaint& paint, int threads) {
    const std::vector<float>& albedo = paint.attributes;
    const double* light = view_.light();
    parallelFor(
        triangle_.size(), threads,
        [&](size_t begin, size_t end) {
            for (size_t i = begin; i < end; ++i) {
                const int t = triangle_[i];
                if (t < 0) continue;
                const int* corners = &mesh.triangles[3 * static_cast<size_t>(t)];
                const float w[3] = {barycentric_[2 * i], barycentric_[2 * i + 1],
                                    1.0f - barycentric_[2 * i] - barycentric_[2 * i + 1]};
                double normal[3] = {0, 0, 0}, position[3] = {0, 0, 0}, base[3] = {0, 0, 0};
                for (int k = 0; k < 3; ++k)
                    for (int j = 0; j < 3; ++j) {
                        normal[j] += w[k] * mesh.normals[3 * corners[k] + j];
                        position[j] += w[k] * mesh.positions[3 * corners[k] + j];
                        base[j] += w[k] * albedo[3 * corners[k] + j];
                    }
                const float at[3] = {float(position[0]), float(position[1]), float(position[2])};
                double toViewer[3];
                view_.towardsViewer(at, toViewer);
                double facing =
                    normal[0] * toViewer[0] + normal[1] * toViewer[1] + normal[2] * toViewer[2];
                const double length = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] +
                                                normal[2] * normal[2]);
                // Two-sided: the side seen is the side lit.
                const double sign = facing < 0 ? -1.0 : 1.0;
                // The interpolated normal is shorter than its corners' normals where they differ,
                // hence the division by its length. A zero normal keeps 0 and gets ambient light
                // only.
                double lambert = 0.0;
                if (length > 0)
                    lambert = std::max(0.0, sign *
                                                (normal[0] * light[0] + normal[1] * light[1] +
                                                 normal[2] * light[2]) /
                                                length);
                const float intensity = kAmbient + (1.0f - kAmbient) * static_cast<float>(lambert);
                float rgb[3] = {float(base[0]), float(base[1]), float(base[2])};
                // With a pixel function the interpolated attributes are its input and it supplies
                // the colour at every sample; without one they are the colour itself. The copy
                // keeps input and output apart.
                if (paint.pixel) {
                    const float attribute[3] = {rgb[0], rgb[1], rgb[2]};
                    paint.pixel(attribute, rgb);
                }
                for (int j = 0; j < 3; ++j) color_[3 * i + j] = rgb[j] * intensity;
            }
        },
        nullptr);
}

// Blends a square of samples around the point: one sample at supersample 1, 3 x 3 at 2 or 3, 5 x 5
// at 4. The square grows with the supersampling, so lines keep roughly their width in the final
// picture.
void Rasterizer::splat(double x, double y, const float* color, float alpha) {
    const int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
    const int radius = supersample_ / 2;
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            const int px = xi + dx, py = yi + dy;
            if (px < 0 || py < 0 || px >= fullWidth_ || py >= fullHeight_) continue;
            float* rgb = &color_[3 * (static_cast<size_t>(py) * fullWidth_ + px)];
            for (int j = 0; j < 3; ++j) rgb[j] = (1 - alpha) * rgb[j] + alpha * color[j];
        }
}

// Depth is linear on the screen, so it can be interpolated between the projected ends. The bias is
// 1% of the depth range of the visible surface: depths from 4 to 6 allow 0.02. With no surface
// drawn, nearest stays above farthest and the bias is 0. A segment with an end that cannot be
// projected is left out.
void Rasterizer::drawLines(const std::vector<float>& segments, const float* color) {
    float nearest = std::numeric_limits<float>::infinity(), farthest = -nearest;
    for (size_t i = 0; i < triangle_.size(); ++i)
        if (triangle_[i] >= 0) {
            nearest = std::min(nearest, depth_[i]);
            farthest = std::max(farthest, depth_[i]);
        }
    // Lines on the surface itself count as in front of it.
    const double bias = nearest <= farthest ? 0.01 * (farthest - nearest) : 0.0;
    for (size_t s = 0; s + 5 < segments.size(); s += 6) {
        const ScreenPoint a = view_.project(&segments[s]);
        const ScreenPoint b = view_.project(&segments[s + 3]);
        if (!a.visible || !b.visible) continue;
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        // Steps of at most half a sample leave no gaps; the max covers a segment seen end-on,
        // whose length is 0.
        const int steps = std::max(1, static_cast<int>(std::ceil(2.0 * length)));
        for (int k = 0; k <= steps; ++k) {
            const double t = double(k) / steps;
            const double x = a.x + t * (b.x - a.x), y = a.y + t * (b.y - a.y);
            const double depth = a.depth + t * (b.depth - a.depth);
            const int px = static_cast<int>(x), py = static_cast<int>(y);
            if (px < 0 || py < 0 || px >= fullWidth_ || py >= fullHeight_) continue;
            const float surface = depth_[static_cast<size_t>(py) * fullWidth_ + px];
            splat(x, y, color, depth <= surface + bias ? 0.9f : 0.25f);
        }
    }
}

double Rasterizer::coverage() const {
    const size_t covered = static_cast<size_t>(
        std::count_if(triangle_.begin(), triangle_.end(), [](int t) { return t >= 0; }));
    return triangle_.empty() ? 0.0 : double(covered) / double(triangle_.size());
}

// Averages the linear samples first and encodes afterwards. A pixel half black and half white
// averages to 0.5 and shows as 186; averaging encoded values would give about 128, too dark.
std::vector<unsigned char> Rasterizer::resolve() const {
    std::vector<unsigned char> rgb(3 * static_cast<size_t>(width_) * static_cast<size_t>(height_));
    const float norm = 1.0f / static_cast<float>(supersample_ * supersample_);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            for (int j = 0; j < 3; ++j) {
                float sum = 0.0f;
                for (int sy = 0; sy < supersample_; ++sy)
                    for (int sx = 0; sx < supersample_; ++sx) {
                        const size_t i = static_cast<size_t>(y * supersample_ + sy) * fullWidth_ +
                                         static_cast<size_t>(x * supersample_ + sx);
                        sum += color_[3 * i + j];
                    }
                rgb[3 * (static_cast<size_t>(y) * width_ + x) + j] = displayValue(sum * norm);
            }
    return rgb;
}

}  // namespace qelsubd::cli
