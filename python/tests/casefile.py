"""Writes the binary case files that the C++ helpers read (the layout is
described in python/helpers/CaseFile.h)."""

import numpy as np

import qelsubd

OPTION_ORDER = ("hard_boundary", "hard_uv_boundary", "linear", "use_logical_ids",
                "cage_face_evaluation")


def configured(arrays, grid_cell_order=False, record_base_faces=False, level=0, **options):
    """The mesh of a case, options applied in the order the helpers apply
    them."""
    # Logical ids stay off unless the case turns them on, as in the helpers.
    mesh = qelsubd.Mesh(**arrays, grid_cell_order=grid_cell_order,
                        record_base_faces=record_base_faces, use_logical_ids=False)
    for name in OPTION_ORDER[:3]:
        if name in options:
            setattr(mesh, name, options[name])
    if level:
        mesh.subdivide(level)
    for name in OPTION_ORDER[3:][::-1]:
        if name in options:
            setattr(mesh, name, options[name])
    return mesh


def write(path, arrays, faces, u, v, grid_cell_order=False, record_base_faces=False, level=0,
          **options):
    """The base mesh of `arrays` with its options, and the points."""
    base = qelsubd.Mesh(**arrays)
    header = [
        base.num_vertices, base.num_uvs, base.num_faces, base.num_face_vertices, len(faces),
        int(grid_cell_order), int(record_base_faces), level,
        int(options.get("hard_boundary", False)), int(options.get("hard_uv_boundary", True)),
        int(options.get("linear", False)), int(options.get("use_logical_ids", False)),
        int(options.get("cage_face_evaluation", False)), 0, 0, 0,
    ]
    parts = [
        np.array(header, "<i4"), base.positions.astype("<f4"), base.uvs.astype("<f4"),
        base.face_vertex_counts.astype("<i4"), base.face_vertex_indices.astype("<i4"),
        base.face_uv_indices.astype("<i4"), base.tags.astype("<i4"),
        np.clip(np.asarray(faces, np.int64), -2**31, 2**31 - 1).astype("<i4"), np.asarray(u, "<f8"), np.asarray(v, "<f8"),
    ]
    with open(path, "wb") as out:
        out.write(b"QSDCASE1")
        for part in parts:
            out.write(np.ascontiguousarray(part).tobytes())
