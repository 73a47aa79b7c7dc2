"""Catmull-Clark subdivision surfaces with exact limit evaluation.

A ``Mesh`` holds a polygon control mesh, refines it and evaluates its exact
limit surface: positions, derivatives, texture coordinates and curvature at
any (face, u, v), in batches on all cores.

The library's messages (one for each point that fails, naming the reason)
go to the logger ``qelsubd`` at level WARNING, logged by the thread whose
call returns after they were reported. A setter the library refuses
raises ValueError with the library's message instead.
"""

from ._qelsubd import Evaluation, Mesh, Repairs

__all__ = ["Evaluation", "Mesh", "Repairs"]
