/*
 * Turns a tessellation plan into a triangle mesh with positions, normals, curvatures and optional
 * texture coordinates. Storage is laid out first with one slot per planned site, the surface is
 * then evaluated in slices, and a parallel pass derives normals and stores the samples. Site
 * numbers are kept throughout, so the plan's triangles index the mesh unchanged. Refused samples
 * are counted and their faces listed.
 */
#include "cli/sampling/Sampling.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "cli/common/Parallel.h"
#include "cli/common/Progress.h"

namespace qelsubd::cli {

namespace {

// Parameters move this far towards the face centre when the tangent plane
// degenerates at a sample (a corner with parallel derivatives).
constexpr double kNudge = 1e-3;

// Points per call of the batch evaluation.
constexpr size_t kSlice = size_t(1) << 16;

// The length of the cross product is |a||b| times the sine of the angle, so the test compares that
// sine with 1e-12 whatever the size of the model. Written as a negation, it also rejects NaN. On
// false, out is untouched.
bool unitCross(const double* a, const double* b, float* out) {
    const double x = a[1] * b[2] - a[2] * b[1];
    const double y = a[2] * b[0] - a[0] * b[2];
    const double z = a[0] * b[1] - a[1] * b[0];
    const double length = std::sqrt(x * x + y * y + z * z);
    const double scale = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]) *
                         std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
    if (!(length > 1e-12 * scale) || length == 0.0) return false;
    out[0] = static_cast<float>(x / length);
    out[1] = static_cast<float>(y / length);
    out[2] = static_cast<float>(z / length);
    return true;
}

// Tries the sample itself, then a point slightly inside the face: from the corner (0, 0) it moves
// to (0.0005, 0.0005). Only the normal comes from there, the position stays. If both fail the
// normal is zero.
void normalAt(const LimitSurface& surface, const SampleSite& site, const LimitPoint& point,
              float* normal) {
    if (unitCross(point.dPdu, point.dPdv, normal)) return;
    LimitPoint nearby;
    const double u = site.u + kNudge * (0.5 - site.u);
    const double v = site.v + kNudge * (0.5 - site.v);
    if (surface.evaluate(site.face, u, v, nearby) && unitCross(nearby.dPdu, nearby.dPdv, normal))
        return;
    normal[0] = normal[1] = normal[2] = 0.0f;
}

void storeSample(const LimitPoint& point, const float* normal, size_t i, bool hasUVs,
                 TriangleMesh& mesh) {
    for (int k = 0; k < 3; ++k) {
        mesh.positions[3 * i + k] = static_cast<float>(point.position[k]);
        mesh.normals[3 * i + k] = normal[k];
    }
    mesh.curvatures[2 * i] = static_cast<float>(point.curvature[0]);
    mesh.curvatures[2 * i + 1] = static_cast<float>(point.curvature[1]);
    // Faces without limit texture coordinates get (0, 0), which every mesh
    // reader takes; a NaN would not be.
    if (hasUVs && !std::isnan(point.uv[0])) {
        mesh.uvs[2 * i] = static_cast<float>(point.uv[0]);
        mesh.uvs[2 * i + 1] = static_cast<float>(point.uv[1]);
    }
}

// Moves the triangle lists out of the plan but leaves its sites, which sampleSurface still reads
// afterwards. The zeros written here are what a refused sample keeps.
void allocate(TessellationPlan& plan, bool hasUVs, TriangleMesh& mesh) {
    const size_t count = plan.sites.size();
    mesh.hasUVs = hasUVs;
    mesh.positions.assign(3 * count, 0.0f);
    mesh.normals.assign(3 * count, 0.0f);
    mesh.curvatures.assign(2 * count, 0.0f);
    if (hasUVs) mesh.uvs.assign(2 * count, 0.0f);
    mesh.sampleFaces.resize(count);
    mesh.sampleU.resize(count);
    mesh.sampleV.resize(count);
    for (size_t i = 0; i < count; ++i) {
        mesh.sampleFaces[i] = plan.sites[i].face;
        mesh.sampleU[i] = plan.sites[i].u;
        mesh.sampleV[i] = plan.sites[i].v;
    }
    mesh.triangles = std::move(plan.triangles);
    mesh.triangleFaces = std::move(plan.triangleFaces);
}

}  // namespace

SamplingResult sampleSurface(TessellationPlan&& plan, const LimitSurface& surface, bool hasUVs,
                             int threads, Progress* progress) {
    SamplingResult result;
    allocate(plan, hasUVs, result.mesh);
    const size_t count = plan.sites.size();
    std::vector<int> faces(count);
    std::vector<double> u(count), v(count);
    for (size_t i = 0; i < count; ++i) {
        faces[i] = plan.sites[i].face;
        u[i] = plan.sites[i].u;
        v[i] = plan.sites[i].v;
    }
    std::vector<LimitPoint> points(count);
    std::unique_ptr<bool[]> ok(new bool[count]);
    // Slices keep the progress line moving while the library evaluates, and
    // the passes over one slice find its records still in cache.
    for (size_t begin = 0; begin < count; begin += kSlice) {
        const size_t n = std::min(kSlice, count - begin);
        // The cast to int holds because a slice has at most 65536 points.
        surface.evaluateMany(static_cast<int>(n), &faces[begin], &u[begin], &v[begin],
                             &points[begin], &ok[begin]);
        if (progress) progress->show(begin + n);
    }
    std::atomic<size_t> failed{0};
    // Each sample writes only its own slots of the mesh, so the threads need no lock. Failures are
    // summed locally and added once per range.
    parallelFor(
        count, threads,
        [&](size_t begin, size_t end) {
            size_t localFailures = 0;
            for (size_t i = begin; i < end; ++i) {
                // The slot stays in the mesh with zeros; removing it would shift the indices used
                // by the triangles.
                if (!ok[i]) {
                    ++localFailures;
                    continue;
                }
                float normal[3];
                normalAt(surface, plan.sites[i], points[i], normal);
                storeSample(points[i], normal, i, hasUVs, result.mesh);
            }
            failed.fetch_add(localFailures, std::memory_order_relaxed);
        },
        nullptr);
    if (progress) progress->finish();
    result.failedSamples = failed.load();
    // Skipped when nothing failed. Comparing with the last entry keeps runs short, and sorting
    // then removes the remaining repeats: refused samples on faces 7, 7, 3, 7 are pushed as 7, 3,
    // 7 and end as 3, 7.
    for (size_t i = 0; i < count && result.failedSamples > 0; ++i)
        if (!ok[i] && (result.refusedFaces.empty() || result.refusedFaces.back() != faces[i]))
            result.refusedFaces.push_back(faces[i]);
    std::sort(result.refusedFaces.begin(), result.refusedFaces.end());
    result.refusedFaces.erase(std::unique(result.refusedFaces.begin(), result.refusedFaces.end()),
                              result.refusedFaces.end());
    return result;
}

}  // namespace qelsubd::cli
