// Values drawn from the fuzz bytes: mostly what a host passes, now and then
// the edges of the ranges and values a call must refuse. Every draw is an
// integer draw, so the bytes of an input are its choices in reverse order
// (see make_api_corpus.py).
#ifndef QELSUBD_FUZZ_API_DRAWS_H
#define QELSUBD_FUZZ_API_DRAWS_H

#include <fuzzer/FuzzedDataProvider.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace apifuzz {

inline float rawFloat(FuzzedDataProvider& in) {
    const uint32_t bits = in.ConsumeIntegral<uint32_t>();
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

inline double rawDouble(FuzzedDataProvider& in) {
    const uint64_t bits = in.ConsumeIntegral<uint64_t>();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// Lattice points mostly, so that vertices coincide and faces fold.
inline float coordinate(FuzzedDataProvider& in) {
    static const float kEdges[] = {NAN,      INFINITY, -INFINITY, -0.0f,  FLT_MAX,
                                   -FLT_MAX, FLT_MIN,  1e30f,     -1e30f, 1e-30f};
    switch (in.ConsumeIntegralInRange(0, 15)) {
        case 14: return in.PickValueInArray(kEdges);
        case 15: return rawFloat(in);
        default: return static_cast<float>(in.ConsumeIntegralInRange(-16, 16)) * 0.25f;
    }
}

inline bool refusedSharpness(float s) { return !std::isfinite(s) || s < 0; }

// Smooth, fractional, finite, infinite (10 and up) and refused values.
inline float sharpness(FuzzedDataProvider& in) {
    static const float kTaken[] = {0, 0.25f, 0.5f, 1,  1.5f,   2,    2.75f,
                                   3, 9.99f, 10,   12, 1e-30f, -0.0f};
    static const float kRefused[] = {NAN, -NAN, INFINITY, -INFINITY, -1, -1e-30f, -FLT_MAX};
    switch (in.ConsumeIntegralInRange(0, 7)) {
        case 6: return in.PickValueInArray(kRefused);
        case 7: return rawFloat(in);
        default: return in.PickValueInArray(kTaken);
    }
}

// A (u, v) coordinate: inside the face mostly, on its edges, outside, huge
// or not finite.
inline double parameter(FuzzedDataProvider& in) {
    static const double kEdges[] = {0, 1,      0.5,   1e-7,   1 - 1e-7, -0.5,     1.5,       -3,
                                    4, 1e-300, 1e300, -1e300, NAN,      INFINITY, -INFINITY, -0.0};
    switch (in.ConsumeIntegralInRange(0, 7)) {
        case 5:
        case 6: return in.PickValueInArray(kEdges);
        case 7: return rawDouble(in);
        default: return static_cast<double>(in.ConsumeIntegralInRange(0, 64)) / 64.0;
    }
}

// An index below `count` mostly, now and then `count` itself or far off.
inline int index(FuzzedDataProvider& in, int count) {
    static const int kFar[] = {-1, -2, INT_MIN, INT_MAX};
    switch (in.ConsumeIntegralInRange(0, 15)) {
        case 14: return count;
        case 15: return in.PickValueInArray(kFar);
        default: return count > 0 ? in.ConsumeIntegralInRange(0, count - 1) : 0;
    }
}

// A refinement level: the valid ones mostly, then those just outside.
inline int level(FuzzedDataProvider& in) {
    static const int kLevels[] = {0, 1, 1, 2, 2, 3, 15, 16, -1, INT_MAX, INT_MIN};
    return in.PickValueInArray(kLevels);
}

}  // namespace apifuzz

#endif  // QELSUBD_FUZZ_API_DRAWS_H
