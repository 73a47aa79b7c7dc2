// The mesh that evaluates faces beside infinitely sharp creases: every such
// edge cut, so that each side is a boundary, and the vertices split into
// the fans the cuts leave. The boundary rules then are the crease rules,
// for positions and texture coordinates alike.
#ifndef QELSUBD_REFINE_SHARP_CUT_H
#define QELSUBD_REFINE_SHARP_CUT_H

#include <cstdint>
#include <vector>

#include "base/CutPointRules.h"
#include "refine/Creases.h"

namespace qelsubd {

/// What the cut mesh makes of a face; only creased faces are looked at.
enum class CutFace : uint8_t {
    Exact,      // the cut mesh evaluates it as refinement makes it
    Dart,       // a corner ends one sharp edge inside: the smooth rule holds there
    Corner,     // a corner that stays put beside a sharp edge the cut left closed
    SemiSharp,  // finite sharpness at a corner
};

/// The one of two kinds that stops more: finite sharpness first, as it hides
/// what a corner becomes.
inline CutFace worseOf(CutFace a, CutFace b) {
    return static_cast<uint8_t>(b) > static_cast<uint8_t>(a) ? b : a;
}

/// The words for what a refused kind is: "a dart is", "a sharp corner is",
/// "semi-sharp creases are".
const char* refusedKindName(CutFace kind);

struct SharpCut {
    MeshArrays mesh;
    Topology topology;
    std::vector<int> vertexOrigins;      // vertex of the cut mesh's copy k
    std::vector<uint8_t> fixedVertices;  // per vertex of the cut mesh: kCutStaysPut, kCutDart
    std::vector<CutFace> faces;          // per face of the mesh
    // Texture space, cut at the same edges where there are coordinates to
    // cut: each side of a crease is a texture boundary too.
    std::vector<int> uvOrigins;            // texture coordinate of the cut mesh's copy k
    std::vector<uint8_t> fixedUVs;         // per coordinate of the cut mesh: the rules keep it
    std::vector<uint8_t> movingUVCorners;  // one face on its side, and the crease moves it
    std::vector<CutFace> uvFaces;          // per face of the mesh, for texture coordinates
};

/// The cut of `mesh`, whose topology is built, at its infinitely sharp edges.
void buildSharpCut(const MeshArrays& mesh, const Topology& topology, const Creases& creases,
                   SharpCut& cut);
/// The same for a mesh whose topology is not built. Without such edges the
/// mesh becomes the cut itself, its topology built once, and is left
/// empty. Returns the mesh as it was: `mesh`, or the cut's.
const MeshArrays& buildSharpCutOf(MeshArrays& mesh, const Creases& creases, SharpCut& cut);

/// The copies of split vertices take their vertices' points again, after
/// the caller has put new points in the first places.
void refreshCutCopies(SharpCut& cut);

}  // namespace qelsubd

#endif
