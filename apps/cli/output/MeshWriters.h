// Writing meshes as OBJ, PLY (binary little-endian), glTF or the library's
// mesh text. Every writer commits its OutputFile: a failed write leaves nothing.
#ifndef QELSUBD_APPS_CLI_MESH_WRITERS_H
#define QELSUBD_APPS_CLI_MESH_WRITERS_H

#include <cstddef>
#include <memory>
#include <string>

#include "QelSubd.h"
#include "cli/common/MeshFormat.h"
#include "cli/common/UpAxis.h"
#include "cli/input/ControlMesh.h"
#include "cli/output/OutputFile.h"
#include "cli/output/TriangleStream.h"
#include "cli/sampling/TriangleMesh.h"

namespace qelsubd::cli {

struct TriangleCounts {
    std::size_t vertices = 0;
    std::size_t triangles = 0;
    bool hasUVs = false;
};

/// What a tessellation's file holds beyond its triangles and vertices.
struct TriangleWriterOptions {
    /// glTF only: the asset's up axis, turned to glTF's +Y. The other
    /// formats have no up and keep the asset's axes.
    UpAxis up = UpAxis::Y;
    /// PLY: each triangle's logical face as the face property face_index.
    /// Off by default: common readers take no face property besides the
    /// vertex list.
    bool plyTriangleFaces = false;
};

/// The tessellation's writer: OBJ, PLY, glTF and the mesh text keep no
/// more than a part in memory (PLY needs the counts up front).
std::unique_ptr<TriangleStream> openTriangleStream(OutputFile& file, MeshFormat format,
                                                   const TriangleCounts& counts,
                                                   const TriangleWriterOptions& options = {});

/// OBJ: v, vt, vn and f v/vt/vn; with triangleUVs each part's v and vn
/// lines, then its own vt lines. PLY vertex properties: x y z, nx ny nz,
/// s t (with texture coordinates), curvature_u curvature_v, and the sample's
/// logical face and parameters face_index face_u face_v; face properties:
/// vertex_indices, and face_index when asked for. glTF: see openGltfStream.
/// Mesh text: triangles tagged with their logical face.
void writeTriangleMesh(const TriangleMesh& mesh, OutputFile& file, MeshFormat format,
                       const TriangleWriterOptions& options = {});

/// A polygon mesh. `subd` holds it as its current mesh and writes the mesh
/// text; OBJ and PLY are written from `mesh`, OBJ with crease, corner and
/// hole tags, PLY without them (a warning says so).
void writePolygonMesh(const ControlMesh& mesh, QelSubd& subd, OutputFile& file, MeshFormat format);

}  // namespace qelsubd::cli

#endif
