"""Small control meshes for the tests, as the arrays Mesh takes."""

import numpy as np


def grid(columns, rows, jitter=0.0, seed=1):
    """A columns x rows sheet of quads with a bump, per-vertex texture
    coordinates and one tag per row."""
    rng = np.random.default_rng(seed)
    x, y = np.meshgrid(np.arange(columns + 1, dtype=float), np.arange(rows + 1, dtype=float))
    z = 0.3 * np.sin(x) * np.cos(0.7 * y)
    positions = np.stack([x, y, z], axis=-1).reshape(-1, 3)
    positions[:, :2] += rng.uniform(-jitter, jitter, (len(positions), 2))
    first = (np.arange(rows)[:, None] * (columns + 1) + np.arange(columns)[None, :]).ravel()
    faces = np.stack([first, first + 1, first + columns + 2, first + columns + 1], axis=1)
    uvs = np.stack([x.ravel() / columns, y.ravel() / rows], axis=1)
    tags = np.repeat(np.arange(rows), columns)
    return dict(positions=positions, faces=faces, uvs=uvs, uv_faces=faces, tags=tags)


def cube():
    """A closed cube: every corner of valence 3; each face has texture
    coordinates of its own, so every edge is a seam."""
    positions = np.array(
        [[0, 0, 0], [1, 0, 0], [1, 1, 0], [0, 1, 0], [0, 0, 1], [1, 0, 1], [1, 1, 1], [0, 1, 1]],
        dtype=float,
    )
    faces = [[0, 3, 2, 1], [4, 5, 6, 7], [0, 1, 5, 4], [1, 2, 6, 5], [2, 3, 7, 6], [3, 0, 4, 7]]
    square = [[0, 0], [1, 0], [1, 1], [0, 1]]
    uvs = np.array([[(f + u) / 6, v] for f in range(6) for u, v in square])
    uv_faces = [[4 * f + c for c in range(4)] for f in range(6)]
    return dict(positions=positions, faces=faces, uvs=uvs, uv_faces=uv_faces, tags=list(range(6)))


def mixed():
    """A 4 x 4 sheet with one quad split into two triangles and two quads
    merged into a hexagon: faces of 3, 4 and 6 corners."""
    sheet = grid(4, 4)
    quads = [list(map(int, q)) for q in sheet["faces"]]
    split = quads[5]
    merged = quads[10][:2] + quads[11][1:] + quads[10][3:]
    faces = quads[:5] + [split[:3], [split[0], split[2], split[3]]] + quads[6:10]
    faces += [merged] + quads[12:]
    return dict(positions=sheet["positions"], faces=faces, uvs=sheet["uvs"], uv_faces=faces)


def fan(sectors, closed=True):
    """A disc of `sectors` quads around one vertex; open, one quad short,
    the vertex lies on the boundary."""
    angles = np.linspace(0, 2 * np.pi, 2 * sectors, endpoint=False)
    ring = np.stack([np.cos(angles), np.sin(angles), np.zeros_like(angles)], axis=1)
    ring[1::2] *= 1.5
    positions = np.vstack([[0.0, 0.0, 0.2], ring])
    faces = [[0, 1 + 2 * s, 2 + 2 * s, 1 + (2 * s + 2) % (2 * sectors)]
             for s in range(sectors if closed else sectors - 1)]
    return dict(positions=positions, faces=faces)


def bowtie():
    """Two fans of two quads each, on opposite sides of vertex 0 and
    sharing nothing else: a vertex with two fans."""
    angles = np.radians([-60, -30, 0, 30, 60])
    radii = [1.0, 1.5, 1.0, 1.5, 1.0]
    half = [[r * np.cos(a), r * np.sin(a), 0.0] for r, a in zip(radii, angles)]
    positions = np.array([[0.0, 0.0, 0.0]] + half + [[-x, -y, z] for x, y, z in half])
    faces = [[0, 1, 2, 3], [0, 3, 4, 5], [0, 6, 7, 8], [0, 8, 9, 10]]
    return dict(positions=positions, faces=faces)


def fin():
    """Three quads on the edge (0, 1): two make a folded sheet, the third
    stands up from it."""
    positions = np.array([[0, 0, 0], [1, 0, 0], [1, 1, 0], [0, 1, 0], [0, -1, 0], [1, -1, 0],
                          [1, 0, 1], [0, 0, 1]], dtype=float)
    faces = [[0, 1, 2, 3], [1, 0, 4, 5], [0, 1, 6, 7]]
    return dict(positions=positions, faces=faces)
