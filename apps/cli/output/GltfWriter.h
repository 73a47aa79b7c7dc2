// A tessellation as glTF 2.0: one triangle primitive with positions,
// normals, texture coordinates (when the mesh has them), mean curvature and
// indices.
#ifndef QELSUBD_APPS_CLI_GLTF_WRITER_H
#define QELSUBD_APPS_CLI_GLTF_WRITER_H

#include <memory>

#include "cli/common/UpAxis.h"
#include "cli/output/OutputFile.h"
#include "cli/output/TriangleStream.h"

namespace qelsubd::cli {

/// Binary glTF (.glb) when `binary`, else glTF JSON with the buffer embedded
/// as a data URI (.gltf): one self-contained file either way. Texture
/// coordinates are written as (s, 1 - t), glTF's origin being the image's
/// top left. Normals left undefined by the sampler are taken from the
/// triangles around the vertex, and are (0, 0, 1) where those have no area:
/// glTF wants unit normals. Mean curvature, the mean of the mesh's two
/// curvatures, is the float attribute _CURVATURE, 0 where it is undefined
/// (glTF allows no NaN). With `up` Z, positions and normals are turned so
/// that the asset's +Z is glTF's +Y. The buffer waits in scratch files until
/// the last part, so memory holds a part and the vertices without a normal.
std::unique_ptr<TriangleStream> openGltfStream(OutputFile& file, bool binary, UpAxis up);

}  // namespace qelsubd::cli

#endif
