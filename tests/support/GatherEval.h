// Evaluation of gathered records at a face's (u, v), as the evaluators do
// it, so that the tests can compare patches of neighbouring quadrants and
// faces where they meet.
#ifndef QELSUBD_TESTS_SUPPORT_GATHER_EVAL_H
#define QELSUBD_TESTS_SUPPORT_GATHER_EVAL_H

#include <functional>

#include "patch/PatchRecords.h"

namespace qelsubd::test {

/// (u, v) of the face at (s, t) of quadrant q: the inverse of toQuadrantFrame.
void faceParam(int q, double s, double t, double& u, double& v);

/// Limit position of quadrant q's record at (u, v) of its face.
Double3 evalQuadrant(const QuadrantPatchRecord<Float3>& record, int q, double u, double v);
Double2 evalQuadrantUV(const QuadrantPatchRecord<Float2>& record, int q, double u, double v);

/// Limit position of a whole-face record at (u, v) of its face.
Double3 evalFace(const FacePatchRecord<Float3>& record, double u, double v);
Double2 evalFaceUV(const FacePatchRecord<Float2>& record, double u, double v);

/// Largest distance between two curves sampled at `samples` parameters
/// spread over (0, 1], the end next to 0 left out (the corner of a patch).
double largestGap(const std::function<Double3(double)>& a, const std::function<Double3(double)>& b,
                  int samples = 7);

}  // namespace qelsubd::test

#endif
