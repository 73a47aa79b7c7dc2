"""Vertex data by name: data equal to the positions evaluates as they do,
through subdivide and the text, and bad arrays are refused."""

import numpy as np
import pytest

import meshes
import qelsubd


@pytest.mark.parametrize("make", [meshes.cube, meshes.mixed, lambda: meshes.grid(4, 3, jitter=0.2)])
def test_data_equal_to_positions_evaluates_as_they(make):
    arrays = make()
    p = np.asarray(arrays["positions"], dtype=np.float32).reshape(-1, 3)
    weight = p[:, :1] * np.float32(2) - np.float32(1)
    mesh = qelsubd.Mesh(**arrays, vertex_data={"rest": p, "weight": weight})
    mesh.subdivide(1)
    mesh = qelsubd.Mesh.read(mesh.write())  # names become the ids, in order
    rng = np.random.default_rng(3)
    faces = rng.integers(0, mesh.num_evaluation_faces, 200)
    u, v = rng.random(200), rng.random(200)
    e = mesh.evaluate(faces, u, v, uv=False, data=["0", "1"])
    assert e.succeeded == 200
    assert np.array_equal(e.data["0"], e.position)
    assert np.array_equal(e.data_du["0"], e.du)
    assert np.array_equal(e.data_dv["0"], e.dv)
    assert e.data["1"].shape == (200, 1)
    # An affine function of x refines to that function of the limit x, to
    # float rounding of the control values.
    assert np.allclose(e.data["1"][:, 0], 2 * e.position[:, 0] - 1, atol=1e-5)


def test_failed_points_and_bad_arrays():
    arrays = meshes.grid(2, 2)
    n = len(arrays["positions"]) // 3 if np.ndim(arrays["positions"]) == 1 else len(arrays["positions"])
    mesh = qelsubd.Mesh(**arrays, vertex_data={"c": np.ones((n, 5))})
    e = mesh.evaluate([0, 99], [0.5, 0.5], [0.5, 0.5], data=["c"])
    assert e.ok.tolist() == [True, False]
    assert np.allclose(e.data["c"][0], 1.0)
    assert np.isnan(e.data["c"][1]).all()
    with pytest.raises(ValueError, match="no vertex data named"):
        mesh.evaluate([0], [0.5], [0.5], data=["missing"])
    for bad in [np.ones((n, 65)), np.ones((n + 1, 2)), np.full((n, 1), np.nan)]:
        with pytest.raises(ValueError):
            qelsubd.Mesh(**arrays, vertex_data={"bad": bad})


def test_varying_data_is_bilinear_and_survives_the_text():
    arrays = meshes.grid(2, 2)
    p = np.asarray(arrays["positions"], dtype=np.float64).reshape(-1, 3)
    w = (np.sin(3 * p[:, 0]) + p[:, 1] ** 2).astype(np.float32)[:, None]
    mesh = qelsubd.Mesh(**arrays, vertex_data={"w": (w, "varying"), "s": (w, "vertex")})
    faces, u, v = np.array([0, 1, 2, 3]), np.array([0.3, 0.5, 0.9, 0.0]), np.array([0.6, 0.5, 0.1, 1.0])
    e = mesh.evaluate(faces, u, v, data=["w", "s"])
    assert e.succeeded == 4
    c = w[:, 0].astype(np.float64)[arrays["faces"][faces]]
    bilinear = (1 - u) * (1 - v) * c[:, 0] + u * (1 - v) * c[:, 1] + u * v * c[:, 2] + (1 - u) * v * c[:, 3]
    assert np.allclose(e.data["w"][:, 0], bilinear, atol=1e-6)
    assert not np.allclose(e.data["s"][:, 0], bilinear, atol=1e-3)
    again = qelsubd.Mesh.read(mesh.write())
    f = again.evaluate(faces, u, v, data=["0", "1"])
    assert np.array_equal(f.data["0"], e.data["w"])
    assert np.array_equal(f.data["1"], e.data["s"])
    for bad in [(w, "smooth"), (w,), (w, "varying", 1)]:
        with pytest.raises(ValueError, match="vertex_data"):
            qelsubd.Mesh(**arrays, vertex_data={"bad": bad})
