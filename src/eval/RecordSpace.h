// What tells position records (Float3) from texture-coordinate records
// (Float2) where finding, gathering and evaluating them is written once:
// the results' type, the patch evaluations, whether there are derivatives,
// and the checks and messages of a fetch. Texture coordinates have values
// only: their evaluations take the derivative arguments and leave them.
#ifndef QELSUBD_EVAL_RECORD_SPACE_H
#define QELSUBD_EVAL_RECORD_SPACE_H

#include "base/PointTypes.h"
#include "patch/CornerPatch.h"
#include "patch/PatchEval.h"
#include "patch/SubPatchNet.h"

namespace qelsubd {

template <class Point>
struct RecordSpace;

template <>
struct RecordSpace<Float3> {
    using Value = Double3;
    static constexpr bool kDerivatives = true;
    // Only positions are fetched on meshes with non-quads, and report them.
    static constexpr bool kRefusesNonQuads = true;
    static constexpr const char* kEmptyEntryMessage =
        "empty cache entry for faceId %d, cell %d (this should not happen)\n";

    static void regularValue(const Float3* net, double s, double t, Double3& P) {
        evalRegularPatchValue(net, s, t, P);
    }
    static void regular(const Float3* net, double s, double t, Double3& P, Double3& Ps,
                        Double3& Pt) {
        evalRegularPatch(net, s, t, P, Ps, Pt);
    }
    static void subPatchNet(const SubPatchNet<Float3>& net, const SubPatch& sub, Double3& P,
                            Double3& Ps, Double3& Pt) {
        evalSubPatchNet(net, sub, P, Ps, Pt);
    }
    static void corner(const CornerEigenView& view, const Float3* points, double s, double t,
                       Double3& P, Double3& Ps, Double3& Pt) {
        evalCornerPatch(view, points, s, t, P, Ps, Pt);
    }
    static void interior(int n, const Float3* points, double s, double t, Double3& P, Double3& Ps,
                         Double3& Pt) {
        evalInteriorPatch(n, points, s, t, P, Ps, Pt);
    }
    static void boundary(int n, int k, const Float3* points, int count, double s, double t,
                         Double3& P, Double3& Ps, Double3& Pt) {
        evalBoundaryPatch(n, k, points, count, s, t, P, Ps, Pt);
    }
};

template <>
struct RecordSpace<Float2> {
    using Value = Double2;
    static constexpr bool kDerivatives = false;
    static constexpr bool kRefusesNonQuads = false;
    static constexpr const char* kEmptyEntryMessage =
        "empty UV cache entry for faceId %d, cell %d (this should not happen)\n";

    static void regularValue(const Float2* net, double s, double t, Double2& P) {
        evalRegularPatchUV(net, s, t, P);
    }
    static void subPatchNet(const SubPatchNet<Float2>& net, const SubPatch& sub, Double2& P,
                            Double2&, Double2&) {
        evalSubPatchNetUVValue(net, sub, P);
    }
    static void corner(const CornerEigenView& view, const Float2* points, double s, double t,
                       Double2& P, Double2&, Double2&) {
        evalCornerPatchUVValue(view, points, s, t, P);
    }
    static void interior(int n, const Float2* points, double s, double t, Double2& P, Double2&,
                         Double2&) {
        evalInteriorPatchUVValue(n, points, s, t, P);
    }
    static void boundary(int n, int k, const Float2* points, int count, double s, double t,
                         Double2& P, Double2&, Double2&) {
        evalBoundaryPatchUVValue(n, k, points, count, s, t, P);
    }
};

template <class Point>
using RecordValue = typename RecordSpace<Point>::Value;

}  // namespace qelsubd

#endif
