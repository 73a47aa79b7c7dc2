// The native module qelsubd._qelsubd: the Mesh class and the message channel.
#include <pybind11/pybind11.h>

#include "Bindings.h"
#include "Messages.h"

PYBIND11_MODULE(_qelsubd, module) {
    using namespace qelsubd_python;
    module.doc() = "Catmull-Clark subdivision surfaces with exact limit evaluation.";
    // Set before the class below can be used from Python, so even a message from the first build
    // goes to the buffer.
    installMessageChannel();
    // One class object, passed to five of the bind calls below, which can add to it.
    MeshClass mesh(module, "Mesh",
                   "A control mesh with its refinement and its exact Catmull-Clark limit "
                   "surface.");
    bindMesh(mesh);
    bindQueries(mesh);
    bindEvaluation(module, mesh);
    bindCreases(mesh);
    bindRepairs(module, mesh);
    bindLoad(module);
}
