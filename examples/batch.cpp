// Batch evaluation of a tetrahedron: its triangles evaluate through logical
// ids, prepare() gathers every patch up front and evaluateMany evaluates a
// whole grid of points per face on all cores.
#include <QelSubd.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

int main() {
    const float positions[] = {1, 1, 1, 1, -1, -1, -1, 1, -1, -1, -1, 1};
    const int counts[] = {3, 3, 3, 3};
    const int corners[] = {0, 1, 2, 0, 2, 3, 0, 3, 1, 1, 3, 2};
    std::unique_ptr<QelSubd> mesh(QelSubd::build(4, positions, 4, counts, corners,
                                                 /*gridCellOrder=*/false,
                                                 /*recordBaseFaces=*/true));
    // Each triangle becomes three logical faces, the quads at its corners:
    // (0, 0) is the triangle's corner, (1, 1) its centre.
    mesh->setUseLogicalIds(true);
    const int faces = mesh->getNumFaces(false);
    const int prepared = mesh->prepare();

    constexpr int kSide = 9;
    std::vector<int> face;
    std::vector<double> u, v;
    for (int f = 0; f < faces; ++f)
        for (int j = 0; j < kSide; ++j)
            for (int i = 0; i < kSide; ++i) {
                face.push_back(f);
                u.push_back(i / (kSide - 1.0));
                v.push_back(j / (kSide - 1.0));
            }
    const int count = static_cast<int>(face.size());
    std::vector<double> p(3 * count), du(3 * count), dv(3 * count);
    std::unique_ptr<bool[]> ok(new bool[count]);
    const int evaluated = mesh->evaluateMany(count, face.data(), u.data(), v.data(), p.data(),
                                             du.data(), dv.data(), nullptr, nullptr, ok.get());
    std::printf("%d logical faces, %d prepared; %d of %d points evaluated\n", faces, prepared,
                evaluated, count);

    // A batch gives what one call at a time gives, bit for bit.
    bool same = evaluated == count;
    for (int i = 0; same && i < count; ++i) {
        double q[3], qu[3], qv[3];
        same = mesh->evaluatePosition(face[i], u[i], v[i], q, qu, qv);
        for (int c = 0; c < 3; ++c)
            same = same && q[c] == p[3 * i + c] && qu[c] == du[3 * i + c] && qv[c] == dv[3 * i + c];
    }

    // By symmetry the limits of the four corners lie at one distance from
    // the centre, and those of the four face centres at another.
    double corner[2] = {1e30, 0}, centre[2] = {1e30, 0};
    for (int i = 0; i < count; ++i) {
        const double r = std::sqrt(p[3 * i] * p[3 * i] + p[3 * i + 1] * p[3 * i + 1] +
                                   p[3 * i + 2] * p[3 * i + 2]);
        double* range = u[i] == 0 && v[i] == 0 ? corner : u[i] == 1 && v[i] == 1 ? centre : nullptr;
        if (range) range[0] = std::fmin(range[0], r), range[1] = std::fmax(range[1], r);
    }
    std::printf("corners at %.6f, face centres at %.6f from the centre\n", corner[0], centre[0]);
    const bool symmetric = corner[1] - corner[0] < 1e-6 && centre[1] - centre[0] < 1e-6;
    std::printf("batch %s the single calls; the surface is %s\n", same ? "equals" : "DIFFERS FROM",
                symmetric ? "symmetric" : "NOT SYMMETRIC");
    return faces == 12 && prepared == 12 && same && symmetric ? 0 : 1;
}
