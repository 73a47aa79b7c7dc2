// qelsubd tessellate: a welded triangle mesh sampled from the limit surface.
#include <algorithm>
#include <cstdio>
#include <memory>

#include "cli/commands/CommandSupport.h"
#include "cli/commands/Commands.h"
#include "cli/commands/FaceCoverage.h"
#include "cli/output/MeshWriters.h"

namespace qelsubd::cli {

namespace {

struct TessellateOptions {
    InputOptions input;
    int n = 8;
    std::string output;
    std::string outputFormat;
    int threads = 0;
    bool allowGaps = false;
    TriangleWriterOptions writer;
};

int runTessellate(const TessellateOptions& options) {
    const MeshFormat format =
        chooseFormat(options.output, options.outputFormat, MeshRole::TriangleOutput);
    // Opened first: a folder that is missing shows before the work is done.
    OutputFile file(options.output);
    const PreparedMesh prepared = prepareMesh(options.input);
    const StreamedTessellation tessellation =
        tessellateTo(prepared, options.n, options.threads, "tessellate", file, format,
                     options.allowGaps, options.writer);
    const double samples = double(tessellation.vertices);
    std::fprintf(
        file.summaryStream(),
        "tessellate: %s, %d faces (%d logical), n = %d: %s samples, %s triangles in %.3f s "
        "(%s samples/s, %d thread%s) -> %s\n",
        prepared.loaded.name.c_str(), prepared.loaded.mesh.numFaces(), prepared.layout.count(),
        options.n, grouped(samples).c_str(), grouped(double(tessellation.triangles)).c_str(),
        tessellation.seconds, grouped(samples / std::max(tessellation.seconds, 1e-9)).c_str(),
        tessellation.threads, tessellation.threads == 1 ? "" : "s", options.output.c_str());
    return 0;
}

}  // namespace

Command addTessellateCommand(CLI::App& app) {
    auto options = std::make_shared<TessellateOptions>();
    CLI::App* command = app.add_subcommand(
        "tessellate",
        "Sample the exact limit surface on an n x n grid per face and write a welded triangle "
        "mesh with normals, texture coordinates and curvature");
    addInputOptions(*command, options->input);
    command->add_option("-n", options->n, "Grid cells along each side of a face")
        ->capture_default_str()
        ->check(CLI::Range(1, 1024));
    command
        ->add_option("-o,--output", options->output,
                     "Output file (" + formatExtensions(MeshRole::TriangleOutput) +
                         "), - for standard output")
        ->required();
    command->add_option(
        "--output-format", options->outputFormat,
        "Write " + formatWords(MeshRole::TriangleOutput) + ", whatever the output's name");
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
        "  qelsubd tessellate mesh.ply -n 16 -o surface.glb --up z\n");
    return {command, [options]() { return runTessellate(*options); }};
}

}  // namespace qelsubd::cli
