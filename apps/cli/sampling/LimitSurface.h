// Limit-surface evaluation addressed by logical face, as the tool's
// samplers need it.
#ifndef QELSUBD_APPS_CLI_LIMIT_SURFACE_H
#define QELSUBD_APPS_CLI_LIMIT_SURFACE_H

#include <memory>

#include "QelSubd.h"
#include "cli/input/ControlMesh.h"
#include "cli/sampling/FaceSupport.h"
#include "cli/sampling/MeshFacts.h"

namespace qelsubd::cli {

struct LimitPoint {
    double position[3];
    double dPdu[3];
    double dPdv[3];
    double uv[2];         // NaN where texture coordinates are not available
    double curvature[2];  // shape-operator diagonal along u and v
};

class LimitSurface {
public:
    virtual ~LimitSurface() = default;
    /// Point of logical face `face` at (u, v); derivatives and curvature are
    /// taken along that face's own u and v. Safe to call from many threads.
    virtual bool evaluate(int face, double u, double v, LimitPoint& point) const = 0;
    /// The same for `count` points at once; ok[i] says whether point i was
    /// evaluated. Evaluates one point after the other unless a surface does
    /// better.
    virtual void evaluateMany(int count, const int* faces, const double* u, const double* v,
                              LimitPoint* points, bool* ok) const;
};

/// The library's exact limit surface of a control mesh.
class SubdSurface : public LimitSurface {
public:
    /// Builds the library object, lets it split non-quads now (before any
    /// thread shares it) and checks that it evaluates; throws UserError when
    /// it does not.
    SubdSurface(const ControlMesh& mesh, const LogicalLayout& layout, const FaceSupport& support);
    bool evaluate(int face, double u, double v, LimitPoint& point) const override;
    /// Through the library's batch evaluation, on all cores.
    void evaluateMany(int count, const int* faces, const double* u, const double* v,
                      LimitPoint* points, bool* ok) const override;

private:
    /// What the library gives besides the position: texture coordinates
    /// where the face has them, the frame of a whole split quad.
    void finish(int face, double u, double v, bool curvatureOk, bool uvOk, LimitPoint& point) const;
    void checkEvaluates() const;

    std::unique_ptr<QelSubd> subd_;
    const LogicalLayout& layout_;
    const FaceSupport& support_;
};

}  // namespace qelsubd::cli

#endif
