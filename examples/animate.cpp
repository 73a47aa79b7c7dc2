// Animates a cube: each frame moves its vertices with setVertexPositions and
// evaluates the limit surface again from several threads at once.
#include <QelSubd.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int kThreads = 4;
constexpr int kFrames = 4;
constexpr int kSide = 5;  // points along each side of a face
constexpr int kPoints = 6 * kSide * kSide;

struct Point {
    double p[3], du[3];
    bool ok;
};

// Every thread takes every kThreads-th point; the mesh takes any number of
// evaluations at once.
std::vector<Point> evaluateAll(QelSubd& mesh) {
    std::vector<Point> points(kPoints);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&mesh, &points, t]() {
            for (int i = t; i < kPoints; i += kThreads) {
                const int face = i / (kSide * kSide), j = i % (kSide * kSide);
                const double u = (j % kSide + 0.5) / kSide, v = (j / kSide + 0.5) / kSide;
                Point& point = points[i];
                point.ok = mesh.evaluatePosition(face, u, v, point.p, point.du, nullptr);
            }
        });
    for (std::thread& thread : threads) thread.join();
    return points;
}

}  // namespace

int main() {
    const float cube[] = {-1, -1, -1, 1, -1, -1, 1, 1, -1, -1, 1, -1,
                          -1, -1, 1,  1, -1, 1,  1, 1, 1,  -1, 1, 1};
    const int counts[] = {4, 4, 4, 4, 4, 4};
    const int corners[] = {0, 3, 2, 1, 4, 5, 6, 7, 0, 1, 5, 4, 1, 2, 6, 5, 2, 3, 7, 6, 3, 0, 4, 7};
    std::unique_ptr<QelSubd> mesh(QelSubd::build(8, cube, 6, counts, corners, false, false));
    const std::vector<Point> rest = evaluateAll(*mesh);

    // Frame k scales the cube by s and moves it by d. The limit surface is
    // an affine combination of the vertices, so it scales and moves alike.
    double worst = 0;
    bool allOk = true;
    for (int k = 1; k <= kFrames; ++k) {
        const double s = 1 + 0.5 * k, d[3] = {0.25 * k, 0, -0.5 * k};
        float moved[8 * 3];
        for (int i = 0; i < 8 * 3; ++i) moved[i] = float(s * cube[i] + d[i % 3]);
        mesh->setVertexPositions(moved, 0, 8);
        const std::vector<Point> frame = evaluateAll(*mesh);
        for (int i = 0; i < kPoints; ++i) {
            allOk = allOk && rest[i].ok && frame[i].ok;
            for (int c = 0; c < 3; ++c) {
                worst = std::fmax(worst, std::abs(frame[i].p[c] - (s * rest[i].p[c] + d[c])));
                worst = std::fmax(worst, std::abs(frame[i].du[c] - s * rest[i].du[c]));
            }
        }
        std::printf("frame %d: %d points on %d threads, centre of face 0 at (%.4f, %.4f, %.4f)\n",
                    k, kPoints, kThreads, frame[12].p[0], frame[12].p[1], frame[12].p[2]);
    }
    std::printf("largest deviation from the moved rest surface: %.2g\n", worst);
    return allOk && worst < 1e-5 ? 0 : 1;
}
