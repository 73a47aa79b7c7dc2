// A tessellation as the library's mesh text, written as it is sampled:
// the same text the library writes for the triangles tagged with their
// logical faces, with the lists held in scratch files until the counts
// that head them are known.
#ifndef QELSUBD_APPS_CLI_MESH_TEXT_STREAM_H
#define QELSUBD_APPS_CLI_MESH_TEXT_STREAM_H

#include <memory>

#include "cli/output/OutputFile.h"
#include "cli/output/TriangleStream.h"

namespace qelsubd::cli {

std::unique_ptr<TriangleStream> openMeshTextStream(OutputFile& file);

}  // namespace qelsubd::cli

#endif
