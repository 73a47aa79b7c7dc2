// Checks of the host's arrays before anything is copied from them: every
// count is read before the array it sizes, and every vertex index is in
// range before the connectivity build follows it.
#include "core/BuildInput.h"

#include <climits>
#include <string>

#include "core/Report.h"

namespace qelsubd {

namespace {

bool refuse(const std::string& reason) {
    report("Subd::build() refused: " + reason);
    return false;
}

}  // namespace

long long checkedCornerCount(int numFaces, const int* faceVertexCounts) {
    std::string fault;
    if (numFaces < 0) fault = "negative face count " + std::to_string(numFaces);
    if (numFaces > 0 && !faceVertexCounts) fault = "no corner counts";
    long long corners = 0;
    for (int f = 0; fault.empty() && f < numFaces; ++f) {
        const int n = faceVertexCounts[f];
        corners += n;
        if (n < 0) fault = "face " + std::to_string(f) + " has " + std::to_string(n) + " corners";
        // Corner offsets are ints.
        if (corners > INT_MAX) fault = "more corners than an int counts";
    }
    if (fault.empty()) return corners;
    refuse(fault);
    return -1;
}

bool checkBuildInput(const BuildInput& in) {
    if (in.numVertices < 0)
        return refuse("negative vertex count " + std::to_string(in.numVertices));
    if (in.numUVs < 0) return refuse("negative texture count " + std::to_string(in.numUVs));
    if (in.numVertices > 0 && !in.positions) return refuse("no positions");
    if (in.numUVs > 0 && !in.uvs) return refuse("no texture coordinates");
    const long long corners = checkedCornerCount(in.numFaces, in.faceVertexCounts);
    if (corners < 0) return false;
    if (corners == 0) return true;
    if (!in.faceVertexIndices) return refuse("no corner vertex indices");
    if (in.numUVs > 0 && !in.faceUVIndices) return refuse("no corner texture indices");
    for (long long c = 0; c < corners; ++c) {
        const int v = in.faceVertexIndices[c];
        if (v < 0 || v >= in.numVertices) {
            return refuse("corner " + std::to_string(c) + " names vertex " + std::to_string(v) +
                          ", and there are " + std::to_string(in.numVertices));
        }
    }
    return true;
}

}  // namespace qelsubd
