"""tessellate(): a closed mesh gives a closed, indexed triangle mesh whose
vertices are the limit points evaluate() gives at their (face, u, v)."""

import numpy as np
import pytest

import meshes
import qelsubd


def edge_uses(faces):
    sides = np.concatenate([faces[:, [0, 1]], faces[:, [1, 2]], faces[:, [2, 0]]])
    sides.sort(axis=1)
    _, counts = np.unique(sides, axis=0, return_counts=True)
    return counts


@pytest.mark.parametrize("options", [dict(rate=3), dict(edge_length=0.2), dict(rate=2, quads=True)])
def test_closed_cube_is_watertight_and_exact(options):
    mesh = qelsubd.Mesh(**meshes.cube())
    t = mesh.tessellate(**options)
    vertices, faces = t["vertices"], t["faces"]
    assert vertices.shape[1] == 3 and faces.shape[1] == 3 and faces.dtype == np.int32
    if options.get("quads"):
        quads = t["quads"]
        faces = np.concatenate([faces, quads[:, [0, 1, 2]], quads[:, [0, 2, 3]]])
    assert np.all(edge_uses(faces) == 2)
    assert len(np.unique(vertices, axis=0)) == len(vertices)
    exact = mesh.evaluate(t["face"], t["u"], t["v"], uv=False)
    assert exact.ok.all()
    assert np.array_equal(exact.position, vertices)
    assert np.allclose(np.linalg.norm(t["normals"], axis=1), 1.0)
    # Every edge is a seam: each split texture vertex sits on its position.
    assert len(t["uvs"]) == len(vertices) + len(t["uv_split_vertices"])


def test_open_sheet_and_per_edge_rates():
    mesh = qelsubd.Mesh(**meshes.grid(3, 2))
    edges = len(mesh.tessellate(rate=1)["edge_rates"])
    rates = np.arange(edges) % 4 + 1
    t = mesh.tessellate(edge_rates=rates, uv=False)
    assert np.array_equal(t["edge_rates"], rates)
    assert t["uvs"] is None
    uses = edge_uses(t["faces"])
    assert np.all(uses <= 2) and np.any(uses == 1)


@pytest.mark.parametrize("options", [dict(rate=0), dict(rate=5000), dict(edge_length=-1.0),
                                     dict(edge_length=float("nan")), dict(edge_rates=[2, 2]),
                                     dict(rate=2, edge_length=0.1)])
def test_bad_rates_raise(options):
    mesh = qelsubd.Mesh(**meshes.cube())
    with pytest.raises(ValueError):
        mesh.tessellate(**options)
