// Evaluating a tessellation plan on the limit surface, on many threads.
#ifndef QELSUBD_APPS_CLI_SAMPLING_H
#define QELSUBD_APPS_CLI_SAMPLING_H

#include <cstddef>
#include <vector>

#include "cli/sampling/LimitSurface.h"
#include "cli/sampling/TessellationPlan.h"
#include "cli/sampling/TriangleMesh.h"

namespace qelsubd::cli {

class Progress;

struct SamplingResult {
    TriangleMesh mesh;
    std::size_t failedSamples = 0;  // evaluations the surface refused
    std::vector<int> refusedFaces;  // logical faces with a refused sample, ascending
};

/// Takes the plan's triangle lists over into the result.
SamplingResult sampleSurface(TessellationPlan&& plan, const LimitSurface& surface, bool hasUVs,
                             int threads, Progress* progress);

}  // namespace qelsubd::cli

#endif
