// A stand-in for the limit surface: every logical face is the bilinear
// patch of its corners (a piece of a split face runs from its corner over
// the edge midpoints to the face centroid). Neighbouring patches meet along
// their shared borders, which is all the tessellation relies on.
#ifndef QELSUBD_TESTS_APPS_BILINEAR_SURFACE_H
#define QELSUBD_TESTS_APPS_BILINEAR_SURFACE_H

#include "cli/input/ControlMesh.h"
#include "cli/sampling/LimitSurface.h"
#include "cli/sampling/MeshFacts.h"

namespace qelsubd::test {

class BilinearSurface : public cli::LimitSurface {
public:
    BilinearSurface(const cli::ControlMesh& mesh, const cli::LogicalLayout& layout)
        : mesh_(mesh), layout_(layout) {}
    bool evaluate(int face, double u, double v, cli::LimitPoint& point) const override;

private:
    template <int D>
    void corners(const std::vector<float>& values, const std::vector<int>& indices,
                 const QelSubd::LogicalFace& face, double (*out)[3]) const;

    const cli::ControlMesh& mesh_;
    const cli::LogicalLayout& layout_;
};

}  // namespace qelsubd::test

#endif
