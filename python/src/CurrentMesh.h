// The current mesh of an object read back through the public calls.
#ifndef QELSUBD_PYTHON_CURRENT_MESH_H
#define QELSUBD_PYTHON_CURRENT_MESH_H

#include "MeshInput.h"
#include "QelSubd.h"

namespace qelsubd_python {

/// Faces of the current mesh (cells after refinement), whatever the ids.
int currentFaceCount(QelSubd& mesh);

/// How many face ids evaluation accepts: cage faces, logical faces or
/// faces of the current mesh, as the options say.
int evaluationFaceCount(QelSubd& mesh);

/// True when some face of the current mesh has other than four corners.
bool hasNonQuads(QelSubd& mesh);

/// Every array of the current mesh, corner lists as stored (not read as
/// logical faces).
MeshArrays currentArrays(QelSubd& mesh);

/// The corner vertex indices of the current mesh, face after face.
std::vector<int> currentVertexIndices(QelSubd& mesh);

}  // namespace qelsubd_python

#endif
