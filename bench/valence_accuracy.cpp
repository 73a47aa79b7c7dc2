// Accuracy next to extraordinary vertices, per valence, and on meshes with
// interior vertices of valence 2. Not a benchmark: it prints tables.
//
// Per valence (a bent fan of quads around vertex 0, interior or on the
// boundary): the corner against getLimitPosition (relative to the
// bounding-box diagonal), the normal P_u x P_v at the corner against the
// limit normal from the eigenvectors (radians), the largest gap between
// the two faces at a point of a spoke (relative to the face's size), and
// curvature at 1e-3, 1e-4, 1e-5 from the vertex against a copy refined
// twice (relative).
//
// Meshes with interior valence 2: the refinement identity (the original
// against copies refined one to three times) at random points and next to
// those vertices, and the corners against getLimitPosition.
//
// Fans of valence 300, interior and boundary: the refinement identity.
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "support/EvalMeshes.h"
#include "support/NearCorner.h"
#include "support/OracleChecks.h"
#include "support/ValenceTwoMeshes.h"

namespace {

using namespace qelsubd;
using namespace qelsubd::test;
// Worst errors of one fan, each a maximum over the faces at vertex 0. curvature holds one entry
// per distance from the vertex, largest distance first. failed counts evaluations that returned
// false, which leave the errors untouched.
struct ValenceRow {
    double position = 0, normal = 0, edge = 0;
    double curvature[3] = {0, 0, 0};
    int failed = 0;
    bool regular = false;
};

// Measures one fan by walking the faces that contain vertex 0 and comparing each with independent
// values: the limit position, the limit normal, the neighbouring face and a refined copy.
ValenceRow measureFan(bool boundary, int valence) {
    // On the boundary, valence n means n edges but only n - 1 faces between them, hence valence -
    // 1.
    MeshData data =
        boundary ? fanMesh(valence - 1, 2, false, false) : fanMesh(valence, 2, true, false);
    bendAndJitter(data, 0.08f);
    const double size = meshSize(data);
    ValenceRow row;
    auto mesh = buildMesh(data, true);
    const float* limit = mesh->getLimitPosition(0);
    const Vec want{limit[0], limit[1], limit[2]};
    auto refined = buildMesh(data, true);
    refined->subdivide(2);
    // Makes the refined copy take face numbers and (u, v) of the original cage, so the same f, u,
    // v name the same surface point in both meshes.
    refined->setIsCageFaceEvaluation(true);
    for (int f = 0; f < mesh->getNumFaces(false); ++f) {
        // A negative result means that the face does not contain vertex 0.
        const int c = cornerAt(*mesh, f, 0);
        if (c < 0) continue;
        double u, v;
        // Zero offsets give the (u, v) of the corner itself.
        nearCorner(c, 0.0, 0.0, u, v);
        Vec P, Pu, Pv, normal;
        if (!mesh->evaluatePosition(f, u, v, P.data(), Pu.data(), Pv.data())) {
            ++row.failed;
            continue;
        }
        row.position = std::max(row.position, length(minus(P, want)) / size);
        // A regular corner has no eigenvectors to compare with.
        row.regular = !limitNormal(*mesh, f, c, normal);
        if (!row.regular) row.normal = std::max(row.normal, angle(cross(Pu, Pv), normal));
        const int* fc = mesh->getFaceVertexIndices(f);
        const float* a = mesh->getVertexPosition(fc[c]);
        const float* b = mesh->getVertexPosition(fc[(c + 2) % 4]);
        // The length of the diagonal from vertex 0 to the opposite corner, used to make the gaps
        // relative.
        const double faceSize =
            length({double(a[0]) - b[0], double(a[1]) - b[1], double(a[2]) - b[2]});
        for (int g = 0; g < mesh->getNumFaces(false); ++g) {
            const int cg = cornerAt(*mesh, g, 0);
            // Finds the face across the spoke from vertex 0 to the next corner of f: in that
            // neighbour the spoke's far end comes just before vertex 0. If f is (0, a, b, c), g
            // looks like (0, x, y, a). Each inner spoke is thus measured once, and the last face
            // of a boundary fan finds no partner.
            if (g == f || cg < 0 || mesh->getFaceVertexIndices(g)[(cg + 3) % 4] != fc[(c + 1) % 4])
                continue;
            for (double d : {0.0, 1e-12, 1e-9, 1e-7, 5e-7, 2e-6, 1e-3, 0.1, 0.4}) {
                double uf, vf, ug, vg;
                // The first offset runs towards the next corner and the second towards the
                // previous one. The spoke is the first direction in f and the second in g, so d
                // changes places to reach the same point from both sides.
                nearCorner(c, d, 0.0, uf, vf);
                nearCorner(cg, 0.0, d, ug, vg);
                Vec A, B;
                if (!mesh->evaluatePosition(f, uf, vf, A.data(), nullptr, nullptr) ||
                    !mesh->evaluatePosition(g, ug, vg, B.data(), nullptr, nullptr)) {
                    ++row.failed;
                    continue;
                }
                row.edge = std::max(row.edge, length(minus(A, B)) / faceSize);
            }
        }
        const double distances[3] = {1e-3, 1e-4, 1e-5};
        for (int i = 0; i < 3; ++i) {
            const double d = distances[i];
            // The offset 0.6 * d keeps the point inside the face, off both spokes and off the
            // diagonal.
            nearCorner(c, d, 0.6 * d, u, v);
            double ku, kv, wantU, wantV;
            if (!mesh->evaluateCurvature(f, u, v, &ku, &kv) ||
                !refined->evaluateCurvature(f, u, v, &wantU, &wantV)) {
                ++row.failed;
                continue;
            }
            // Both differences are divided by the larger reference curvature, so a direction that
            // is nearly flat does not blow up the relative error.
            const double scale = std::max(std::abs(wantU), std::abs(wantV));
            row.curvature[i] = std::max(
                row.curvature[i], std::max(std::abs(ku - wantU), std::abs(kv - wantV)) / scale);
        }
    }
    return row;
}

// Prints one row per fan. Interior valences start at 3, as valence 2 has its own table. A boundary
// fan of valence 2 has a single face at the vertex and so no inner spoke, which leaves its edge
// column at 0.
void printValenceTable() {
    std::printf("%-9s %4s  %-9s %-9s %-9s %-9s %-9s %-9s %s\n", "kind", "n", "corner", "normal",
                "edge", "curv1e-3", "curv1e-4", "curv1e-5", "failed");
    std::vector<std::pair<bool, int>> fans;
    for (int N = 3; N <= 20; ++N) fans.push_back({false, N});
    for (int N : {32, 64, 100}) fans.push_back({false, N});
    for (int n = 2; n <= 20; ++n) fans.push_back({true, n});
    fans.push_back({true, 32});
    for (const auto& [boundary, n] : fans) {
        const ValenceRow r = measureFan(boundary, n);
        // Stays as it is when there was no limit normal to compare with, so that an unmeasured 0
        // is not read as a perfect result.
        char normal[16] = "regular";
        if (!r.regular) std::snprintf(normal, sizeof normal, "%.2e", r.normal);
        std::printf("%-9s %4d  %-9.2e %-9s %-9.2e %-9.2e %-9.2e %-9.2e %d\n",
                    boundary ? "boundary" : "interior", n, r.position, normal, r.edge,
                    r.curvature[0], r.curvature[1], r.curvature[2], r.failed);
    }
}

// Keeps the largest error of a series and counts failures apart. The error of a failed evaluation
// is ignored, so callers pass 0 for it.
struct Worst {
    double error = 0;
    int failed = 0;
    void note(bool ok, double e) {
        if (!ok)
            ++failed;
        else
            error = std::max(error, e);
    }
};

double distance(const double* a, const double* b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                     (a[2] - b[2]) * (a[2] - b[2]));
}

// For each mesh and each level from 1 to 3, compares the original with a freshly refined copy at
// random points and near the interior vertices of valence 2.
void printValenceTwoTable() {
    std::printf("\n%-17s %5s %3s %5s  %-9s %-9s %-9s %s\n", "mesh", "faces", "v2", "level",
                "random", "near", "corner", "failed");
    for (const ValenceTwoMesh& m : valenceTwoMeshes()) {
        const MeshData& data = m.mesh;
        const std::vector<int> vertices = interiorValenceTwoVertices(data);
        const double size = meshSize(data);
        auto original = buildMesh(data, true);
        for (int level = 1; level <= 3; ++level) {
            auto refined = buildMesh(data, true);
            refined->subdivide(level);
            refined->setIsCageFaceEvaluation(true);
            Worst random, near, corner;
            // A fixed seed per level makes runs repeatable while giving each level its own points.
            std::mt19937 rng(7u + level);
            // The bounds are inclusive, hence the - 1.
            std::uniform_int_distribution<int> anyFace(0, original->getNumFaces(false) - 1);
            std::uniform_real_distribution<double> any(0.0, 1.0);
            for (int i = 0; i < 300; ++i) {
                const int f = anyFace(rng);
                const double u = any(rng), v = any(rng);
                double p0[3], p1[3];
                // The second evaluation is skipped if the first fails, leaving p1 unset, so the
                // distance is computed only when ok is true.
                const bool ok = original->evaluatePosition(f, u, v, p0, nullptr, nullptr) &&
                                refined->evaluatePosition(f, u, v, p1, nullptr, nullptr);
                random.note(ok, ok ? distance(p0, p1) / size : 0);
            }
            for (int vertex : vertices) {
                const float* limit = original->getLimitPosition(static_cast<unsigned>(vertex));
                const double want[3] = {limit[0], limit[1], limit[2]};
                for (int f = 0; f < original->getNumFaces(false); ++f) {
                    const int c = cornerAt(*original, f, vertex);
                    if (c < 0) continue;
                    double u, v, p0[3], p1[3];
                    nearCorner(c, 0, 0, u, v);
                    const bool atCorner = original->evaluatePosition(f, u, v, p0, nullptr, nullptr);
                    // Uses the original mesh alone, so this column repeats the same value on all
                    // three level rows of a mesh.
                    corner.note(atCorner, atCorner ? distance(p0, want) / size : 0);
                    // Offsets along the two edges at the corner, from about 1e-5 up to 0.3. The
                    // two always differ, so no sample lies on the face's diagonal.
                    for (const auto& [a, b] : {std::pair{8.9e-6, 9.2e-6}, std::pair{5e-4, 1e-4},
                                               std::pair{0.02, 0.05}, std::pair{0.3, 0.1}}) {
                        nearCorner(c, a, b, u, v);
                        const bool ok = original->evaluatePosition(f, u, v, p0, nullptr, nullptr) &&
                                        refined->evaluatePosition(f, u, v, p1, nullptr, nullptr);
                        near.note(ok, ok ? distance(p0, p1) / size : 0);
                    }
                }
            }
            std::printf("%-17s %5d %3zu %5d  %-9.2e %-9.2e %-9.2e %d\n", m.name.c_str(), m.faces,
                        vertices.size(), level, random.error, near.error, corner.error,
                        random.failed + near.failed + corner.failed);
        }
    }
}

// Fans beyond what the tests take in time: the refinement identity at
// levels 1 to 3 (limit positions of the refined copy's vertices, and 300
// random points of its cage faces, against the original), and the time to
// compute the valence's eigenstructure on first use.
void printLargeFans() {
    std::printf("\n%-9s %4s %5s  %-9s %-9s %-9s %s\n", "kind", "n", "level", "vertices",
                "at vertex", "cage", "failed");
    for (const auto& [boundary, n] : {std::pair{false, 300}, std::pair{true, 300}}) {
        MeshData data = boundary ? fanMesh(n - 1, 2, false, true) : fanMesh(n, 2, true, true);
        bendAndJitter(data, 0.08f);
        const double size = meshSize(data);
        auto original = buildMesh(data, true);
        const auto start = std::chrono::steady_clock::now();
        double P[3];
        // Must stay the first evaluation of this fan: the eigenstructure is computed on first use,
        // so an earlier call would take that cost out of the measured time. The position itself is
        // not used.
        original->evaluatePosition(0, 0.1, 0.1, P, nullptr, nullptr);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        for (int level = 1; level <= 3; ++level) {
            auto refined = buildMesh(data, true);
            refined->setIsUVBndHard(false);
            refined->subdivide(level);
            const OracleResult vertices = compareVertexLimits(*original, *refined, level);
            // Takes 300 random points with a seed that depends on the level, here 102 to 104.
            const OracleResult cage =
                compareCagePositions(*original, *refined, level, 300, 101u + level, 0.0);
            // The worst distances are divided by the mesh size here, to be relative like those in
            // the tables above.
            std::printf("%-9s %4d %5d  %-9.2e %-9.2e %-9.2e %d\n",
                        boundary ? "boundary" : "interior", n, level, vertices.worst / size,
                        vertices.worstAtExtraordinary / size, cage.worst / size,
                        vertices.failed + cage.failed);
        }
        std::printf("%-9s %4d  first evaluation (computes the eigenstructure): %.2f s\n",
                    boundary ? "boundary" : "interior", n, seconds);
    }
}

// The centre of a cylinder cap of 256 and 300 corners after one step:
// its limit position and evaluation there.
void printCylinderCaps() {
    std::printf("\n%-8s %-12s %-12s %s\n", "segments", "limit z", "evaluated z", "gap");
    for (int segments : {256, 300}) {
        auto mesh = buildMesh(cylinderMesh(segments));
        // The step puts a vertex in the middle of the cap polygon, joined to each of its edges, so
        // a cap of 256 corners gives an interior vertex of valence 256. The apex index refers to
        // the mesh after this step.
        mesh->subdivide(1);
        const int apex = cylinderApex(segments);
        const float* limit = mesh->getLimitPosition(static_cast<unsigned>(apex));
        double P[3] = {0, 0, 0};
        for (int f = 0; f < mesh->getNumFaces(false); ++f) {
            const int c = cornerAt(*mesh, f, apex);
            if (c < 0) continue;
            double u, v;
            nearCorner(c, 0, 0, u, v);
            if (!mesh->evaluatePosition(f, u, v, P, nullptr, nullptr)) std::printf("failed\n");
            // One face is enough, since with zero offsets any face at the apex gives the apex
            // itself.
            break;
        }
        // The gap is an absolute distance, not divided by the mesh size as in the other tables.
        std::printf("%-8d %-12.9f %-12.9f %.2e\n", segments, limit[2], P[2],
                    length(minus({P[0], P[1], P[2]}, {limit[0], limit[1], limit[2]})));
    }
}

}  // namespace

// The exit status is 0 even when evaluations fail; failures show only in the printed output. The
// large fans run before the cylinder caps because the cap of 300 corners also evaluates at
// interior valence 300, which could otherwise use up the first use that printLargeFans times.
int main() {
    printValenceTable();
    printValenceTwoTable();
    printLargeFans();
    printCylinderCaps();
    return 0;
}
