// The host's arrays as the array factories receive them, and their check.
#ifndef QELSUBD_CORE_BUILD_INPUT_H
#define QELSUBD_CORE_BUILD_INPUT_H

namespace qelsubd {

struct BuildInput {
    int numVertices;
    const float* positions;
    int numUVs;
    const float* uvs;
    int numFaces;
    const int* faceVertexCounts;
    const int* faceVertexIndices;
    const int* faceUVIndices;  // may be null without texture coordinates
    const int* faceIds;        // may be null: every tag 0
};

/// The corner count of the faces, or -1 after reporting why there is none:
/// a negative count of faces or corners, a missing count array, a total
/// past the int range.
long long checkedCornerCount(int numFaces, const int* faceVertexCounts);

/// True when the arrays make a mesh; otherwise reports the first fault.
bool checkBuildInput(const BuildInput& in);

}  // namespace qelsubd

#endif
