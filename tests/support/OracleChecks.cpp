/*
 * Measures how far two meshes of the same limit surface disagree. Each check evaluates both at
 * matching places, the vertices of the refined cells or random points of the base faces, and folds
 * the distance into an OracleResult that keeps the largest error and its place. An evaluation that
 * returns false only raises failed, so a caller has to look at failed and compared as well: worst
 * stays 0 when nothing could be compared. The two cage checks leave the refined mesh in cage-face
 * mode.
 */
#include "support/OracleChecks.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>

#include "support/Internal.h"

namespace qelsubd::test {

namespace {

double distance(const double* a, const double* b, int n) {
    double sum = 0.0;
    for (int i = 0; i < n; ++i) sum += (a[i] - b[i]) * (a[i] - b[i]);
    return std::sqrt(sum);
}

void keepWorst(double error, const std::string& where, double& worst, std::string& worstWhere) {
    // A NaN compares false with everything, so it needs its own test. It is stored as 1e300, which
    // later finite errors of ordinary size cannot replace.
    if (error > worst || std::isnan(error)) {
        worst = std::isnan(error) ? 1e300 : error;
        worstWhere = where;
    }
}

void note(OracleResult& result, double error, const std::string& where) {
    ++result.compared;
    keepWorst(error, where, result.worst, result.where);
}

bool isExtraordinary(const VertexInfo& info) {
    // A regular vertex has valence 3 on the boundary and 4 inside, so a boundary vertex of valence
    // 2 counts as extraordinary too.
    return info.isBoundary ? info.valence != 3 : info.valence != 4;
}

std::string place(int face, double u, double v) {
    std::ostringstream out;
    out << "face " << face << " (" << u << ", " << v << ")";
    return out.str();
}

// Expects u and v to be exactly 0 or 1 and follows the face's corner order: (0, 0), (1, 0), (1,
// 1), (0, 1).
int cornerIndex(double u, double v) {
    if (v == 0) return u == 0 ? 0 : 1;
    return u == 0 ? 3 : 2;
}

}  // namespace

OracleResult compareVertexLimits(QelSubd& original, QelSubd& refined, int level) {
    OracleResult result;
    const int side = 1 << level;
    const int cellsPerFace = side * side;
    const int cells = refined.getNumFaces(false);
    std::vector<char> done(static_cast<std::size_t>(refined.getNumVertices(false)), 0);
    const double corner[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    refined.getLimitPosition(0);  // builds the refined topology read below
    const QelSubdImpl& impl = implOf(refined);
    double probe[3];
    original.evaluatePosition(0, 0.5, 0.5, probe, nullptr, nullptr);  // and the original's
    const QelSubdImpl& originalImpl = implOf(original);
    for (int cell = 0; cell < cells; ++cell) {
        // Grid order stores the cells of a base face together, row by row. At level 2 a face has
        // 16 cells in rows of 4, so cell 23 is base face 1, row 1, column 3.
        const int base = cell / cellsPerFace;
        const int row = (cell % cellsPerFace) / side;
        const int column = cell % side;
        const int* vertices = refined.getFaceVertexIndices(cell);
        for (int k = 0; k < 4; ++k) {
            const int vertex = vertices[k];
            if (done[static_cast<std::size_t>(vertex)]) continue;
            // Cells share vertices, so each vertex is compared once, at the first cell that
            // reaches it. One on a base edge is thus evaluated from only one of the adjoining base
            // faces.
            done[static_cast<std::size_t>(vertex)] = 1;
            if (impl.topology.vertexInfos[static_cast<std::size_t>(vertex)].isCorner &&
                impl.creases.vertexSharpness(vertex) == 0.0f)
                continue;
            // side is a power of two, so the division is exact and border vertices get exactly 0
            // or 1, which the base corner test below relies on. Column 3 of 4 with corner 1 gives
            // u = 1.
            const double u = (column + corner[k][0]) / side;
            const double v = (row + corner[k][1]) / side;
            double expected[3] = {0, 0, 0};
            if (!original.evaluatePosition(base, u, v, expected, nullptr, nullptr)) {
                ++result.failed;
                continue;
            }
            const float* limit = refined.getLimitPosition(static_cast<unsigned>(vertex));
            const double actual[3] = {limit[0], limit[1], limit[2]};
            const double error = distance(actual, expected, 3);
            const std::string where = place(base, u, v) + ", vertex " + std::to_string(vertex);
            const bool atBaseCorner = (u == 0 || u == 1) && (v == 0 || v == 1);
            const int baseVertex =
                atBaseCorner ? original.getFaceVertexIndices(base)[cornerIndex(u, v)] : -1;
            if (baseVertex >= 0 &&
                isExtraordinary(
                    originalImpl.topology.vertexInfos[static_cast<std::size_t>(baseVertex)])) {
                // Counted in compared like the others, but its error goes to the separate maximum,
                // so worst can be held to a tighter bound.
                ++result.compared;
                keepWorst(error, where, result.worstAtExtraordinary, result.whereExtraordinary);
            } else {
                note(result, error, where);
            }
        }
    }
    return result;
}

OracleResult compareCagePositions(QelSubd& original, QelSubd& refined, int level, int samples,
                                  unsigned seed, double derivativeWeight) {
    OracleResult result;
    refined.setIsCageFaceEvaluation(true);
    std::mt19937 random(seed);
    // Needs at least one base face, since the upper bound may not lie below the lower one. Faces
    // are drawn from the original mesh because cage-face mode addresses the refined one by the
    // same indices.
    std::uniform_int_distribution<int> anyFace(0, original.getNumFaces(false) - 1);
    std::uniform_real_distribution<double> anyParameter(0.0, 1.0);
    const double scale = 1.0 / (1 << level);
    for (int i = 0; i < samples; ++i) {
        const int face = anyFace(random);
        const double u = anyParameter(random);
        const double v = anyParameter(random);
        double p0[3], du0[3], dv0[3], p1[3], du1[3], dv1[3];
        const bool ok0 = original.evaluatePosition(face, u, v, p0, du0, dv0);
        const bool ok1 = refined.evaluatePosition(face, u, v, p1, du1, dv1);
        if (!ok0 || !ok1) {
            ++result.failed;
            continue;
        }
        // A cell spans 2^-level of its base face, so the original's derivatives shrink by that
        // factor before they are compared.
        for (int c = 0; c < 3; ++c) {
            du0[c] *= scale;
            dv0[c] *= scale;
        }
        // Dividing by scale brings the derivative error back to the original's units, so one
        // weight suits every level: at level 2 a difference of 0.01 counts as 0.04.
        const double error =
            std::max({distance(p0, p1, 3), derivativeWeight * distance(du0, du1, 3) / scale,
                      derivativeWeight * distance(dv0, dv1, 3) / scale});
        note(result, error, place(face, u, v));
    }
    return result;
}

// Takes no level, because only values are compared and these do not depend on the scale of the
// parameters.
OracleResult compareCageUVs(QelSubd& original, QelSubd& refined, int samples, unsigned seed) {
    OracleResult result;
    refined.setIsCageFaceEvaluation(true);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> anyFace(0, original.getNumFaces(false) - 1);
    std::uniform_real_distribution<double> anyParameter(0.0, 1.0);
    for (int i = 0; i < samples; ++i) {
        const int face = anyFace(random);
        const double u = anyParameter(random);
        const double v = anyParameter(random);
        double t0[2], t1[2];
        const bool ok0 = original.evaluateUV(face, u, v, &t0[0], &t0[1]);
        const bool ok1 = refined.evaluateUV(face, u, v, &t1[0], &t1[1]);
        if (!ok0 || !ok1) {
            ++result.failed;
            continue;
        }
        note(result, distance(t0, t1, 2), place(face, u, v));
    }
    return result;
}

}  // namespace qelsubd::test
