/*
 * Gives a mesh three floats per vertex to paint with, chosen by colour mode. surfacePaint fills
 * them in one pass over the vertices; in curvature mode it first derives a scale from the whole
 * mesh, which it also hands back in the paint. Plain, curvature and normal modes store finished
 * colours, while texture mode stores the raw coordinates and sets a function that colours each
 * pixel from their interpolated values.
 */
#include "cli/render/SurfaceColors.h"

#include <algorithm>
#include <cmath>

#include "cli/common/Printable.h"
#include "cli/common/UserError.h"

namespace qelsubd::cli {

namespace {

constexpr float kPlain[3] = {0.62f, 0.40f, 0.26f};
constexpr float kCool[3] = {0.10f, 0.20f, 0.70f};
constexpr float kWarm[3] = {0.75f, 0.06f, 0.05f};
constexpr float kNeutral[3] = {0.80f, 0.80f, 0.80f};
constexpr int kCheckers = 8;

float meanCurvature(const TriangleMesh& mesh, int i) {
    return 0.5f * (mesh.curvatures[2 * i] + mesh.curvatures[2 * i + 1]);
}

// Uses the 95th percentile so that a few extreme vertices do not wash out the rest. With 200
// finite values k is 190; with one it is 0, so k stays below the size.
float curvatureScale(const TriangleMesh& mesh) {
    std::vector<float> magnitudes;
    magnitudes.reserve(static_cast<size_t>(mesh.vertexCount()));
    for (int i = 0; i < mesh.vertexCount(); ++i) {
        const float h = meanCurvature(mesh, i);
        if (std::isfinite(h)) magnitudes.push_back(std::abs(h));
    }
    if (magnitudes.empty()) return 1.0f;
    const size_t k = magnitudes.size() * 95 / 100;
    std::nth_element(magnitudes.begin(), magnitudes.begin() + k, magnitudes.end());
    // A flat mesh has magnitude 0 here, and curvatureColor divides by the result.
    return magnitudes[k] > 0 ? magnitudes[k] : 1.0f;
}

void mix(const float* a, const float* b, float t, float* out) {
    for (int j = 0; j < 3; ++j) out[j] = a[j] + t * (b[j] - a[j]);
}

// At (0.3, 0.1) the cells are 2 and 0, an even sum, so the shade is 0.6 and red is 0.6 * (0.2 +
// 0.8 * 0.3) = 0.264. Taking the floor before the cast keeps the pattern regular across 0.
void uvColor(const float* uv, float* out) {
    const float s = uv[0], t = uv[1];
    const float fs = s - std::floor(s), ft = t - std::floor(t);
    const int checker = (static_cast<int>(std::floor(s * kCheckers)) +
                         static_cast<int>(std::floor(t * kCheckers))) &
                        1;
    const float shade = checker ? 1.0f : 0.6f;
    out[0] = shade * (0.2f + 0.8f * fs);
    out[1] = shade * (0.2f + 0.8f * ft);
    out[2] = shade * 0.5f;
}

}  // namespace

void curvatureColor(float h, float scale, float* out) {
    if (!std::isfinite(h)) {
        mix(kNeutral, kNeutral, 0, out);
        return;
    }
    const float t = std::clamp(h / scale, -1.0f, 1.0f);
    if (t < 0)
        mix(kNeutral, kCool, -t, out);
    else
        mix(kNeutral, kWarm, t, out);
}

ColorMode parseColorMode(const std::string& name) {
    if (name == "plain") return ColorMode::Plain;
    if (name == "curvature") return ColorMode::Curvature;
    if (name == "uv") return ColorMode::UV;
    if (name == "normal") return ColorMode::Normal;
    throw UserError("unknown colour '" + printable(name) +
                    "' (use plain, curvature, uv or normal)");
}

SurfacePaint surfacePaint(const TriangleMesh& mesh, ColorMode mode) {
    SurfacePaint paint;
    std::vector<float>& colors = paint.attributes;
    colors.assign(3 * static_cast<size_t>(mesh.vertexCount()), 0.0f);
    if (mode == ColorMode::UV) paint.pixel = uvColor;
    const float scale = mode == ColorMode::Curvature ? curvatureScale(mesh) : 1.0f;
    paint.scale = scale;
    for (int i = 0; i < mesh.vertexCount(); ++i) {
        float* out = &colors[3 * static_cast<size_t>(i)];
        switch (mode) {
            case ColorMode::Plain: std::copy(kPlain, kPlain + 3, out); break;
            case ColorMode::Curvature: curvatureColor(meanCurvature(mesh, i), scale, out); break;
            case ColorMode::UV:
                // Needs mesh.uvs to be filled; the third float keeps its 0.
                out[0] = mesh.uvs[2 * i];
                out[1] = mesh.uvs[2 * i + 1];
                break;
            case ColorMode::Normal:
                // Maps -1..1 to 0..1, so a zero normal gives mid grey.
                for (int j = 0; j < 3; ++j) out[j] = 0.5f + 0.5f * mesh.normals[3 * i + j];
                break;
        }
    }
    return paint;
}

}  // namespace qelsubd::cli
