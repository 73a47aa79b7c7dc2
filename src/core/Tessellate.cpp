// The tessellation call: the options checked, the rates chosen, the layout
// planned, then the faces' points and triangles filled, all on all cores
// under one hold of meshLock's reader side.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "base/Messages.h"
#include "core/QelSubdImpl.h"
#include "core/TessellationFaces.h"
#include "core/TessellationPlan.h"
#include "refine/ParallelArrays.h"

namespace qelsubd {

namespace {

using Index = std::size_t;
using Options = QelSubd::TessellationOptions;
using Rates = QelSubd::TessellationRates;

// The upper bound for a uniform rate, for a caller's rate of an edge and for maxRate, all tested
// by validRate. A rate out of range is refused, not clamped.
constexpr int kMaxTessellationRate = 1024;
// Points on an edge's limit curve that measure its length.
constexpr int kLengthSamples = 8;

Index at(int i) { return static_cast<Index>(i); }

bool validRate(int rate) { return rate >= 1 && rate <= kMaxTessellationRate; }

bool refuse(const std::string& fault) {
    reportMessage("Subd::tessellate() refused: %s\n", fault.c_str());
    return false;
}

// Looks at just the fields the chosen rate mode uses, so a bad edgeLength does not stop a uniform
// run. The per-edge values wait for callerRates, which has the edges.
bool checkOptions(const Options& o) {
    const std::string range = " outside 1 .. " + std::to_string(kMaxTessellationRate);
    switch (o.rates) {
        case Rates::Uniform:
            if (!validRate(o.rate)) return refuse("rate " + std::to_string(o.rate) + range);
            return true;
        case Rates::PerEdge:
            if (!o.edgeRates && !o.edgeRateOf)
                return refuse("per-edge rates with neither an array nor a callback");
            return true;
        case Rates::EdgeLength:
            if (!std::isfinite(o.edgeLength) || !(o.edgeLength > 0.0))
                return refuse("edge length " + std::to_string(o.edgeLength) +
                              " is not finite and positive");
            if (!validRate(o.maxRate))
                return refuse("maximum rate " + std::to_string(o.maxRate) + range);
            return true;
    }
    return refuse("unknown rate choice");
}

// The caller's rate of every edge: false, after the message, for one out
// of range or an array of the wrong length.
bool callerRates(const Options& o, const std::vector<QelSubd::Edge>& edges,
                 std::vector<int>& rates) {
    const int count = static_cast<int>(edges.size());
    // The length is tested before the loop reads the array. A callback has no length to test, and
    // it is not asked when an array is given as well.
    if (o.edgeRates && o.edgeRateCount != count)
        return refuse(std::to_string(o.edgeRateCount) + " edge rates for " + std::to_string(count) +
                      " edges");
    rates.resize(edges.size());
    for (int e = 0; e < count; ++e) {
        const int rate =
            o.edgeRates ? o.edgeRates[e] : o.edgeRateOf(e, edges[at(e)], o.edgeRateUser);
        if (!validRate(rate))
            return refuse("rate " + std::to_string(rate) + " of edge " + std::to_string(e) +
                          " outside 1 .. " + std::to_string(kMaxTessellationRate));
        rates[at(e)] = rate;
    }
    return true;
}

// Rounds up, so that the mean piece is no longer than edgeLength unless maxRate stops it: length
// 1.2 with edgeLength 0.5 gives 2.4, so 3. An unmeasured length (NaN) and a length of zero both
// give 1.
int rateOfLength(double length, const Options& o) {
    if (!std::isfinite(length)) return 1;
    const double rate = std::ceil(length / o.edgeLength);
    // Compared as doubles before the cast, because a tiny edgeLength can push the quotient past
    // what an int holds.
    if (!(rate < static_cast<double>(o.maxRate))) return o.maxRate;
    return rate < 1.0 ? 1 : static_cast<int>(rate);
}

}  // namespace

int tessellationRateLimit() { return kMaxTessellationRate; }

// Does the work common to the whole and the chunked call, then returns what `run` makes of the
// finished plan. `run` is called with meshLock still held for reading, so nothing in it may wait
// for the writer side.
bool QelSubdImpl::runTessellation(const Options& o, const TessellationRun& run) {
    if (!checkOptions(o)) return false;
    if (getUseLogicalIds()) ensureLogicalMesh();
    std::vector<QelSubd::Edge> edges;
    std::vector<int> cornerEdges;
    getEdges(edges, cornerEdges, true);
    std::vector<int> rates;
    // A caller's callback runs here, before this function takes meshLock, and a bad rate ends the
    // call before a face is planned.
    if (o.rates == Rates::PerEdge && !callerRates(o, edges, rates)) return false;

    RepeatFilter repeats;
    RepeatFilterScope once(repeats);
    SharedLockGuard guard(meshLock);
    ensureTopology();
    PlannedTessellation planned{{}, mesh.faceOffsets, false, {}, {}};
    TessellationPlan& plan = planned.plan;
    for (int f = 0; f < mesh.faceCount(); ++f) {
        // A hole is left out silently; a face that is not a quad or does not evaluate is listed in
        // skipped and counted in the message below.
        if (creases.isHole(f)) continue;
        if (mesh.faceVertexCounts[at(f)] != 4 ||
            faceEvaluationOf(*this, f) != QelSubd::FaceEvaluation::Evaluates) {
            planned.skipped.push_back(f);
            continue;
        }
        FacePlan face;
        face.face = f;
        plan.faces.push_back(face);
    }
    // Each edge's rate, and for measured ones the first side that sees it.
    std::vector<int> sideFace(edges.size(), -1);
    std::vector<int> sideCorner(edges.size(), 0);
    for (const FacePlan& f : plan.faces)
        for (int c = 0; c < 4; ++c) {
            const int e = cornerEdges[at(mesh.faceOffsets[at(f.face)] + c)];
            // The first planned side found stands for the edge, so an edge shared by two faces is
            // measured once.
            if (sideFace[at(e)] >= 0) continue;
            sideFace[at(e)] = f.face;
            sideCorner[at(e)] = c;
        }
    std::vector<int> used(edges.size(), 0);
    if (o.rates == Rates::Uniform) rates.assign(edges.size(), o.rate);
    if (o.rates == Rates::EdgeLength) {
        rates.assign(edges.size(), 0);
        const PointMesh m = pointMesh();
        forEachFace(static_cast<int>(edges.size()), [&](int e) {
            RepeatFilterScope task(repeats);
            // No planned face touches this edge, so its rate stays 0 and no face reads it below.
            if (sideFace[at(e)] < 0) return;
            const double length = sideLength(m, sideFace[at(e)], sideCorner[at(e)], kLengthSamples);
            rates[at(e)] = rateOfLength(length, o);
        });
    }
    for (FacePlan& f : plan.faces) {
        for (int c = 0; c < 4; ++c) {
            const int e = cornerEdges[at(mesh.faceOffsets[at(f.face)] + c)];
            f.rates[c] = rates[at(e)];
            used[at(e)] = 1;
        }
        // The rates of all four sides must be in place first, since the interior rate comes from
        // them.
        f.rate = interiorRate(f.rates, o.meanInteriorRate);
    }
    // Texture coordinates are dropped for the whole mesh once it holds a face that is not a quad,
    // though its quads are still tessellated.
    planned.uvs = o.uvs && !mesh.hasNonQuads.load();
    planTessellation({mesh.faceOffsets, mesh.faceVertexIndices, mesh.faceUVIndices, edges,
                      cornerEdges, static_cast<int>(mesh.positions.size())},
                     o.quads, planned.uvs, plan);
    // An edge no planned face touches reports 0, even where the caller or the uniform rate named
    // another number.
    planned.edgeRates.assign(edges.size(), 0);
    for (Index e = 0; e < edges.size(); ++e)
        if (used[e]) planned.edgeRates[e] = rates[e];
    if (!planned.skipped.empty())
        reportMessage("Subd::tessellate(): %d faces left out: they do not evaluate\n",
                      static_cast<int>(planned.skipped.size()));
    return run(planned, pointMesh(), repeats);
}

bool QelSubdImpl::tessellateMesh(const Options& o, QelSubd::Tessellation& out) {
    return runTessellation(
        o, [&](PlannedTessellation& planned, const PointMesh& m, RepeatFilter& repeats) {
            const TessellationPlan& plan = planned.plan;
            // Texture vertices beyond the position vertices are the ones split at seams: 1040
            // against 1000 gives 40.
            const int splits = plan.uvCount - plan.vertexCount;
            sizeTessellation(
                o, {plan.vertexCount, plan.uvCount, splits, plan.triangleCount, plan.quadCount},
                planned.uvs, out);
            std::atomic<int> failed{0};
            TessellationTarget target{out, o, planned.uvs, failed, plan.vertexCount};
            target.splitBase = target.splitSlot = plan.vertexCount;
            tessellateFaces(m, planned, 0, static_cast<int>(plan.faces.size()), target, repeats);
            out.edgeRates = std::move(planned.edgeRates);
            // Points that failed do not make the call fail; the caller learns of them from
            // failedPoints.
            out.failedPoints = failed.load();
            out.skippedFaces = std::move(planned.skipped);
            return true;
        });
}

}  // namespace qelsubd

using qelsubd::QelSubdImpl;

bool QelSubd::tessellate(const TessellationOptions& options, Tessellation& out) {
    QelSubdImpl* impl = dynamic_cast<QelSubdImpl*>(this);
    // An object that is not a QelSubdImpl gives false with no message.
    return impl && impl->tessellateMesh(options, out);
}

int QelSubd::getMaxTessellationRate() { return qelsubd::tessellationRateLimit(); }
