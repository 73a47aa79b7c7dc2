// The parts of the module, each adding its calls to the Mesh class.
#ifndef QELSUBD_PYTHON_BINDINGS_H
#define QELSUBD_PYTHON_BINDINGS_H

#include <pybind11/pybind11.h>

#include "MeshHandle.h"

namespace qelsubd_python {

using MeshClass = pybind11::class_<MeshHandle>;

/// Construction, text, options, counts, arrays and changes of the mesh.
void bindMesh(MeshClass& mesh);
/// Bounding boxes and the id mappings.
void bindQueries(MeshClass& mesh);
/// prepare, evaluate and its result class.
void bindEvaluation(pybind11::module_& module, MeshClass& mesh);
/// Sharpness of edges and vertices, holes, and which faces evaluate.
void bindCreases(MeshClass& mesh);
/// The repairs of a non-manifold mesh and their class.
void bindRepairs(pybind11::module_& module, MeshClass& mesh);
/// qelsubd.load: a Mesh from an OBJ, PLY or mesh text file.
void bindLoad(pybind11::module_& module);

/// use_logical_ids as given, or when None on unless in grid cell order.
bool logicalIdsOf(const pybind11::object& useLogicalIds, bool gridCellOrder);
/// Sets logical ids on a new handle's mesh and what the handle keeps of it.
void adoptMesh(MeshHandle& handle, bool useLogicalIds);

}  // namespace qelsubd_python

#endif
