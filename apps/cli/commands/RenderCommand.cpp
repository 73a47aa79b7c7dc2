// qelsubd render: a shaded picture of the limit surface.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <utility>

#include "cli/commands/CommandSupport.h"
#include "cli/commands/Commands.h"
#include "cli/commands/FaceCoverage.h"
#include "cli/commands/LibraryTessellation.h"
#include "cli/common/MemoryCheck.h"
#include "cli/common/Printable.h"
#include "cli/common/UpAxis.h"
#include "cli/common/UserError.h"
#include "cli/output/OutputFile.h"
#include "cli/output/PngWriter.h"
#include "cli/render/ColorLegend.h"
#include "cli/render/Rasterizer.h"
#include "cli/render/RenderView.h"
#include "cli/render/SurfaceColors.h"

namespace qelsubd::cli {

namespace {

// Samples along each side of a picture pixel, so four per pixel: an 800x800 picture is drawn as
// 1600x1600. The view's sizes must be multiplied by it, and the finished picture's must not.
constexpr int kSupersample = 2;
// Must stay within five digits, the most that parseSide reads.
constexpr int kMaxSide = 16384;
// The automatic grid aims at about this many triangles: enough to look
// smooth, few enough to stay quick on large meshes.
constexpr double kTargetTriangles = 400000.0;
constexpr float kCageColor[3] = {0.05f, 0.05f, 0.08f};

struct RenderOptions {
    InputOptions input;
    std::string output;
    std::string size = "800x800";
    std::string color = "plain";
    std::string view = "perspective";
    double azimuth = 30.0;
    double elevation = 25.0;
    double zoom = 1.0;
    UpAxis up = UpAxis::Y;
    bool noLegend = false;
    bool cage = false;
    // 0 stands for a grid chosen from the face count. The option itself accepts 1 and up, so 0 can
    // only mean that it was not given.
    int n = 0;
    int threads = 0;
    bool allowGaps = false;
};

// One to five digits, "x", one to five digits.
bool parseSide(const std::string& text, size_t begin, size_t end, int& side) {
    // Five digits reach at most 99999, so the sum below cannot overflow int. An empty side, as in
    // "800x", is refused here too.
    if (end <= begin || end - begin > 5) return false;
    side = 0;
    for (size_t i = begin; i < end; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        side = side * 10 + (text[i] - '0');
    }
    return true;
}

// Splits at the first "x": "800x600" gives the ranges 0 to 3 and 4 to 7. A second "x" lands in the
// height's range and fails there as a non-digit. Width and height may already be overwritten when
// this throws, so they hold nothing useful after a failure.
void parseSize(const std::string& text, int& width, int& height) {
    const size_t x = text.find('x');
    if (x != std::string::npos && parseSide(text, 0, x, width) &&
        parseSide(text, x + 1, text.size(), height) && width >= 1 && height >= 1 &&
        width <= kMaxSide && height <= kMaxSide)
        return;
    throw UserError("--size " + text + ": expected WIDTHxHEIGHT, each 1 to " +
                    std::to_string(kMaxSide));
}

// nan and inf slip through range checks and give a blank picture.
void checkFinite(const char* option, double value) {
    if (!std::isfinite(value))
        throw UserError(std::string(option) + ": expected a finite number of degrees");
}

// The picture is always PNG; another extension would name it wrongly.
void checkPictureName(const std::string& path) {
    if (path == "-") return;
    const size_t slash = path.find_last_of('/');
    // A dot before the last slash belongs to a folder: "out.d/picture" has no extension and is
    // refused, while "out.d/picture.PNG" passes once lowered.
    const size_t dot = path.find_last_of('.');
    std::string extension = dot == std::string::npos || (slash != std::string::npos && dot < slash)
                                ? ""
                                : path.substr(dot);
    // The cast to unsigned char matters for names beyond ASCII, since tolower is undefined for
    // negative values other than EOF.
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension != ".png")
        throw UserError(printable(path, 1024) + ": the picture is written as PNG; name it .png");
}

// A grid of n by n cells makes 2n² triangles per face, which is solved here for n. 1000 faces give
// sqrt(200), rounded to 14, and so 392,000 triangles. 100 faces would give 45 and are held to 16;
// a million would round to 0 and are raised to 1. The inner maximum keeps an empty mesh from
// dividing by zero.
int automaticGrid(int logicalFaces) {
    const double n = std::sqrt(kTargetTriangles / (2.0 * std::max(1, logicalFaces)));
    return std::clamp(static_cast<int>(std::lround(n)), 1, 16);
}

// The cage's edges, turned like the surface.
std::vector<float> cageSegments(const PreparedMesh& prepared, UpAxis up) {
    // Turned in a copy, because the prepared mesh is shared and const. The surface gets the same
    // turn in runRender; if only one of them were turned, the cage would no longer fit it.
    std::vector<float> p = prepared.loaded.mesh.positions;
    turnToYUp(up, p.data(), p.size() / 3);
    std::vector<float> segments;
    // Two end points of three floats for each edge.
    segments.reserve(6 * prepared.edges.edges.size());
    for (const QelSubd::Edge& edge : prepared.edges.edges) {
        segments.insert(segments.end(), &p[3 * edge.lo], &p[3 * edge.lo] + 3);
        segments.insert(segments.end(), &p[3 * edge.hi], &p[3 * edge.hi] + 3);
    }
    return segments;
}

int runRender(const RenderOptions& options) {
    int width = 0, height = 0;
    // Everything that can be judged from the options alone is checked before the output is opened
    // and the mesh loaded, so a mistyped option fails at once.
    parseSize(options.size, width, height);
    const ColorMode mode = parseColorMode(options.color);
    if (options.view != "perspective" && options.view != "orthographic")
        throw UserError("--view " + options.view + ": use perspective or orthographic");
    checkFinite("--azimuth", options.azimuth);
    checkFinite("--elevation", options.elevation);
    // Far outside, the surface shrinks to a dot or its pixel coordinates
    // overflow int; nan fails both comparisons.
    if (!(options.zoom >= 0.01 && options.zoom <= 100.0))
        throw UserError("--zoom: expected a number from 0.01 to 100");
    checkPictureName(options.output);
    checkMemory("a " + options.size + " picture",
                Rasterizer::bytesNeeded(width, height, kSupersample), availableMemory());
    OutputFile file(options.output);
    const PreparedMesh prepared = prepareMesh(options.input);
    // This check has to wait for the mesh, unlike those above.
    if (mode == ColorMode::UV && !prepared.loaded.mesh.hasUVs())
        throw UserError(prepared.loaded.name + ": --color uv needs texture coordinates");

    const auto start = std::chrono::steady_clock::now();
    const int n = options.n > 0 ? options.n : automaticGrid(prepared.layout.count());
    TriangleOutput what;
    // Colouring by texture coordinates needs them on the vertices, and a seam position has one
    // pair per side, so it is copied there. The other modes take each position once and do without
    // them.
    what.seams = mode == ColorMode::UV ? SeamVertices::Copied : SeamVertices::Welded;
    what.curvature = mode == ColorMode::Curvature;
    what.allowGaps = options.allowGaps;
    what.label = "render";
    EdgeRates rates;
    rates.n = n;
    // The output's stream opener is left unset, since collecting in memory does not use it.
    CollectedTessellation tessellation =
        collectTessellation(prepared, rates, options.threads, std::move(what));
    // The camera orbits +Y: a Z-up mesh is turned to stand up.
    TriangleMesh& mesh = tessellation.mesh;
    // Positions and normals turn together, and before the camera and the colours are made from
    // them. Otherwise the shading would not match the shape.
    turnToYUp(options.up, mesh.positions.data(), mesh.positions.size() / 3);
    turnToYUp(options.up, mesh.normals.data(), mesh.normals.size() / 3);
    const bool legend = mode == ColorMode::Curvature && !options.noLegend;

    ViewOptions view;
    view.width = width * kSupersample;
    view.height = height * kSupersample;
    view.perspective = options.view == "perspective";
    view.azimuth = options.azimuth;
    view.elevation = options.elevation;
    view.zoom = options.zoom;
    // The view is measured in supersampled pixels, so the legend's height is scaled up to match.
    // The legend itself is drawn later in final pixels.
    if (legend) view.bottomBand = legendHeight(width, height) * kSupersample;
    const std::vector<float> cage =
        options.cage ? cageSegments(prepared, options.up) : std::vector<float>();
    // The camera is given the cage's points along with the surface's, because a control cage
    // usually reaches beyond its limit surface and could be cut off at the picture's border.
    std::vector<float> framed = mesh.positions;
    framed.insert(framed.end(), cage.begin(), cage.end());
    const RenderView camera(framed, view);
    Rasterizer rasterizer(width, height, kSupersample, camera);
    const SurfacePaint paint = surfacePaint(mesh, mode);
    rasterizer.drawSurface(mesh, paint, tessellation.run.threads);
    if (options.cage) rasterizer.drawLines(cage, kCageColor);
    // From here on the picture has its final width and height. The surface and the cage must be
    // drawn before this step, and the legend after it, since it is painted straight onto the
    // finished pixels.
    std::vector<unsigned char> picture = rasterizer.resolve();
    if (legend) drawCurvatureLegend(picture, width, height, paint.scale);
    writePng(file, width, height, picture);
    // The time runs from the tessellation to the written PNG and leaves out loading the mesh.
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::fprintf(
        file.summaryStream(),
        "render: %s, %dx%d, n = %d: %s triangles, %.0f%% covered in %.3f s (%d thread%s) -> %s\n",
        prepared.loaded.name.c_str(), width, height, n, grouped(mesh.triangleCount()).c_str(),
        100.0 * rasterizer.coverage(), seconds, tessellation.run.threads,
        tessellation.run.threads == 1 ? "" : "s", options.output.c_str());
    return 0;
}

}  // namespace

Command addRenderCommand(CLI::App& app) {
    // Shared with the returned callback, so that the fields bound below still exist when the
    // command line is parsed and the command runs.
    auto options = std::make_shared<RenderOptions>();
    CLI::App* command = app.add_subcommand(
        "render", "Draw a shaded picture of the limit surface as PNG (software rasteriser)");
    addInputOptions(*command, options->input);
    command
        ->add_option("-o,--output", options->output, "Output picture (.png), - for standard output")
        ->required();
    // Size, colour and view are taken as plain text here; runRender parses them and reports a bad
    // value.
    command->add_option("--size", options->size, "Picture size WIDTHxHEIGHT")
        ->capture_default_str();
    command->add_option("--color", options->color, "Colour by plain, curvature, uv or normal")
        ->capture_default_str();
    command->add_flag("--cage", options->cage, "Draw the control cage over the surface");
    command->add_option("--view", options->view, "perspective or orthographic")
        ->capture_default_str();
    addUpOption(*command, options->up, "the camera circles it and looks down from above it");
    // No range is attached, so angles beyond a full turn are accepted. Only values that are not
    // finite are refused, in runRender.
    command
        ->add_option("--azimuth", options->azimuth,
                     "Degrees around the up axis; 0 looks at the front (along -z with --up y, "
                     "along +y with --up z)")
        ->capture_default_str();
    command
        ->add_option("--elevation", options->elevation,
                     "Degrees above the ground plane (xz with --up y, xy with --up z)")
        ->capture_default_str()
        ->check(CLI::Range(-90.0, 90.0));
    command
        ->add_option("--zoom", options->zoom,
                     "Scale of the surface in the picture (2: twice as large)")
        ->capture_default_str();
    command->add_flag("--no-legend", options->noLegend,
                      "Leave out the colour scale that --color curvature draws at the bottom");
    // An explicit grid may be much finer than the automatic one, which stops at 16.
    command
        ->add_option("-n", options->n,
                     "Grid cells along each side of a face (default: from the face count)")
        ->check(CLI::Range(1, 256));
    addThreadOption(*command, options->threads);
    addAllowGapsOption(*command, options->allowGaps);
    command->footer(
        "Examples:\n  qelsubd render mesh.obj -o mesh.png --size 1024x768 --color curvature "
        "--cage\n  qelsubd render part.ply -o part.png --up z --azimuth 45 --elevation 30 "
        "--zoom 1.5\n");
    return {command, [options]() { return runRender(*options); }};
}

}  // namespace qelsubd::cli
