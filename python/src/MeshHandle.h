// The object behind a Python Mesh: the library's mesh and the lock that
// keeps Python threads from changing it under a batch in flight.
#ifndef QELSUBD_PYTHON_MESH_HANDLE_H
#define QELSUBD_PYTHON_MESH_HANDLE_H

#include <pybind11/pybind11.h>

#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <utility>
#include <vector>

#include "QelSubd.h"

namespace qelsubd_python {

/// Evaluation runs without the GIL, so the GIL alone no longer keeps other
/// calls off the mesh. Batches (evaluate, prepare) hold `access` shared;
/// every other call holds it exclusively. It is never awaited with the GIL
/// held, and never held while the GIL is awaited by a thread that has it,
/// so the two locks cannot deadlock.
struct MeshHandle {
    std::unique_ptr<QelSubd> mesh;
    std::shared_mutex access;
    /// The current mesh may still have faces of other than four corners:
    /// then, with logical ids on, the first call needing them refines the
    /// mesh, which must not happen inside a batch that runs beside others.
    /// Only ever true too long, never too short.
    bool mayHaveNonQuads = false;
    /// The caller's positions of the base vertices (3 floats each), kept
    /// because the logical refinement replaces them in the mesh while
    /// setVertexPositions still takes base vertices at level 1.
    std::vector<float> basePositions;
    /// The vertex data arrays by name, with their ids in the mesh.
    std::vector<std::pair<std::string, int>> dataIds;
};

/// True when setVertexPositions takes base vertices: logical ids at level 1.
bool takesBaseVertices(QelSubd& mesh);

/// Exclusive use of a mesh from a thread that holds the GIL. When the lock
/// is busy the GIL is released while waiting, so that batches in flight
/// and other Python threads go on.
class Exclusive {
public:
    explicit Exclusive(MeshHandle& handle)
        : handle_(handle), lock_(handle.access, std::defer_lock) {
        if (lock_.try_lock()) return;
        pybind11::gil_scoped_release released;
        lock_.lock();
    }
    QelSubd& mesh() { return *handle_.mesh; }

private:
    MeshHandle& handle_;
    std::unique_lock<std::shared_mutex> lock_;
};

/// A property of the mesh, read under exclusive use.
template <typename Read>
auto reading(Read read) {
    return [read](MeshHandle& handle) {
        Exclusive access(handle);
        return read(access.mesh());
    };
}

/// Runs the logical refinement when it is due, so that batches started
/// afterwards find every face a quad. Call with `handle.access` held
/// exclusively.
void refineForLogicalIds(MeshHandle& handle);

}  // namespace qelsubd_python

#endif
