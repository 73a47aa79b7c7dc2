#!/usr/bin/env python3
"""Samples the exact limit surface of a small control mesh, an L-shaped
block of quads, and writes the points with their normals as a Wavefront
OBJ point cloud.

Usage: limit_points.py OUT.obj [SAMPLES]   (SAMPLES x SAMPLES points a face)
With the module in the build tree: PYTHONPATH=build/python.
"""

import sys

import numpy as np

import qelsubd


def l_block():
    """Two unit cubes side by side and one on top of the first, as one
    closed quad mesh: a cage with corners of valence 3, 4 and 5."""
    cells = [(0, 0, 0), (1, 0, 0), (0, 0, 1)]
    grid = {}
    positions = []

    def vertex(p):
        if p not in grid:
            grid[p] = len(positions)
            positions.append(p)
        return grid[p]

    # Each cube face not shared with another cube, wound outwards.
    sides = {(1, 0, 0): [(1, 0, 0), (1, 1, 0), (1, 1, 1), (1, 0, 1)],
             (-1, 0, 0): [(0, 0, 0), (0, 0, 1), (0, 1, 1), (0, 1, 0)],
             (0, 1, 0): [(0, 1, 0), (0, 1, 1), (1, 1, 1), (1, 1, 0)],
             (0, -1, 0): [(0, 0, 0), (1, 0, 0), (1, 0, 1), (0, 0, 1)],
             (0, 0, 1): [(0, 0, 1), (1, 0, 1), (1, 1, 1), (0, 1, 1)],
             (0, 0, -1): [(0, 0, 0), (0, 1, 0), (1, 1, 0), (1, 0, 0)]}
    faces = []
    for cell in cells:
        for normal, corners in sides.items():
            if tuple(np.add(cell, normal)) in cells:
                continue
            faces.append([vertex(tuple(np.add(cell, c))) for c in corners])
    return np.array(positions, float), faces


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    out_path = sys.argv[1]
    samples = int(sys.argv[2]) if len(sys.argv) == 3 else 8

    positions, faces = l_block()
    mesh = qelsubd.Mesh(positions, faces)
    # One (u, v) grid, the same on every face, all faces in one batch.
    steps = (np.arange(samples) + 0.5) / samples
    u, v = (a.ravel() for a in np.meshgrid(steps, steps))
    face_ids = np.repeat(np.arange(mesh.num_faces), samples * samples)
    result = mesh.evaluate(face_ids, np.tile(u, mesh.num_faces), np.tile(v, mesh.num_faces),
                           uv=False)
    if not result.ok.all():
        sys.exit(f"{len(result) - result.succeeded} points failed")

    normals = np.cross(result.du, result.dv)
    normals /= np.linalg.norm(normals, axis=1, keepdims=True)
    with open(out_path, "w") as out:
        out.write(f"# limit surface of a {mesh.num_faces}-face cage, {len(result)} points\n")
        np.savetxt(out, result.position, fmt="v %.9g %.9g %.9g")
        np.savetxt(out, normals, fmt="vn %.6f %.6f %.6f")
    print(f"{out_path}: {len(result)} points")


if __name__ == "__main__":
    main()
