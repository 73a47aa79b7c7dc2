// Pieces the subcommands share: common options, the prepared mesh and the
// one-line reports.
#ifndef QELSUBD_APPS_CLI_COMMAND_SUPPORT_H
#define QELSUBD_APPS_CLI_COMMAND_SUPPORT_H

#include <CLI/CLI.hpp>
#include <cstddef>
#include <string>

#include "cli/common/MeshFormat.h"
#include "cli/common/UpAxis.h"
#include "cli/input/MeshInput.h"
#include "cli/output/MeshWriters.h"
#include "cli/output/OutputFile.h"
#include "cli/sampling/FaceSupport.h"
#include "cli/sampling/MeshFacts.h"
#include "cli/sampling/WeldingMesh.h"

namespace qelsubd::cli {

struct InputOptions {
    std::string mesh;
    std::string format;
    bool hardCorners = false;
};

void addInputOptions(CLI::App& command, InputOptions& options);
void addThreadOption(CLI::App& command, int& threads);
/// --up y|z: the asset's up axis, Y unless asked (what the tool always assumed).
void addUpOption(CLI::App& command, UpAxis& up, const std::string& what);

/// A loaded mesh with the facts every sampler needs.
struct PreparedMesh {
    LoadedMesh loaded;
    MeshEdges edges;  // of the mesh as read
    std::vector<QelSubd::VertexTopology> vertices;
    LogicalLayout layout;
    FaceSupport support;
    QelSubd::Repairs repairs;
    bool repaired = false;
    WeldingMesh welding;  // when repaired
};

/// The mesh of `options`; --hard-corners is one more boundary rule of it.
LoadedMesh loadMesh(const InputOptions& options);
PreparedMesh prepareMesh(const InputOptions& options);

/// One warning line on standard error for faces left out, if any.
void reportUnsupportedFaces(const FaceSupport& support);

/// What a tessellation made: its vertices, triangles and the points the
/// library refused.
struct StreamedTessellation {
    std::size_t vertices = 0;
    std::size_t triangles = 0;
    std::size_t failed = 0;
    double seconds = 0.0;
    int threads = 1;
};

/// 1234567 as "1,234,567".
std::string grouped(double value);

}  // namespace qelsubd::cli

#endif
