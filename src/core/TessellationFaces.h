// The work of one tessellated face: evaluating the points it owns, and
// writing its triangles and quads.
#ifndef QELSUBD_CORE_TESSELLATION_FACES_H
#define QELSUBD_CORE_TESSELLATION_FACES_H

#include <atomic>

#include "QelSubd.h"
#include "base/Messages.h"
#include "core/TessellationPlan.h"
#include "eval/PointEvaluation.h"

namespace qelsubd {

/// The result arrays, sized by the plan or for a chunk of it, and what to
/// fill. A chunk's arrays start at its first vertex, split and primitives.
struct TessellationTarget {
    QelSubd::Tessellation& out;
    const QelSubd::TessellationOptions& options;
    bool uvs;
    std::atomic<int>& failed;
    int vertexCount;  // of the whole tessellation
    int vertexBase = 0;
    int splitBase = 0;  // texture index of the first split held
    int splitSlot = 0;  // where the first split goes in uvs (and the copies)
    int triangleBase = 0;
    int quadBase = 0;
    bool seamCopies = false;  // the splits' vertex attributes after the vertices'

    int uvSlot(int index) const {
        return index < vertexCount ? index - vertexBase : index - splitBase + splitSlot;
    }
};

/// The lengths of a target's arrays.
struct TessellationSizes {
    int vertices;  // of the per-vertex arrays
    int uvVertices;
    int splits;
    int triangles;
    int quads;
};

/// Sizes the arrays that the options ask for, without a fill (every element
/// is written by the face that owns it), and clears the others.
void sizeTessellation(const QelSubd::TessellationOptions& o, const TessellationSizes& n, bool uvs,
                      QelSubd::Tessellation& out);

/// Fills faces [begin, end) of the plan into the target on all cores: their
/// points, primitives and split vertices.
void tessellateFaces(const PointMesh& m, const PlannedTessellation& planned, int begin, int end,
                     const TessellationTarget& target, RepeatFilter& repeats);

/// Evaluates the points `f` owns into the target, and its own texture
/// vertices at seams.
void evaluateFacePoints(const PointMesh& m, const TessellationPlan& plan, int firstCorner,
                        const FacePlan& f, const TessellationTarget& target);

/// Writes the triangles and quads of `f` at its places in the target.
void writeFacePrimitives(const TessellationPlan& plan, int firstCorner, const FacePlan& f,
                         const TessellationTarget& target);

/// The limit length of side c of `f`, from a polyline through `samples`
/// + 1 points; NaN when a point fails.
double sideLength(const PointMesh& m, int face, int c, int samples);

}  // namespace qelsubd

#endif
