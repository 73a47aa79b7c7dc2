// What a mesh the tool's readers accept must be, and what the tool asks of
// one before the library is handed it.
#ifndef QELSUBD_FUZZ_MESH_CHECKS_H
#define QELSUBD_FUZZ_MESH_CHECKS_H

#include <vector>

#include "QelSubdIO.h"

namespace qelsubd::fuzz {

bool inRange(const std::vector<int>& indices, int count);

/// Offsets and tags that match the faces, a texture-coordinate corner for
/// every corner when there are any, and every coordinate finite.
bool consistent(const io::ControlMesh& mesh);

/// Faces of three corners or more and indices in range: what the tool's
/// mesh check lets through.
bool usable(const io::ControlMesh& mesh);

}  // namespace qelsubd::fuzz

#endif
