// What a violated invariant does, and the views of an object the checks
// compare.
#ifndef QELSUBD_FUZZ_API_CHECKS_H
#define QELSUBD_FUZZ_API_CHECKS_H

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include "QelSubd.h"

namespace apifuzz {

[[noreturn]] inline void fail(const char* what) {
    std::fprintf(stderr, "api_fuzz: %s\n", what);
    std::abort();
}

inline void expect(bool ok, const char* what) {
    if (!ok) fail(what);
}

// The repairs of a non-manifold mesh make its cut edges and their ends
// infinitely sharp for good.
inline bool hasSharpRepairs(const QelSubd& subd) {
    const QelSubd::Repairs r = subd.getRepairs();
    return !r.cutEdges.empty() || !r.sharpCorners.empty();
}

inline bool allFinite(const double* values, int count) {
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(values[i])) return false;
    return true;
}

inline bool allZero(const double* values, int count) {
    for (int i = 0; i < count; ++i)
        if (values[i] != 0) return false;
    return true;
}

template <typename T>
bool sameBits(const T* a, const T* b, int count) {
    return std::memcmp(a, b, sizeof(T) * static_cast<size_t>(count)) == 0;
}

// Turns logical and cage ids off while it lives, so that ids are faces of
// the current mesh and `write` dumps no id maps, and puts them back after.
// Both are plain fields: toggling them changes nothing else.
class CurrentMeshIds {
public:
    explicit CurrentMeshIds(QelSubd& subd)
        : subd_(subd), logical_(subd.getUseLogicalIds()), cage_(subd.getIsCageFaceEvaluation()) {
        subd.setIsCageFaceEvaluation(false);
        subd.setUseLogicalIds(false);
    }
    ~CurrentMeshIds() {
        subd_.setIsCageFaceEvaluation(cage_);
        subd_.setUseLogicalIds(logical_);
    }
    CurrentMeshIds(const CurrentMeshIds&) = delete;
    CurrentMeshIds& operator=(const CurrentMeshIds&) = delete;

private:
    QelSubd& subd_;
    bool logical_;
    bool cage_;
};

// The text of the current mesh, without the id maps.
inline std::string meshText(QelSubd& subd) {
    const CurrentMeshIds plain(subd);
    std::ostringstream out;
    expect(subd.write(out), "write to a string stream failed");
    return out.str();
}

inline int currentFaceCount(QelSubd& subd) {
    const CurrentMeshIds plain(subd);
    return subd.getNumFaces(true);
}

}  // namespace apifuzz

#endif  // QELSUBD_FUZZ_API_CHECKS_H
