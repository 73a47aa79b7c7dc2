/*
 * Works next to a quad's corners: turns distances along the two corner edges into face (u, v),
 * finds a vertex's corner, and derives a limit normal from gathered patch coefficients.
 * limitNormal builds the topology before it gathers and returns a raw cross product, so callers
 * compare its direction through angle, which ignores length and sign.
 */
#include "support/NearCorner.h"

#include <cmath>
#include <cstddef>

#include "gather/Gathering.h"
#include "patch/EigenTables.h"
#include "support/Internal.h"

namespace qelsubd::test {

double length(const Vec& a) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }

Vec minus(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

Vec cross(const Vec& a, const Vec& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

double angle(const Vec& a, const Vec& b) {
    const double dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    // atan2 stays accurate for nearly parallel vectors, where acos of the dot product loses
    // digits. The result lies between 0 and pi/2.
    return std::atan2(length(cross(a, b)), std::abs(dot));
}

void nearCorner(int c, double a, double b, double& u, double& v) {
    switch (c) {
        case 0: u = a, v = b; break;
        // Corner 1 with a = 0.1 and b = 0.2 gives (0.8, 0.1).
        case 1: u = 1 - b, v = a; break;
        case 2: u = 1 - a, v = 1 - b; break;
        default: u = b, v = 1 - a; break;
    }
}

int cornerAt(QelSubd& mesh, int face, int vertex) {
    const int* corners = mesh.getFaceVertexIndices(face);
    for (int c = 0; c < 4; ++c)
        if (corners[c] == vertex) return c;
    return -1;
}

bool limitNormal(QelSubd& mesh, int face, int corner, Vec& normal) {
    QelSubdImpl& impl = implOf(mesh);
    impl.ensureTopology();
    QuadrantPatchRecord<Float3> record;
    // Both false returns leave normal as it was.
    if (!gatherQuadrantPatch(impl.gatherMesh(), face, corner, record)) return false;
    if (record.kind == RegularPatch) return false;
    int b = 2;
    if (record.kind == BoundaryPatch && boundaryJordanPair(record.valence).index == 2) b = 3;
    const Float3& c1 = record.points[1];
    const Float3& cb = record.points[static_cast<std::size_t>(b)];
    normal = cross({c1[0], c1[1], c1[2]}, {cb[0], cb[1], cb[2]});
    return true;
}

}  // namespace qelsubd::test
