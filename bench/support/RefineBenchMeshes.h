// Large closed control meshes for the refinement benchmarks.
#ifndef QELSUBD_BENCH_SUPPORT_REFINE_BENCH_MESHES_H
#define QELSUBD_BENCH_SUPPORT_REFINE_BENCH_MESHES_H

#include <memory>

#include "QelSubd.h"

namespace qelsubd::bench {

/// A closed all-quad mesh of about `targetQuads` quads with many
/// extraordinary vertices: a torus grid with every eighth quad split into
/// two triangles, refined once. With `seams` the texture coordinates come
/// in charts of 8 x 8 grid quads, so that every chart border is a seam;
/// otherwise every vertex has one texture coordinate. The result is a
/// level-0 object whose topology is not built yet.
std::unique_ptr<QelSubd> closedQuadMesh(int targetQuads, bool seams);

}  // namespace qelsubd::bench

#endif
