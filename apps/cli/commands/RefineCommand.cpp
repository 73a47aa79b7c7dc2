// qelsubd refine: the refined control mesh at a level.
#include <chrono>
#include <cstdio>
#include <memory>

#include "cli/commands/CommandSupport.h"
#include "cli/commands/Commands.h"
#include "cli/common/UserError.h"
#include "cli/output/MeshWriters.h"

namespace qelsubd::cli {

namespace {

// Beyond this the refined arrays no longer fit comfortably in memory.
constexpr double kMaxRefinedFaces = 1.0e8;

// The defaults leave the library's own texture-corner rule in place. Both corner flags start
// false, and runRefine calls the setter only for a flag that was given.
struct RefineOptions {
    InputOptions input;
    int level = 1;
    bool hardUVCorners = false;
    bool smoothUVCorners = false;
    bool linear = false;
    bool gridOrder = false;
    std::string output;
    std::string outputFormat;
};

// The first split turns each face corner into a quad, and each later split turns every quad into
// four. A cube has 24 corners, so it gives 6, 24 and 96 faces at levels 0, 1 and 2. The count is
// kept in double because it can pass the range of int before runRefine compares it with the limit.
double expectedFaces(const ControlMesh& mesh, int level) {
    if (level == 0) return mesh.numFaces();
    double faces = mesh.numCorners();
    for (int l = 1; l < level; ++l) faces *= 4;
    return faces;
}

int runRefine(const RefineOptions& options) {
    const MeshFormat format =
        chooseFormat(options.output, options.outputFormat, MeshRole::PolygonOutput);
    OutputFile file(options.output);
    const LoadedMesh loaded = loadMesh(options.input);
    const double faces = expectedFaces(loaded.mesh, options.level);
    // Checked before the subdivider is built, so a refused level costs no more than loading the
    // mesh. The limit also lies within int, which the cast of the count further down relies on.
    if (faces > kMaxRefinedFaces)
        throw UserError("level " + std::to_string(options.level) + " would make " + grouped(faces) +
                        " faces; choose a lower level");

    std::unique_ptr<QelSubd> subd = buildSubd(loaded.mesh, options.gridOrder);
    // At most one of these two calls runs, since the flags exclude each other on the command line.
    if (options.hardUVCorners) subd->setIsUVBndHard(true);
    if (options.smoothUVCorners) subd->setIsUVBndHard(false);
    subd->setIsLinearInterpolation(options.linear);
    // The clock covers the subdivision alone, not loading, building or writing.
    const auto start = std::chrono::steady_clock::now();
    subd->subdivide(options.level);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    // The predicted count doubles as a check on the result: a mesh the library left unrefined has
    // a different number of faces, and the command stops before anything is written from it.
    ControlMesh refined = meshFromSubd(*subd, loaded.mesh.hasUVs());
    if (refined.numFaces() != static_cast<int>(faces))
        throw UserError("the library did not refine the mesh (" + grouped(faces) +
                        " faces expected, " + std::to_string(refined.numFaces()) + " found)");
    writePolygonMesh(refined, *subd, file, format);
    std::fprintf(file.summaryStream(),
                 "refine: %s, level %d: %s faces, %s vertices in %.3f s -> %s\n",
                 loaded.name.c_str(), options.level, grouped(refined.numFaces()).c_str(),
                 grouped(refined.numVertices()).c_str(), seconds, options.output.c_str());
    return 0;
}

}  // namespace

Command addRefineCommand(CLI::App& app) {
    // The options must outlive this function, because the parser writes into their fields later
    // on. The returned callback holds a share of them and so keeps them alive until the command
    // runs.
    auto options = std::make_shared<RefineOptions>();
    CLI::App* command =
        app.add_subcommand("refine", "Refine the control mesh and write the refined mesh");
    addInputOptions(*command, options->input);
    // The range alone does not bound the size. At level 12 a single quad makes 16,777,216 faces
    // and passes, while a cube makes 100,663,296 and is refused in runRefine.
    command->add_option("-l,--level", options->level, "Refinement level (each splits every face)")
        ->required()
        ->check(CLI::Range(0, 12));
    CLI::Option* hard = command->add_flag("--hard-uv-corners", options->hardUVCorners,
                                          "Texture-coordinate corners keep their place (default)");
    CLI::Option* smooth = command->add_flag("--smooth-uv-corners", options->smoothUVCorners,
                                            "Texture-coordinate corners are smoothed");
    hard->excludes(smooth);
    smooth->excludes(hard);
    command->add_flag("--linear", options->linear,
                      "Linear interpolation: old points stay, new ones at midpoints");
    command->add_flag("--grid-order", options->gridOrder,
                      "Store the cells of each quad row by row, all oriented like their face");
    command
        ->add_option("-o,--output", options->output,
                     "Output file (" + formatExtensions(MeshRole::PolygonOutput) +
                         "), - for standard output")
        ->required();
    command->add_option(
        "--output-format", options->outputFormat,
        "Write " + formatWords(MeshRole::PolygonOutput) + ", whatever the output's name");
    command->footer("Example:\n  qelsubd refine mesh.obj -l 2 -o refined.obj\n");
    return {command, [options]() { return runRefine(*options); }};
}

}  // namespace qelsubd::cli
