/*
 * Turns the command line into a prepared mesh and prints the warnings and numbers that go with it.
 * The option functions bind the parser to variables owned by the caller, which are filled when
 * parsing runs. prepareMesh then takes those options, loads the mesh, builds a temporary evaluator
 * and copies out the facts that samplers need. reportUnsupportedFaces reads the face support found
 * there, and grouped formats counts for messages.
 */
#include "cli/commands/CommandSupport.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "cli/common/MeshFormat.h"
#include "cli/common/UserError.h"
#include "cli/output/MeshWriters.h"

namespace qelsubd::cli {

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

// The transform replaces the typed word by its list entry before the callback sees it, so "Z"
// arrives as "z"; a plain check would let "Z" through to the comparison and give Y. Without the
// option the callback does not run and up keeps its value. It is captured by reference, so it must
// live until parsing is over.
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
    // The flag can only switch the rule on; without it the rule the mesh was loaded with stands.
    if (options.hardCorners) loaded.mesh.boundary.hardCorners = true;
    return loaded;
}

// The evaluator lives only in this function, so everything later code needs from it is copied into
// the result. Repairs must be fetched before makeWeldingMesh, which works from them; the second
// edge query is made only when that reports a repaired mesh.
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

// Commas go in from the right, so earlier insertions do not shift the later positions: 1234567
// becomes 1234,567 at i = 4, then 1,234,567 at i = 1. Stopping above the sign keeps -123456 as
// -123,456, with no comma after the minus.
std::string grouped(double value) {
    std::string digits = std::to_string(static_cast<long long>(std::llround(value)));
    const size_t sign = digits[0] == '-' ? 1 : 0;
    for (long long i = static_cast<long long>(digits.size()) - 3; i > static_cast<long long>(sign);
         i -= 3)
        digits.insert(static_cast<size_t>(i), ",");
    return digits;
}

}  // namespace qelsubd::cli
