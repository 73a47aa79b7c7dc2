// The whole-mesh glTF writer that the streamed one is checked against.
#ifndef QELSUBD_TESTS_APPS_GLTF_REFERENCE_H
#define QELSUBD_TESTS_APPS_GLTF_REFERENCE_H

#include "cli/output/OutputFile.h"
#include "cli/sampling/TriangleMesh.h"

namespace qelsubd::test {

/// .glb when `binary`, else .gltf, from the whole mesh at once; does not
/// commit the file.
void writeWholeGltf(const cli::TriangleMesh& mesh, cli::OutputFile& file, bool binary);

}  // namespace qelsubd::test

#endif
