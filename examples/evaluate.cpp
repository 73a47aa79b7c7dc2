// Evaluates the limit surface of a flat 3 x 3 grid of quads, with derivatives.
#include <QelSubd.h>

#include <cmath>
#include <cstdio>
#include <memory>

namespace {

bool near(const double* got, const double* expected) {
    for (int k = 0; k < 3; ++k)
        if (std::abs(got[k] - expected[k]) > 1e-5) return false;
    return true;
}

}  // namespace

int main() {
    // A 4 x 4 lattice of vertices on the tilted plane z = x / 2 - y / 4, and
    // the 9 quads between them, corners counter-clockwise so that u runs
    // along x and v along y.
    float positions[16 * 3];
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
            float* p = &positions[3 * (4 * j + i)];
            p[0] = float(i), p[1] = float(j), p[2] = 0.5f * i - 0.25f * j;
        }
    int counts[9], corners[9 * 4];
    for (int f = 0; f < 9; ++f) {
        const int v = f / 3 * 4 + f % 3;
        const int quad[4] = {v, v + 1, v + 5, v + 4};
        counts[f] = 4;
        for (int c = 0; c < 4; ++c) corners[4 * f + c] = quad[c];
    }
    std::unique_ptr<QelSubd> mesh(QelSubd::build(16, positions, 9, counts, corners,
                                                 /*gridCellOrder=*/false,
                                                 /*recordBaseFaces=*/false));

    // The limit surface of a flat mesh is flat: every point and tangent of
    // every face, boundary faces included, lies in the plane (which passes
    // through the origin, so one test serves points and directions).
    bool good = true;
    auto inPlane = [](const double* d) { return std::abs(d[2] - 0.5 * d[0] + 0.25 * d[1]) < 1e-5; };
    for (int face = 0; face < 9; ++face) {
        double p[3], du[3], dv[3];
        good = good && mesh->evaluatePosition(face, 0.3, 0.6, p, du, dv) && inPlane(p) &&
               inPlane(du) && inPlane(dv);
    }

    // The middle face is one bicubic patch, and a uniform lattice on a plane
    // is reproduced exactly: (u, v) maps to (1 + u, 1 + v) on the plane.
    for (double u : {0.0, 0.25, 0.5, 1.0}) {
        const double v = 1.0 - 0.5 * u;
        double p[3], du[3], dv[3];
        if (!mesh->evaluatePosition(/*face=*/4, u, v, p, du, dv)) {
            std::printf("(%.2f, %.2f) did not evaluate\n", u, v);
            return 1;
        }
        std::printf("(%.2f, %.2f): P = (%.4f, %.4f, %.4f)  dP/du = (%.3f, %.3f, %.3f)\n", u, v,
                    p[0], p[1], p[2], du[0], du[1], du[2]);
        const double x = 1 + u, y = 1 + v;
        const double onPlane[3] = {x, y, 0.5 * x - 0.25 * y};
        const double alongU[3] = {1, 0, 0.5}, alongV[3] = {0, 1, -0.25};
        good = good && near(p, onPlane) && near(du, alongU) && near(dv, alongV);
    }
    std::printf("%s\n", good ? "the limit surface is the plane" : "MISMATCH");
    return good ? 0 : 1;
}
