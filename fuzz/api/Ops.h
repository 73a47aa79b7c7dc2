// The operations of a fuzz program. Each draws its arguments from the bytes,
// makes one or a few calls on the object and checks what they promise.
#ifndef QELSUBD_FUZZ_API_OPS_H
#define QELSUBD_FUZZ_API_OPS_H

#include <fuzzer/FuzzedDataProvider.h>

#include <memory>

#include "QelSubd.h"

namespace apifuzz {

// Builds a mesh from drawn arrays; null when the arrays make none, which
// must be exactly when they hold a negative count or a vertex index out of
// range.
std::unique_ptr<QelSubd> buildDrawnMesh(FuzzedDataProvider& in);

// Setters of creases and holes, options, refinement, positions.
void setEdgeSharpness(QelSubd& subd, FuzzedDataProvider& in);
void setVertexSharpness(QelSubd& subd, FuzzedDataProvider& in);
void setFaceHoles(QelSubd& subd, FuzzedDataProvider& in);
void setOption(QelSubd& subd, FuzzedDataProvider& in);
void subdivide(QelSubd& subd, FuzzedDataProvider& in);
void setVertexPositions(QelSubd& subd, FuzzedDataProvider& in);

// Evaluation.
void evaluateOne(QelSubd& subd, FuzzedDataProvider& in);
void evaluateMany(QelSubd& subd, FuzzedDataProvider& in);
// Evaluates a few points, runs something that must not change the results
// (prepare, a record budget, a copy), and evaluates them again.
void evaluateAround(QelSubd& subd, FuzzedDataProvider& in);

// Queries, bounds and id mappings.
void queryLimits(QelSubd& subd, FuzzedDataProvider& in);
void queryBounds(QelSubd& subd, FuzzedDataProvider& in);
void queryMesh(QelSubd& subd, FuzzedDataProvider& in);
void mapIds(QelSubd& subd, FuzzedDataProvider& in);

// Whole objects: text round trip, copies and assignment. Each may replace
// `subd` by the object it made, so the program goes on with that.
void roundTripText(std::unique_ptr<QelSubd>& subd, FuzzedDataProvider& in);
void copyObject(std::unique_ptr<QelSubd>& subd, FuzzedDataProvider& in);
void assignObject(std::unique_ptr<QelSubd>& subd, FuzzedDataProvider& in);

}  // namespace apifuzz

#endif  // QELSUBD_FUZZ_API_OPS_H
