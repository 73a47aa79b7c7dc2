"""Catmull-Clark subdivision surfaces with exact limit evaluation.

A ``Mesh`` holds a polygon control mesh, refines it and evaluates its exact
limit surface: positions, derivatives, texture coordinates and curvature at
any (face, u, v), in batches on all cores.

The library's messages (one for each point that fails, naming the reason)
go to the logger ``qelsubd`` at level WARNING, logged by the thread whose
call returns after they were reported. A setter the library refuses
raises ValueError with the library's message instead.

``load`` reads a Mesh from an OBJ, PLY or mesh text file as the qelsubd
tool reads it, creases, corners and holes included.

Face ids are logical faces by default (``use_logical_ids``): a quad is one
face, a face of k other corners is k faces, so meshes with triangles and
n-gons evaluate everywhere. u and v must lie in [0, 1].
"""

from ._qelsubd import Evaluation, Mesh, Repairs, load

__all__ = ["Evaluation", "Mesh", "Repairs", "load"]
