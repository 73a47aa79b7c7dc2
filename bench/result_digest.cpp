// Digest of evaluation results: positions, derivatives, texture coordinates
// and curvature, with every success flag, over a fixed set of meshes and
// points (regular faces, extraordinary vertices of valence 3 to 20 inside
// and on the boundary, seams, logical and cage ids, points down to 2^-20
// from a corner). A change made for speed must leave every line unchanged.
// With --values FILE it also writes every output, for a comparison with a
// tolerance where a change may round differently.
// Each mesh is evaluated twice, in face order and in a scrambled order on a
// fresh object, and the two must agree: results may not depend on the order
// in which records are gathered.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/EvalMeshes.h"
#include "support/TestMeshes.h"

namespace {

using qelsubd::test::MeshData;

// Both parameters lie in [0, 1]. The face number is read in whichever numbering the workload's
// build function has switched on.
struct Point {
    int face;
    double u, v;
};

// Running 64-bit hash: each byte is xored in, then the state is multiplied with unsigned
// wrap-around, so the order of the bytes counts as well as their values.
class Digest {
public:
    void add(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) hash_ = (hash_ ^ bytes[i]) * 1099511628211ull;
    }
    // Hashes the bit pattern, not the value: a last-bit rounding difference, or -0.0 in place of
    // 0.0, gives another digest.
    void add(double x) { add(&x, sizeof x); }
    // Without this overload a flag would convert to double and be hashed as eight bytes.
    void add(bool b) { add(&b, sizeof b); }
    uint64_t value() const { return hash_; }

private:
    uint64_t hash_ = 1469598103934665603ull;
};

// Gives 57 points per face: the 7 x 7 grid of params, which holds the corners and edges, then 8
// pseudo-random ones. The generator starts from a fixed seed, so every run sees the same points.
std::vector<Point> pointsOf(int faces) {
    const double deep = std::ldexp(1.0, -20);
    const double params[] = {0.0, deep, std::ldexp(1.0, -10), 0.125, 0.5, 1.0 - deep, 1.0};
    std::vector<Point> points;
    uint32_t state = 12345;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        // Drops the low 8 bits and divides the remaining 24 by 2^24, which gives a value in [0,
        // 1).
        return (state >> 8) / 16777216.0;
    };
    for (int f = 0; f < faces; ++f) {
        for (double u : params)
            for (double v : params) points.push_back({f, u, v});
        // A braced list is evaluated left to right, so u gets the first draw and v the second on
        // every compiler.
        for (int k = 0; k < 8; ++k) points.push_back({f, next(), next()});
    }
    return points;
}

std::FILE* valuesOut = nullptr;

// Hashes each point into its own slot and folds the slots together by point index, not by visiting
// order. Two runs with different orders therefore agree exactly when every point gave the same
// bits.
uint64_t evaluateAll(QelSubd& mesh, const std::vector<Point>& points,
                     const std::vector<std::size_t>& order, bool dump) {
    std::vector<Digest> perPoint(points.size());
    for (std::size_t i : order) {
        const Point& p = points[i];
        // The outputs start at zero so that whatever a failed call leaves unwritten still hashes
        // to a fixed value.
        double s = 0, t = 0, P[3] = {}, du[3] = {}, dv[3] = {}, ku = 0, kv = 0;
        Digest& d = perPoint[i];
        d.add(mesh.evaluate(p.face, p.u, p.v, &s, &t, P, du, dv));
        for (double x : {P[0], P[1], P[2], du[0], du[1], du[2], dv[0], dv[1], dv[2], s, t})
            d.add(x);
        const bool curvature = mesh.evaluateCurvature(p.face, p.u, p.v, &ku, &kv);
        d.add(curvature);
        d.add(ku);
        d.add(kv);
        if (dump && valuesOut) {
            // 17 digits let the parameters be read back exactly; the results below get 9, enough
            // for a comparison with a tolerance.
            std::fprintf(valuesOut, "%d %.17g %.17g", p.face, p.u, p.v);
            for (double x :
                 {P[0], P[1], P[2], du[0], du[1], du[2], dv[0], dv[1], dv[2], s, t, ku, kv})
                std::fprintf(valuesOut, " %.9g", x);
            std::fprintf(valuesOut, " %d\n", curvature ? 1 : 0);
        }
    }
    Digest total;
    for (const Digest& d : perPoint) {
        const uint64_t h = d.value();
        total.add(&h, sizeof h);
    }
    return total.value();
}

// build makes a new object on each call, and faces is the number of face ids that object accepts
// in its chosen numbering, which may differ from the face count of the input mesh.
struct Workload {
    std::string name;
    std::function<std::unique_ptr<QelSubd>()> build;
    int faces;
};

std::unique_ptr<QelSubd> plain(const MeshData& mesh) { return qelsubd::test::buildMesh(mesh); }

std::vector<Workload> workloads() {
    using namespace qelsubd::test;
    std::vector<Workload> list;
    for (int n = 3; n <= 20; ++n) {
        const MeshData mesh = fanMesh(n, 2, true, n % 2 == 0);
        // The lambda holds its own copy of the mesh, since build runs long after this loop
        // variable is gone.
        list.push_back({"interior valence " + std::to_string(n), [mesh] { return plain(mesh); },
                        mesh.numFaces()});
    }
    // An open fan of n faces has n + 1 edges at its centre, hence the n + 1 in the name.
    for (int n = 1; n <= 19; ++n) {
        const MeshData mesh = fanMesh(n, 2, false, n % 2 == 1);
        list.push_back({"boundary valence " + std::to_string(n + 1), [mesh] { return plain(mesh); },
                        mesh.numFaces()});
    }
    const MeshData torus = seamTorus(8, 6);
    list.push_back({"seam torus", [torus] { return plain(torus); }, torus.numFaces()});
    const MeshData prism = prismMesh(7, true);
    list.push_back({"prism", [prism] { return plain(prism); }, prism.numFaces()});
    const MeshData mixed = joinMeshes(triangleGridMesh(2), triangleAndQuadMesh());
    // The ids count quads after splitting: 2 x 2 squares of two triangles with three quads each
    // make 24, then 3 for the single triangle and 1 for the quad, 28 in all.
    list.push_back({"logical ids",
                    [mixed] {
                        auto mesh = plain(mixed);
                        mesh->setUseLogicalIds(true);
                        return mesh;
                    },
                    2 * 2 * 2 * 3 + 3 + 1});
    const MeshData grid = gridMesh(3, 2);
    // The object is refined twice, but with cage evaluation on the ids still run over the
    // unrefined grid's faces.
    list.push_back({"cage ids",
                    [grid] {
                        auto mesh = buildMesh(grid, true, false);
                        mesh->subdivide(2);
                        mesh->setIsCageFaceEvaluation(true);
                        return mesh;
                    },
                    grid.numFaces()});
    const MeshData refined = fanMesh(5, 2, false, true);
    // Here ids address the refined mesh, where one level has turned each quad into four.
    list.push_back({"refined open fan",
                    [refined] {
                        auto mesh = plain(refined);
                        mesh->setIsUVBndHard(false);
                        mesh->subdivide(1);
                        return mesh;
                    },
                    4 * refined.numFaces()});
    return list;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--values") == 0) valuesOut = std::fopen(argv[2], "w");
    bool orderFree = true;
    Digest all;
    for (const Workload& w : workloads()) {
        const std::vector<Point> points = pointsOf(w.faces);
        std::vector<std::size_t> forward(points.size());
        for (std::size_t i = 0; i < forward.size(); ++i) forward[i] = i;
        std::vector<std::size_t> scrambled = forward;
        // Each step is a swap, so the result stays a permutation for any size. With 228 points,
        // step 1 swaps entry 1 with entry 7932 % 228 = 180.
        for (std::size_t i = 0; i < scrambled.size(); ++i)
            std::swap(scrambled[i], scrambled[(i * 7919 + 13) % scrambled.size()]);
        if (valuesOut) std::fprintf(valuesOut, "# %s\n", w.name.c_str());
        // Each run builds its own mesh, so nothing gathered in the first can serve the second.
        // Only the forward run writes values, which puts each point in the file once and in point
        // order.
        const uint64_t a = evaluateAll(*w.build(), points, forward, true);
        const uint64_t b = evaluateAll(*w.build(), points, scrambled, false);
        orderFree = orderFree && a == b;
        std::printf("%016llx  %s%s\n", static_cast<unsigned long long>(a), w.name.c_str(),
                    a == b ? "" : "  (DEPENDS ON ORDER)");
        all.add(&a, sizeof a);
    }
    std::printf("%016llx  all\n", static_cast<unsigned long long>(all.value()));
    if (valuesOut) std::fclose(valuesOut);
    return orderFree ? 0 : 1;
}
