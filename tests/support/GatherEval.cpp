// Gathered records evaluated as the evaluators do it.
#include "support/GatherEval.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "patch/PatchEval.h"
#include "patch/QuadrantFrame.h"

namespace qelsubd::test {

// Corner q of the face is (s, t) = (0, 0), and (1, 1) is the face centre (0.5, 0.5) for every
// quadrant. The frame turns a quarter with each q: s runs towards the next corner and t towards
// the previous one, at half scale. For q = 1, (s, t) = (0.5, 0) gives (u, v) = (1, 0.25).
void faceParam(int q, double s, double t, double& u, double& v) {
    switch (q) {
        case 0:
            u = s / 2;
            v = t / 2;
            break;
        case 1:
            u = 1 - t / 2;
            v = s / 2;
            break;
        case 2:
            u = 1 - s / 2;
            v = 1 - t / 2;
            break;
        default:
            u = t / 2;
            v = 1 - s / 2;
            break;
    }
}

Double3 evalQuadrant(const QuadrantPatchRecord<Float3>& record, int q, double u, double v) {
    double s, t;
    toQuadrantFrame(q, u, v, s, t);
    Double3 P{}, Ps{}, Pt{};
    const Float3* points = record.points.data();
    const int K = static_cast<int>(record.points.size());
    switch (record.kind) {
        case RegularPatch: evalRegularPatch(points, s, t, P, Ps, Pt); break;
        case InteriorPatch: evalInteriorPatch(record.valence, points, s, t, P, Ps, Pt); break;
        default:
            // A transposed record has its axes exchanged, so s and t go in swapped and the
            // derivative outputs swap with them, which keeps Ps along s and Pt along t.
            if (record.transposed)
                evalBoundaryPatch(record.valence, record.k, points, K, t, s, P, Pt, Ps);
            else
                evalBoundaryPatch(record.valence, record.k, points, K, s, t, P, Ps, Pt);
    }
    // The points are relative to the record's origin. Adding it back puts records with different
    // origins in one space, where they can be compared.
    for (int d = 0; d < 3; ++d) P[d] += record.origin[d];
    return P;
}

Double2 evalQuadrantUV(const QuadrantPatchRecord<Float2>& record, int q, double u, double v) {
    double s, t;
    toQuadrantFrame(q, u, v, s, t);
    Double2 P{};
    const Float2* points = record.points.data();
    const int K = static_cast<int>(record.points.size());
    switch (record.kind) {
        case RegularPatch: evalRegularPatchUV(points, s, t, P); break;
        case InteriorPatch: evalInteriorPatchUVValue(record.valence, points, s, t, P); break;
        default:
            if (record.transposed)
                evalBoundaryPatchUVValue(record.valence, record.k, points, K, t, s, P);
            else
                evalBoundaryPatchUVValue(record.valence, record.k, points, K, s, t, P);
    }
    for (int d = 0; d < 2; ++d) P[d] += record.origin[d];
    return P;
}

namespace {

// The two overloads let evalFaceRecord pick the position or the texture evaluator from its point
// type alone.
void evalNet(const Float3* net, double a, double b, Double3& P) {
    evalRegularPatchValue(net, a, b, P);
}
void evalNet(const Float2* net, double a, double b, Double2& P) {
    evalRegularPatchUV(net, a, b, P);
}

template <class Point>
std::array<double, sizeof(Point) / sizeof(float)> evalFaceRecord(
    const FacePatchRecord<Point>& record, double u, double v) {
    double a = u, b = v;
    // A negative rotation means that the net already lies along the face's own (u, v); otherwise
    // the parameters are turned into the net's frame first. Unlike the quadrant records, no origin
    // is added afterwards.
    if (record.rotation >= 0) rotateToFrame(record.rotation, u, v, 1.0, a, b);
    std::array<double, sizeof(Point) / sizeof(float)> P{};
    evalNet(record.points.data(), a, b, P);
    return P;
}

}  // namespace

Double3 evalFace(const FacePatchRecord<Float3>& record, double u, double v) {
    return evalFaceRecord(record, u, v);
}

Double2 evalFaceUV(const FacePatchRecord<Float2>& record, double u, double v) {
    return evalFaceRecord(record, u, v);
}

double largestGap(const std::function<Double3(double)>& a, const std::function<Double3(double)>& b,
                  int samples) {
    double gap = 0.0;
    // Starting at 1 leaves out x = 0 and ends exactly on x = 1: seven samples lie at 1/7, 2/7, up
    // to 1.
    for (int i = 1; i <= samples; ++i) {
        const double x = static_cast<double>(i) / samples;
        const Double3 p = a(x);
        const Double3 q = b(x);
        double d2 = 0.0;
        for (int c = 0; c < 3; ++c) d2 += (p[c] - q[c]) * (p[c] - q[c]);
        gap = std::max(gap, std::sqrt(d2));
    }
    return gap;
}

}  // namespace qelsubd::test
