#include "cli/commands/CommandSupport.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <utility>

#include "cli/commands/FaceCoverage.h"
#include "cli/common/MeshFormat.h"
#include "cli/common/Parallel.h"
#include "cli/common/Progress.h"
#include "cli/common/UserError.h"
#include "cli/output/MeshWriters.h"
#include "cli/sampling/LimitSurface.h"
#include "cli/sampling/TessellationPlan.h"

namespace qelsubd::cli {

namespace {

// Keeps vertex indices well inside int.
constexpr double kMaxSamples = 1.0e9;

// Sites sampled and written at a time when streaming: large enough to keep
// every core busy, small enough that memory stays flat.
constexpr std::size_t kPartSites = std::size_t(1) << 17;

}  // namespace

void addInputOptions(CLI::App& command, InputOptions& options) {
    command.add_option(
        "mesh", options.mesh,
        "Control mesh (" + formatExtensions(MeshRole::Input) + "); the bundled mesh when left out");
    command.add_option("--format", options.format,
                       "Read MESH as " + formatWords(MeshRole::Input) + ", whatever its name");
    command.add_flag("--hard-corners", options.hardCorners,
                     "Boundary corner vertices keep their position (as the tag t "
                     "interpolateboundary 2 asks)");
}

void addThreadOption(CLI::App& command, int& threads) {
    command.add_option("--threads", threads, "Threads to use (default: one per core)")
        ->check(CLI::Range(1, 4096));
}

void addUpOption(CLI::App& command, UpAxis& up, const std::string& what) {
    command
        .add_option_function<std::string>(
            "--up", [&up](const std::string& axis) { up = axis == "z" ? UpAxis::Z : UpAxis::Y; },
            "The mesh's up axis, y or z (default y); " + what)
        ->transform(CLI::IsMember({"y", "z"}, CLI::ignore_case))
        ->type_name("y|z");
}

LoadedMesh loadMesh(const InputOptions& options) {
    LoadedMesh loaded = loadMesh(options.mesh, options.format);
    if (options.hardCorners) loaded.mesh.boundary.hardCorners = true;
    return loaded;
}

PreparedMesh prepareMesh(const InputOptions& options) {
    PreparedMesh prepared;
    prepared.loaded = loadMesh(options);
    const std::unique_ptr<QelSubd> subd = buildSubd(prepared.loaded.mesh, false);
    prepared.edges = queryEdges(*subd, false);
    subd->getVertexTopology(prepared.vertices);
    prepared.layout = queryLogicalLayout(*subd);
    prepared.support = assessFaces(*subd, prepared.loaded.mesh.hasUVs());
    prepared.repairs = subd->getRepairs();
    prepared.repaired = makeWeldingMesh(prepared.loaded.mesh, prepared.repairs, prepared.welding);
    if (prepared.repaired) prepared.welding.edges = queryEdges(*subd, true);
    return prepared;
}

void reportUnsupportedFaces(const FaceSupport& support) {
    const int unsupported = support.unsupportedCount();
    if (unsupported == 0) return;
    std::string reasons;
    for (FaceIssue issue : kSurfaceIssues) {
        const int count = support.count(issue);
        if (count == 0) continue;
        if (!reasons.empty()) reasons += ", ";
        reasons += std::to_string(count) + " with " + issueText(issue);
    }
    std::fprintf(stderr, "qelsubd: warning: %d face%s cannot be evaluated and %s left out (%s)\n",
                 unsupported, unsupported == 1 ? "" : "s", unsupported == 1 ? "is" : "are",
                 reasons.c_str());
}

namespace {

void checkGrid(const PreparedMesh& prepared, int n) {
    const double estimate = double(prepared.layout.count()) * (n + 1.0) * (n + 1.0);
    if (estimate > kMaxSamples)
        throw UserError("-n " + std::to_string(n) + " would take about " + grouped(estimate) +
                        " samples; choose a smaller n");
    reportUnsupportedFaces(prepared.support);
}

void reportFailures(std::size_t failed, std::size_t sites) {
    if (failed > 0 && failed == sites)
        throw UserError("the library evaluated none of the " + grouped(double(failed)) +
                        " samples");
    if (failed > 0)
        std::fprintf(stderr, "qelsubd: warning: the library refused %s of %s samples\n",
                     grouped(double(failed)).c_str(), grouped(double(sites)).c_str());
}

}  // namespace

Tessellation tessellate(const PreparedMesh& prepared, int n, int threads, const char* label) {
    checkGrid(prepared, n);
    // The library's batch evaluation runs on oneTBB too: one limit for both.
    const ThreadLimit limit(threads);
    SubdSurface surface(prepared.loaded.mesh, prepared.layout, prepared.support);
    // Samples weld where the cut and split mesh joins.
    const bool repaired = prepared.repaired;
    TessellationPlan plan = planTessellation(
        repaired ? prepared.welding.mesh : prepared.loaded.mesh,
        repaired ? prepared.welding.edges : prepared.edges, prepared.layout, prepared.support, n);
    Tessellation tessellation;
    tessellation.threads = resolveThreadCount(threads);
    const size_t sites = plan.sites.size();
    Progress progress(label, sites);
    const auto start = std::chrono::steady_clock::now();
    tessellation.result = sampleSurface(std::move(plan), surface, prepared.loaded.mesh.hasUVs(),
                                        tessellation.threads, &progress);
    tessellation.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    reportFailures(tessellation.result.failedSamples, sites);
    return tessellation;
}

StreamedTessellation tessellateTo(const PreparedMesh& prepared, int n, int threads,
                                  const char* label, OutputFile& file, MeshFormat format,
                                  bool allowGaps, const TriangleWriterOptions& writer) {
    checkGrid(prepared, n);
    const ControlMesh& mesh = prepared.loaded.mesh;
    // Samples weld where the cut and split mesh joins.
    const ControlMesh& planned = prepared.repaired ? prepared.welding.mesh : mesh;
    const MeshEdges& plannedEdges = prepared.repaired ? prepared.welding.edges : prepared.edges;
    TessellationPlan part;
    std::size_t first = 0;
    TriangleCounts counts;
    counts.hasUVs = mesh.hasUVs();
    // PLY states its counts before the data: the plan is made once to count.
    if (format == MeshFormat::Ply) {
        TessellationStream counting(planned, plannedEdges, prepared.layout, prepared.support, n);
        while (counting.next(kPartSites, part, first)) {
            counts.vertices += part.sites.size();
            counts.triangles += part.triangleFaces.size();
        }
    }
    const ThreadLimit limit(threads);
    const SubdSurface surface(mesh, prepared.layout, prepared.support);
    std::unique_ptr<TriangleStream> out = openTriangleStream(file, format, counts, writer);
    StreamedTessellation result;
    result.threads = resolveThreadCount(threads);
    Progress progress(
        label, static_cast<std::size_t>(double(prepared.layout.count()) * (n + 1.0) * (n + 1.0)));
    std::size_t failed = 0;
    const auto start = std::chrono::steady_clock::now();
    TessellationStream planner(planned, plannedEdges, prepared.layout, prepared.support, n);
    SamplingResult refused;
    while (planner.next(kPartSites, part, first)) {
        SamplingResult sampled =
            sampleSurface(std::move(part), surface, mesh.hasUVs(), result.threads, nullptr);
        failed += sampled.failedSamples;
        refused.refusedFaces.insert(refused.refusedFaces.end(), sampled.refusedFaces.begin(),
                                    sampled.refusedFaces.end());
        result.vertices += static_cast<std::size_t>(sampled.mesh.vertexCount());
        result.triangles += static_cast<std::size_t>(sampled.mesh.triangleCount());
        out->add(sampled.mesh);
        progress.show(result.vertices);
    }
    progress.finish();
    reportFailures(failed, result.vertices);
    checkCoverage(prepared, refused, allowGaps);
    out->finish();
    result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
}

std::string grouped(double value) {
    std::string digits = std::to_string(static_cast<long long>(std::llround(value)));
    const size_t sign = digits[0] == '-' ? 1 : 0;
    for (long long i = static_cast<long long>(digits.size()) - 3; i > static_cast<long long>(sign);
         i -= 3)
        digits.insert(static_cast<size_t>(i), ",");
    return digits;
}

}  // namespace qelsubd::cli
