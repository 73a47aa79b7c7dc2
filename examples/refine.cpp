// Refines a cube twice, checks that the limit surface stays where it was, and
// writes the refined mesh as text that reads back unchanged.
#include <QelSubd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>

namespace {

constexpr int kFaces = 6;
constexpr int kLevel = 2;
// The last point is a corner of valence 3.
const double kPoints[][2] = {{0.5, 0.5}, {0.1, 0.8}, {0.9, 0.05}, {0, 0}};

struct Sample {
    double p[3], du[3];
};

bool sampleAll(QelSubd& mesh, Sample (*out)[4]) {
    for (int f = 0; f < kFaces; ++f)
        for (int k = 0; k < 4; ++k)
            if (!mesh.evaluatePosition(f, kPoints[k][0], kPoints[k][1], out[f][k].p, out[f][k].du,
                                       nullptr))
                return false;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string path = argc > 1 ? argv[1] : "refined.qsd";
    const float positions[] = {-1, -1, -1, 1, -1, -1, 1, 1, -1, -1, 1, -1,
                               -1, -1, 1,  1, -1, 1,  1, 1, 1,  -1, 1, 1};
    const int counts[kFaces] = {4, 4, 4, 4, 4, 4};
    const int corners[] = {0, 3, 2, 1, 4, 5, 6, 7, 0, 1, 5, 4, 1, 2, 6, 5, 2, 3, 7, 6, 3, 0, 4, 7};
    // Grid order keeps every cell in its face's frame, so that cage-face
    // evaluation can address the refined surface by the cube's own faces.
    std::unique_ptr<QelSubd> mesh(QelSubd::build(8, positions, kFaces, counts, corners,
                                                 /*gridCellOrder=*/true,
                                                 /*recordBaseFaces=*/false));
    Sample before[kFaces][4], after[kFaces][4];
    if (!sampleAll(*mesh, before)) return 1;

    mesh->subdivide(kLevel);
    mesh->setIsCageFaceEvaluation(true);
    if (!sampleAll(*mesh, after)) return 1;
    // The same point, and a derivative along a cell a quarter of the face
    // long. At an extraordinary corner only the derivative's direction is
    // fixed, its length depends on the level, so it is left out there.
    double worst = 0;
    for (int f = 0; f < kFaces; ++f)
        for (int k = 0; k < 4; ++k)
            for (int c = 0; c < 3; ++c) {
                worst = std::fmax(worst, std::abs(after[f][k].p[c] - before[f][k].p[c]));
                if (k < 3)
                    worst = std::fmax(worst, std::abs(4 * after[f][k].du[c] - before[f][k].du[c]));
            }
    std::printf("level %d: %d vertices, %d faces; the limit moved by at most %.2g\n", kLevel,
                mesh->getNumVertices(false), mesh->getNumFaces(true), worst);

    // Nine significant digits bring every float back unchanged.
    std::ostringstream text;
    text.precision(std::numeric_limits<float>::max_digits10);
    if (!mesh->write(text)) return 1;
    std::ofstream(path) << text.str();
    std::unique_ptr<QelSubd> copy(QelSubd::build());
    std::ifstream in(path);
    if (!copy->read(in)) return 1;
    bool same = copy->getNumVertices(false) == mesh->getNumVertices(false) &&
                copy->getNumFaces(false) == mesh->getNumFaces(false);
    for (int v = 0; same && v < mesh->getNumVertices(false); ++v)
        for (int c = 0; c < 3; ++c)
            same = same && copy->getVertexPosition(v)[c] == mesh->getVertexPosition(v)[c];
    std::printf("wrote %s (%zu bytes); it reads back %s\n", path.c_str(), text.str().size(),
                same ? "unchanged" : "CHANGED");
    return worst < 1e-5 && same ? 0 : 1;
}
