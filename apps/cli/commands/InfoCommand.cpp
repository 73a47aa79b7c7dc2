// qelsubd info: what the mesh is made of and what the evaluator can take.
#include <algorithm>
#include <cstdio>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cli/commands/CommandSupport.h"
#include "cli/commands/Commands.h"

namespace qelsubd::cli {

namespace {

// The map keeps its keys sorted, so the text runs from the smallest key up: two triangles and six
// quads give "3: 2, 4: 6". An empty map gives "none" rather than a blank.
std::string histogram(const std::map<int, int>& counts) {
    if (counts.empty()) return "none";
    std::string text;
    for (const auto& [key, count] : counts) {
        if (!text.empty()) text += ", ";
        text += std::to_string(key) + ": " + std::to_string(count);
    }
    return text;
}

// Totals over the vertices. Valences are split by interior and boundary because the same valence
// means different things in each: 4 is regular inside a quad mesh, 3 on its boundary.
struct VertexFacts {
    std::map<int, int> interiorValences, boundaryValences;
    int boundary = 0, corners = 0, nonManifold = 0, unused = 0;
};

VertexFacts vertexFacts(const std::vector<QelSubd::VertexTopology>& vertices) {
    VertexFacts facts;
    for (const QelSubd::VertexTopology& vertex : vertices) {
        const int valence = vertex.valence;
        // A vertex that no face uses has no place on the surface. Skipping it here keeps it out of
        // the valence histograms, the boundary count and the rest.
        if (vertex.faceCorners == 0) {
            ++facts.unused;
            continue;
        }
        if (vertex.boundary) {
            ++facts.boundary;
            ++facts.boundaryValences[valence];
        } else {
            ++facts.interiorValences[valence];
        }
        // Corners and non-manifold vertices are counted on top of the boundary or interior count,
        // so one vertex can appear in several totals.
        facts.corners += vertex.corner;
        facts.nonManifold += vertex.manifold ? 0 : 1;
    }
    return facts;
}

void printBoundingBox(const ControlMesh& mesh) {
    float lo[3], hi[3];
    for (int k = 0; k < 3; ++k) {
        // Starts with an inverted box, so the first point replaces both ends. The upper end starts
        // at minus max, not at numeric_limits<float>::min(), which is the smallest positive normal
        // number and would be wrong for a mesh with only negative coordinates.
        lo[k] = std::numeric_limits<float>::max();
        hi[k] = -lo[k];
    }
    for (int v = 0; v < mesh.numVertices(); ++v)
        for (int k = 0; k < 3; ++k) {
            // Positions are packed as x, y, z per vertex, so vertex 2 has its y at index 7.
            lo[k] = std::min(lo[k], mesh.positions[3 * v + k]);
            hi[k] = std::max(hi[k], mesh.positions[3 * v + k]);
        }
    std::printf("bounding box:     x %g .. %g, y %g .. %g, z %g .. %g (control points)\n", lo[0],
                hi[0], lo[1], hi[1], lo[2], hi[2]);
}

// The three counts are independent, so an edge with more than one property is in each of them and
// they need not add up to the total.
void printEdges(const std::vector<QelSubd::Edge>& edges) {
    int boundary = 0, seams = 0, nonManifold = 0;
    for (const QelSubd::Edge& edge : edges) {
        boundary += edge.isBoundary();
        seams += edge.textureSeam;
        nonManifold += edge.nonManifold;
    }
    std::printf("edges:            %zu (%d boundary, %d texture seams, %d non-manifold)\n",
                edges.size(), boundary, seams, nonManifold);
}

// Items shown by firstFew and firstSharp before the list ends in an ellipsis.
constexpr size_t kListed = 5;

// Reads values as groups of stride numbers and links each group with joint: 0, 1, 4, 5 with stride
// 2 and "-" give "0-1, 4-5". Stride 1 lists single indices and never uses joint. With more than
// kListed groups, ", ..." follows the fifth.
std::string firstFew(const std::vector<int>& values, size_t stride, const char* joint) {
    std::string text;
    const size_t count = values.size() / stride;
    for (size_t i = 0; i < count && i < kListed; ++i) {
        text += i == 0 ? "" : ", ";
        for (size_t k = 0; k < stride; ++k)
            text += (k == 0 ? "" : joint) + std::to_string(values[i * stride + k]);
    }
    if (count > kListed) text += ", ...";
    return text;
}

// What the library cut and split to evaluate every face, in the file's
// indices (from 0).
void printRepairs(const QelSubd::Repairs& r) {
    // Each kind of repair gets a line only if it occurred, so a mesh that needed none prints
    // nothing here. Cut edges are stored as vertex pairs, hence the halved size.
    if (!r.cutEdges.empty())
        std::printf("cut edges:        %zu (%s): infinitely sharp, their face sides meet there\n",
                    r.cutEdges.size() / 2, firstFew(r.cutEdges, 2, "-").c_str());
    if (!r.splitVertices.empty())
        std::printf("split vertices:   %zu, %d copies added (%s)\n", r.splitVertices.size(),
                    r.vertexCopies, firstFew(r.splitVertices, 1, "").c_str());
    if (!r.sharpCorners.empty())
        std::printf("sharp corners:    %zu (%s): non-manifold vertices that stay put\n",
                    r.sharpCorners.size(), firstFew(r.sharpCorners, 1, "").c_str());
    if (!r.splitUVs.empty())
        std::printf("split tex coords: %zu, %d copies added, now seams (%s)\n", r.splitUVs.size(),
                    r.uvCopies, firstFew(r.splitUVs, 1, "").c_str());
    if (!r.repeatedCornerFaces.empty())
        std::printf("repeated corners: %zu faces (%s): later corners get coincident copies\n",
                    r.repeatedCornerFaces.size(), firstFew(r.repeatedCornerFaces, 1, "").c_str());
}

// Like firstFew, but each item carries its value: vertices 3 and 7 with sharpness 2.5 give "3-7:
// 2.5". The number of items comes from sharpness, so items must hold stride indices for each of
// its entries.
std::string firstSharp(const std::vector<int>& items, size_t stride,
                       const std::vector<float>& sharpness) {
    std::string text;
    for (size_t i = 0; i < sharpness.size() && i < kListed; ++i) {
        text += i == 0 ? "" : ", ";
        for (size_t k = 0; k < stride; ++k)
            text += (k == 0 ? "" : "-") + std::to_string(items[i * stride + k]);
        char value[32];
        // %g drops trailing zeros, where std::to_string would print 2.500000.
        std::snprintf(value, sizeof value, ": %g", static_cast<double>(sharpness[i]));
        text += value;
    }
    if (sharpness.size() > kListed) text += ", ...";
    return text;
}

// In the file's indices (from 0), with each sharpness.
void printCreases(const MeshCreases& c) {
    if (c.numEdges() > 0)
        std::printf("sharp edges:      %d (%s)\n", c.numEdges(),
                    firstSharp(c.edgeVertices, 2, c.edgeSharpness).c_str());
    if (c.numVertices() > 0)
        std::printf("sharp vertices:   %d (%s)\n", c.numVertices(),
                    firstSharp(c.vertices, 1, c.vertexSharpness).c_str());
    if (c.numHoles() > 0)
        std::printf("hole faces:       %d (%s)\n", c.numHoles(), firstFew(c.holes, 1, "").c_str());
}

// Compares what the mesh holds with what the evaluator takes. The loop and the support counts go
// by the mesh's own faces, while the logical count is larger when there are non-quads: a quad and
// a triangle are two faces but four logical ones.
void printEvaluation(const PreparedMesh& prepared) {
    const ControlMesh& mesh = prepared.loaded.mesh;
    const FaceSupport& support = prepared.support;
    int nonQuads = 0, uvMissing = 0;
    for (int f = 0; f < mesh.numFaces(); ++f) {
        nonQuads += mesh.faceVertexCounts[f] != 4;
        // Only faces whose position evaluates count as lacking texture coordinates; the others are
        // already listed with their own reason.
        uvMissing += support.position[f] == FaceIssue::Evaluates && !support.uv[f];
    }
    std::printf("logical faces:    %d (non-quads count once per corner)\n",
                prepared.layout.count());
    std::printf("exact evaluation: %d of %d faces\n", support.count(FaceIssue::Evaluates),
                mesh.numFaces());
    if (nonQuads > 0)
        std::printf("  %d non-quad faces: not taken directly; evaluated through their %s\n",
                    nonQuads, "once-refined quads (logical faces)");
    // Issues that no face has are left out, so a fully supported mesh shows only the totals.
    for (FaceIssue issue : kSurfaceIssues)
        if (support.count(issue) > 0)
            std::printf("  %d faces not evaluable: %s\n", support.count(issue),
                        issueText(issue).c_str());
    if (support.count(FaceIssue::Hole) > 0)
        std::printf("  %d hole faces: not part of the surface\n", support.count(FaceIssue::Hole));
    // Without the first test, a mesh that has no texture coordinates at all could be reported as
    // having faces that lost theirs.
    if (mesh.hasUVs() && uvMissing > 0)
        std::printf(
            "  %d evaluable faces without limit texture coordinates: a texture corner "
            "of valence above %d, or above %d beside a crease\n",
            uvMissing, 2 * QelSubd::getMaxValence(), QelSubd::getMaxValence());
}

// Gathers everything before the first line is printed, so a mesh that fails to load or prepare
// leaves no partial report; such failures leave as exceptions, and a finished report returns 0.
// The mesh reference points into prepared, which lives until the end.
int runInfo(const InputOptions& input) {
    const PreparedMesh prepared = prepareMesh(input);
    const ControlMesh& mesh = prepared.loaded.mesh;
    std::map<int, int> faceSizes;
    for (int n : mesh.faceVertexCounts) ++faceSizes[n];
    const VertexFacts facts = vertexFacts(prepared.vertices);

    std::printf("mesh:             %s\n", prepared.loaded.name.c_str());
    std::printf("vertices:         %d", mesh.numVertices());
    // The vertex line is built in pieces: this note is optional, and the next call begins with the
    // line break that ends it.
    if (facts.unused > 0) std::printf(" (%d used by no face)", facts.unused);
    std::printf("\ntexture coords:   %d%s\n", mesh.hasUVs() ? mesh.numUVs() : 0,
                mesh.hasUVs() ? "" : " (none)");
    std::printf("faces:            %d, %d corners\n", mesh.numFaces(), mesh.numCorners());
    std::printf("faces by corners: %s\n", histogram(faceSizes).c_str());
    printEdges(prepared.edges.edges);
    std::printf("interior valence: %s\n", histogram(facts.interiorValences).c_str());
    std::printf("boundary valence: %s\n", histogram(facts.boundaryValences).c_str());
    std::printf("boundary:         %d vertices, %d corners\n", facts.boundary, facts.corners);
    if (facts.nonManifold > 0) std::printf("non-manifold:     %d vertices\n", facts.nonManifold);
    printRepairs(prepared.repairs);
    printCreases(mesh.creases);
    printBoundingBox(mesh);
    printEvaluation(prepared);
    return 0;
}

}  // namespace

// The run closure shares ownership of the options the parser writes into, since both parsing and
// running come after this function returns.
Command addInfoCommand(CLI::App& app) {
    auto input = std::make_shared<InputOptions>();
    CLI::App* command = app.add_subcommand(
        "info", "Counts, valences, boundaries, seams and which faces the exact evaluator takes");
    addInputOptions(*command, *input);
    command->footer("Example:\n  qelsubd info mesh.obj\n");
    return {command, [input]() { return runInfo(*input); }};
}

}  // namespace qelsubd::cli
