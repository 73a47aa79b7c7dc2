// Evaluation: a success is finite, a failure writes what its comment says,
// and evaluate, evaluateMany and the single calls agree bit for bit.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "api/Checks.h"
#include "api/Draws.h"
#include "api/Ops.h"

namespace apifuzz {

namespace {

// What a call must leave alone it must not write.
constexpr double kUntouched = 1234.5;

struct Point {
    int face;
    double u, v;
};

Point drawPoint(QelSubd& subd, FuzzedDataProvider& in) {
    // Ids of the numbering in use and of the current mesh, and past both.
    const int faces = std::max(subd.getNumFaces(false), subd.getNumFaces(true));
    // The face may also be negative or past the end, so callers must expect evaluation to fail and
    // not treat that as an error.
    const int face = index(in, faces);
    const double u = parameter(in);
    return {face, u, parameter(in)};
}

// The outputs start at the marker, not at zero, so a failed call that forgets to clear them is
// caught.
struct PositionResult {
    bool ok = false;
    double p[3] = {kUntouched, kUntouched, kUntouched};
    double du[3] = {kUntouched, kUntouched, kUntouched};
    double dv[3] = {kUntouched, kUntouched, kUntouched};
};

// A derivative that is not wanted goes in as null and keeps the marker in the result, so callers
// may read du and dv only if they asked for them.
PositionResult positionAt(QelSubd& subd, Point q, bool withDu, bool withDv) {
    PositionResult r;
    r.ok = subd.evaluatePosition(q.face, q.u, q.v, r.p, withDu ? r.du : nullptr,
                                 withDv ? r.dv : nullptr);
    // The outcome picks the rule: finite values after a success, zeros after a failure.
    bool (*const check)(const double*, int) = r.ok ? allFinite : allZero;
    expect(check(r.p, 3) && (!withDu || check(r.du, 3)) && (!withDv || check(r.dv, 3)),
           r.ok ? "evaluatePosition succeeded with a value not finite"
                : "evaluatePosition failed without zeroing its outputs");
    return r;
}

struct PairResult {
    bool ok = false;
    double a[2] = {kUntouched, kUntouched};
};

PairResult uvAt(QelSubd& subd, Point q) {
    PairResult r;
    r.ok = subd.evaluateUV(q.face, q.u, q.v, &r.a[0], &r.a[1]);
    expect(r.ok ? allFinite(r.a, 2) : allZero(r.a, 2),
           r.ok ? "evaluateUV succeeded with a value not finite"
                : "evaluateUV failed without zeroing its outputs");
    return r;
}

PairResult curvatureAt(QelSubd& subd, Point q) {
    PairResult r;
    r.ok = subd.evaluateCurvature(q.face, q.u, q.v, &r.a[0], &r.a[1]);
    // Unlike the position and texture calls, a failed curvature call must leave its outputs alone,
    // so both have to equal the marker exactly.
    expect(r.ok ? allFinite(r.a, 2) : r.a[0] == kUntouched && r.a[1] == kUntouched,
           r.ok ? "evaluateCurvature succeeded with a value not finite"
                : "evaluateCurvature failed and wrote its outputs");
    return r;
}

void evaluateAll(QelSubd& subd, Point q, bool withDu, bool withDv) {
    double s = kUntouched, t = kUntouched;
    PositionResult r;
    const bool ok = subd.evaluate(q.face, q.u, q.v, &s, &t, r.p, withDu ? r.du : nullptr,
                                  withDv ? r.dv : nullptr);
    // The single calls run at the same point with the same derivatives requested, and so also
    // apply their own checks to it.
    const PositionResult single = positionAt(subd, q, withDu, withDv);
    const PairResult uv = uvAt(subd, q);
    expect(ok == (single.ok && uv.ok), "evaluate disagrees with evaluatePosition and evaluateUV");
    // Without a position only its zeroing is tested, and the texture comparison below is not
    // reached.
    if (!single.ok) {
        expect(allZero(r.p, 3), "evaluate failed without zeroing the position");
        return;
    }
    expect(sameBits(r.p, single.p, 3) && (!withDu || sameBits(r.du, single.du, 3)) &&
               (!withDv || sameBits(r.dv, single.dv, 3)),
           "evaluate and evaluatePosition differ");
    const double st[2] = {s, t};
    // The texture part can fail on its own: the position must still match bit for bit while s and
    // t are zero.
    expect(uv.ok ? sameBits(st, uv.a, 2) : allZero(st, 2), "evaluate and evaluateUV differ");
}

// The outputs evaluateMany is asked for, and `ok`.
struct Requested {
    bool position, du, dv, uv, curvature, ok;
    // The success flag is left out, because it is no value to compare and does not decide which
    // single calls are made.
    bool any() const { return position || du || dv || uv || curvature; }
};

template <typename T>
T* wanted(bool want, std::vector<T>& values) {
    return want ? values.data() : nullptr;
}

// Point i of evaluateMany against the single calls; true when it succeeded.
bool checkManyPoint(QelSubd& subd, Point q, const Requested& r, const double* p, const double* du,
                    const double* dv, const double* uv, const double* curvature) {
    // A point succeeds only if every requested output does. With position and texture requested
    // and only the texture failing, evaluateMany must zero both, although the single position call
    // succeeded.
    bool ok = true;
    PositionResult pos;
    PairResult tex, curv;
    // A derivative alone also needs this call, which always computes the position; that position
    // is then not compared unless it was requested.
    if (r.position || r.du || r.dv) {
        pos = positionAt(subd, q, r.du, r.dv);
        ok = ok && pos.ok;
    }
    if (r.uv) {
        tex = uvAt(subd, q);
        ok = ok && tex.ok;
    }
    if (r.curvature) {
        curv = curvatureAt(subd, q);
        ok = ok && curv.ok;
    }
    // The lambda copies `ok`, so it has to stay below the single calls, where the value is final.
    // On failure it expects zeros even for curvature, whose single call leaves the marker instead.
    const auto same = [ok](bool want, const double* got, const double* single, int n) {
        return !want || (ok ? sameBits(got, single, n) : allZero(got, n));
    };
    expect(same(r.position, p, pos.p, 3) && same(r.du, du, pos.du, 3) &&
               same(r.dv, dv, pos.dv, 3) && same(r.uv, uv, tex.a, 2) &&
               same(r.curvature, curvature, curv.a, 2),
           "evaluateMany and the single calls differ");
    return ok;
}

// All that the single calls say of one point, both derivatives included, kept to compare before
// and after a change.
struct Sample {
    PositionResult position;
    PairResult uv, curvature;
};

std::vector<Sample> sample(QelSubd& subd, const std::vector<Point>& points) {
    std::vector<Sample> samples;
    for (const Point& q : points)
        samples.push_back({positionAt(subd, q, true, true), uvAt(subd, q), curvatureAt(subd, q)});
    return samples;
}

// Failures have to agree as well: their zeros or markers are compared like any result. The
// derivatives share the position's flag, so only their bits are compared.
bool sameSample(const Sample& a, const Sample& b) {
    const auto same = [](bool okA, bool okB, const double* x, const double* y, int n) {
        return okA == okB && sameBits(x, y, n);
    };
    const PositionResult &p = a.position, &q = b.position;
    return same(p.ok, q.ok, p.p, q.p, 3) && sameBits(p.du, q.du, 3) && sameBits(p.dv, q.dv, 3) &&
           same(a.uv.ok, b.uv.ok, a.uv.a, b.uv.a, 2) &&
           same(a.curvature.ok, b.curvature.ok, a.curvature.a, b.curvature.a, 2);
}

void expectSameSamples(const std::vector<Sample>& a, const std::vector<Sample>& b,
                       const char* what) {
    // Both lists must come from the same points in the same order, since the second is read by the
    // first one's index.
    for (std::size_t i = 0; i < a.size(); ++i) expect(sameSample(a[i], b[i]), what);
}

}  // namespace

void evaluateOne(QelSubd& subd, FuzzedDataProvider& in) {
    const Point q = drawPoint(subd, in);
    // The results are dropped, as the helpers do the checking themselves. Curvature takes both 4
    // and 5.
    switch (in.ConsumeIntegralInRange(0, 5)) {
        case 0: evaluateAll(subd, q, true, true); break;
        case 1: evaluateAll(subd, q, in.ConsumeBool(), in.ConsumeBool()); break;
        case 2: positionAt(subd, q, in.ConsumeBool(), in.ConsumeBool()); break;
        case 3: uvAt(subd, q); break;
        default: curvatureAt(subd, q); break;
    }
}

void evaluateMany(QelSubd& subd, FuzzedDataProvider& in) {
    const int count = in.ConsumeIntegralInRange(0, 6);
    std::vector<Point> points;
    std::vector<int> faces;
    std::vector<double> us, vs;
    for (int i = 0; i < count; ++i) {
        points.push_back(drawPoint(subd, in));
        faces.push_back(points.back().face);
        us.push_back(points.back().u);
        vs.push_back(points.back().v);
    }
    // Five bits choose the outputs and the sixth, when set, leaves out the flags: 9 asks for
    // position, texture and flags, 41 for the same without flags.
    const int mask = in.ConsumeIntegralInRange(0, 63);
    const Requested r{(mask & 1) != 0, (mask & 2) != 0,  (mask & 4) != 0,
                      (mask & 8) != 0, (mask & 16) != 0, (mask & 32) == 0};
    const std::size_t n = static_cast<std::size_t>(count);
    // Every buffer has its full size even when its output is not requested, so the element
    // addresses taken in the loop below stay valid.
    std::vector<double> p(3 * n, kUntouched), du(3 * n, kUntouched), dv(3 * n, kUntouched);
    std::vector<double> uv(2 * n, kUntouched), curvature(2 * n, kUntouched);
    // A plain array, because vector<bool> has no bool pointer to hand over. The extra element
    // keeps it from being empty when the count is 0.
    std::unique_ptr<bool[]> ok(new bool[n + 1]);
    const int succeeded =
        subd.evaluateMany(count, faces.data(), us.data(), vs.data(), wanted(r.position, p),
                          wanted(r.du, du), wanted(r.dv, dv), wanted(r.uv, uv),
                          wanted(r.curvature, curvature), r.ok ? ok.get() : nullptr);
    expect(succeeded >= 0 && succeeded <= count, "evaluateMany counted more points than it had");
    if (!r.any()) return;
    int expected = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const bool pointOk = checkManyPoint(subd, points[i], r, &p[3 * i], &du[3 * i], &dv[3 * i],
                                            &uv[2 * i], &curvature[2 * i]);
        expect(!r.ok || ok[i] == pointOk, "evaluateMany's ok differs from the single calls");
        expected += pointOk ? 1 : 0;
    }
    // The count is tested even when no flags were requested, so it has to be right on its own.
    expect(succeeded == expected, "evaluateMany counted the wrong number of points");
}

// Samples a few points, does something that must not affect evaluation, and samples the same
// points again; the two lists have to match bit for bit.
void evaluateAround(QelSubd& subd, FuzzedDataProvider& in) {
    static const std::size_t kBudgets[] = {0, 1, 256, 1 << 16};
    std::vector<Point> points;
    const int count = in.ConsumeIntegralInRange(1, 3);
    for (int i = 0; i < count; ++i) points.push_back(drawPoint(subd, in));
    const std::vector<Sample> before = sample(subd, points);
    switch (in.ConsumeIntegralInRange(0, 3)) {
        case 0: {
            const int prepared = subd.prepare();
            expect(prepared >= 0 && prepared <= currentFaceCount(subd), "prepare counted too many");
            return expectSameSamples(before, sample(subd, points), "prepare changed a result");
        }
        case 1:
            // The new budget stays in force after the return.
            subd.setRecordBudget(in.PickValueInArray(kBudgets));
            return expectSameSamples(before, sample(subd, points),
                                     "a record budget changed a result");
        case 2:
            // Evaluation reads none of these options; is3dBndHard, which it
            // reads, gives the same results once set back.
            subd.setIs3dBndHard(!subd.is3dBndHard());
            // Evaluating while the option is flipped gives the object a chance to keep results of
            // that state, which would then show in the second sample.
            if (in.ConsumeBool()) sample(subd, points);
            subd.setIs3dBndHard(!subd.is3dBndHard());
            // This option and the next are flipped once and stay so after the return.
            subd.setIsLinearInterpolation(!subd.isLinearInterpolation());
            subd.setIsUVBndHard(!subd.isUVBndHard());
            return expectSameSamples(before, sample(subd, points), "an option changed a result");
        default: {
            // A copy numbers faces alike only when both read ids as faces
            // of the current mesh.
            if (subd.getUseLogicalIds() || subd.getIsCageFaceEvaluation()) return;
            std::unique_ptr<QelSubd> copy(QelSubd::build(&subd));
            expect(copy != nullptr, "no copy of an object the factories made");
            // Evaluation reads this option, so it is set on the copy by hand to put both objects
            // under the same rule before they are compared.
            copy->setIs3dBndHard(subd.is3dBndHard());
            return expectSameSamples(before, sample(*copy, points), "a copy evaluates differently");
        }
    }
}

}  // namespace apifuzz
