// qelsubd tessellate: a welded triangle mesh sampled from the limit surface.
#include <algorithm>
#include <cstdio>
#include <memory>

#include "cli/commands/CommandSupport.h"
#include "cli/commands/Commands.h"
#include "cli/commands/FaceCoverage.h"
#include "cli/commands/LibraryTessellation.h"
#include "cli/common/UserError.h"
#include "cli/output/MeshWriters.h"

namespace qelsubd::cli {

namespace {

// The rates and the writer's settings are stored in the form the library call and the file writer
// take, so the command line fills them directly.
struct TessellateOptions {
    InputOptions input;
    EdgeRates rates;
    bool weldPositions = false;
    std::string output;
    std::string outputFormat;
    int threads = 0;
    bool allowGaps = false;
    TriangleWriterOptions writer;
};

int runTessellate(const TessellateOptions& options) {
    // Settled before the output is opened, so a format that chooseFormat refuses leaves the file
    // alone.
    const MeshFormat format =
        chooseFormat(options.output, options.outputFormat, MeshRole::TriangleOutput);
    // Opened first: a folder that is missing shows before the work is done.
    OutputFile file(options.output);
    const PreparedMesh prepared = prepareMesh(options.input);
    const EdgeRates& rates = options.rates;
    // Opens no stream yet: the writer starts once the tessellation knows its vertex and triangle
    // counts. The file has to stay alive until the tessellation below has returned.
    TriangleOutput output = fileOutput(file, format, options.weldPositions, options.writer);
    output.allowGaps = options.allowGaps;
    const StreamedTessellation tessellation =
        tessellateWithLibrary(prepared, rates, options.threads, output);
    // A positive edge length is what selects cutting by length, so the same test decides which
    // setting the summary names. The value prints with six decimals: 0.01 shows as 0.010000.
    const std::string how = rates.edgeLength > 0.0
                                ? "edge length " + std::to_string(rates.edgeLength) +
                                      " (rate at most " + std::to_string(rates.maxRate) + ")"
                                : "n = " + std::to_string(rates.n);
    const double samples = double(tessellation.vertices);
    // The speed divides by at least a nanosecond, so a run too short for the clock to measure does
    // not divide by zero.
    std::fprintf(
        file.summaryStream(),
        "tessellate: %s, %d faces (%d logical), %s: %s samples, %s triangles in %.3f s "
        "(%s samples/s, %d thread%s) -> %s\n",
        prepared.loaded.name.c_str(), prepared.loaded.mesh.numFaces(), prepared.layout.count(),
        how.c_str(), grouped(samples).c_str(), grouped(double(tessellation.triangles)).c_str(),
        tessellation.seconds, grouped(samples / std::max(tessellation.seconds, 1e-9)).c_str(),
        tessellation.threads, tessellation.threads == 1 ? "" : "s", options.output.c_str());
    return 0;
}

}  // namespace

Command addTessellateCommand(CLI::App& app) {
    // Held by the returned callback as well, since parsing fills these fields after this function
    // has returned.
    auto options = std::make_shared<TessellateOptions>();
    CLI::App* command = app.add_subcommand(
        "tessellate",
        "Tessellate the exact limit surface, n segments per edge or by edge length, into a "
        "watertight triangle mesh with normals, texture coordinates and curvature");
    addInputOptions(*command, options->input);
    // Kept as a handle so that the edge length can exclude it. Only a -n that was actually given
    // conflicts; its default of 8 does not.
    CLI::Option* n =
        command
            ->add_option("-n", options->rates.n,
                         "Segments along each edge of a face (a face of other than four "
                         "corners: along each edge of each of its corner pieces)")
            ->capture_default_str()
            ->check(CLI::Range(1, 1024));
    // Zero is refused because it is the stored value that means cutting by -n. With a length of
    // 0.01, an edge whose limit length is 1 asks for 100 segments and gets 64, the default cap.
    CLI::Option* length =
        command
            ->add_option("--edge-length", options->rates.edgeLength,
                         "Cut each edge into segments of about this limit length instead of -n")
            ->check(CLI::PositiveNumber)
            ->excludes(n);
    // Tied to the edge length, since the cap plays no part when -n sets the segments.
    command
        ->add_option("--max-rate", options->rates.maxRate,
                     "Most segments per edge with --edge-length")
        ->capture_default_str()
        ->check(CLI::Range(1, 1024))
        ->needs(length);
    // Passed to fileOutput together with the format, as the treatment of seams depends on both.
    command->add_flag("--weld-positions", options->weldPositions,
                      "One vertex per position across texture seams, without texture coordinates "
                      "(otherwise OBJ names a seam's position once with a texture coordinate "
                      "for each side, and the other formats split the vertex)");
    command
        ->add_option("-o,--output", options->output,
                     "Output file (" + formatExtensions(MeshRole::TriangleOutput) +
                         "), - for standard output")
        ->required();
    command->add_option(
        "--output-format", options->outputFormat,
        "Write " + formatWords(MeshRole::TriangleOutput) + ", whatever the output's name");
    // Stored among the writer's settings and not applied to the mesh here, so the tessellation
    // itself runs in the mesh's own axes.
    addUpOption(*command, options->writer.up,
                "glTF, which is Y-up, gets a Z-up mesh turned so that its +Z is glTF's +Y (the "
                "other formats keep the mesh's axes)");
    command->add_flag("--triangle-faces", options->writer.plyTriangleFaces,
                      "PLY: write each triangle's logical face as the face property face_index "
                      "(some readers take no face property besides the vertex list)");
    addThreadOption(*command, options->threads);
    addAllowGapsOption(*command, options->allowGaps);
    command->footer(
        "Examples:\n  qelsubd tessellate mesh.obj -n 8 -o surface.ply\n"
        "  qelsubd tessellate mesh.ply -n 16 -o surface.glb --up z\n"
        "  qelsubd tessellate mesh.obj --edge-length 0.01 --max-rate 32 -o surface.ply\n");
    return {command, [options]() { return runTessellate(*options); }};
}

}  // namespace qelsubd::cli
