"""evaluate() against the library's single-point calls, bit for bit, and
the shape of its results."""

import numpy as np
import pytest

import casefile
import meshes
import qelsubd

# Each case: a mesh and the options that pick its face numbering.
CASES = {
    "cube, seams, valence 3": (meshes.cube(), {}),
    "jittered sheet, hard boundary": (meshes.grid(6, 5, jitter=0.2), dict(hard_boundary=True)),
    "linear sheet": (meshes.grid(3, 3), dict(linear=True, hard_uv_boundary=False)),
    "mixed faces, level 2": (meshes.mixed(), dict(level=2, record_base_faces=True)),
    "mixed faces, logical ids": (meshes.mixed(), dict(use_logical_ids=True)),
    "sheet, cage faces": (meshes.grid(4, 3), dict(grid_cell_order=True, level=2,
                                                  cage_face_evaluation=True)),
    "fan, boundary valence beyond the tables": (meshes.fan(21, closed=False), {}),
    "fan of valence 21": (meshes.fan(21), {}),
}


def points(mesh, count, seed=7):
    """Random points on every face id, the corners and edges among them,
    and points that must fail: ids outside the numbering (one beyond any
    int), non-finite parameters."""
    rng = np.random.default_rng(seed)
    faces = rng.integers(0, mesh.num_evaluation_faces, count)
    u = rng.uniform(0, 1, count)
    v = rng.uniform(0, 1, count)
    u[:8], v[:8] = [0, 1, 1, 0, 0.5, 1, 0, 0.5], [0, 0, 1, 1, 0, 0.5, 0.5, 1]
    bad_faces = [-1, mesh.num_evaluation_faces, 2**40, 0, 0]
    bad_u = [0.5, 0.5, 0.5, np.nan, 0.5]
    bad_v = [0.5, 0.5, 0.5, 0.5, np.inf]
    return np.r_[faces, bad_faces], np.r_[u, bad_u], np.r_[v, bad_v]


def bits(values):
    return np.ascontiguousarray(values).view(np.uint64)


@pytest.mark.parametrize("name", CASES)
@pytest.mark.parametrize("derivatives, uv, curvature",
                         [(True, True, True), (True, True, False), (False, False, False)])
def test_batch_equals_single_calls_bit_for_bit(reference, name, derivatives, uv, curvature):
    arrays, options = CASES[name]
    mesh = casefile.configured(arrays, **options)
    faces, u, v = points(mesh, 3000)
    expected = reference(arrays, faces, u, v, **options)

    result = mesh.evaluate(faces, u, v, derivatives=derivatives, uv=uv, curvature=curvature)
    ok = expected[:, 0] == 1
    if uv:
        ok &= expected[:, 1] == 1
    if curvature:
        ok &= expected[:, 2] == 1
    np.testing.assert_array_equal(result.ok, ok)
    assert result.succeeded == ok.sum()
    assert 0 < ok.sum() < len(faces)  # both kinds of point are in the test
    columns = {"position": (3, 6), "du": (6, 9), "dv": (9, 12), "uv": (12, 14),
               "curvature": (14, 16)}
    wanted = {"position": True, "du": derivatives, "dv": derivatives, "uv": uv,
              "curvature": curvature}
    for output, (first, last) in columns.items():
        got = getattr(result, output)
        if not wanted[output]:
            assert got is None
            continue
        assert got.shape == (len(faces), last - first) and got.dtype == np.float64
        np.testing.assert_array_equal(bits(got[ok]), bits(expected[ok, first:last]))
        assert np.isnan(got[~ok]).all()


def test_scalars_stand_for_every_point_and_dtypes_convert():
    mesh = qelsubd.Mesh(**meshes.grid(3, 2))
    faces = np.arange(6, dtype=np.uint16)
    together = mesh.evaluate(faces, 0.25, np.full(6, 0.75, np.float32))
    apart = mesh.evaluate(list(range(6)), [0.25] * 6, [0.75] * 6)
    assert together.ok.all() and len(together) == 6
    np.testing.assert_array_equal(together.position, apart.position)
    np.testing.assert_array_equal(together.uv, apart.uv)
    assert len(mesh.evaluate(2, 0.5, 0.5)) == 1
    empty = mesh.evaluate(np.empty(0, np.int32), [], [])
    assert empty.position.shape == (0, 3) and empty.succeeded == 0


def test_texture_fails_on_non_quads_until_refined():
    mesh = qelsubd.Mesh(**meshes.mixed(), use_logical_ids=False)
    quad = 0
    assert not mesh.evaluate([quad], [0.5], [0.5]).ok[0]
    assert mesh.evaluate([quad], [0.5], [0.5], uv=False).ok[0]
    mesh.subdivide(1)
    assert mesh.evaluate([quad], [0.5], [0.5]).ok[0]


@pytest.mark.parametrize("call, message", [
    (lambda m: m.evaluate([0.5], [0.5], [0.5]), "integers"),
    (lambda m: m.evaluate([0, 1], [0.5], [0.5, 0.5]), "one length"),
    (lambda m: m.evaluate([[0]], [0.5], [0.5]), "1-D"),
    (lambda m: m.evaluate([0], [[0.5]], [0.5]), "1-D"),
    (lambda m: m.evaluate([0], ["a"], [0.5]), "real numbers"),
    (lambda m: m.evaluate([0], [0.5], [0.5 + 1j]), "real numbers"),
])
def test_bad_point_arrays_raise(call, message):
    mesh = qelsubd.Mesh(**meshes.grid(2, 2))
    with pytest.raises(ValueError, match=message):
        call(mesh)


def test_prepare_stores_the_records_and_changes_no_result():
    arrays = meshes.cube()
    mesh = qelsubd.Mesh(**arrays)
    faces, u, v = points(mesh, 500)
    cold = qelsubd.Mesh(**arrays).evaluate(faces, u, v, curvature=True)
    assert mesh.prepare() == 6
    warm = mesh.evaluate(faces, u, v, curvature=True)
    for output in ("ok", "position", "du", "dv", "uv", "curvature"):
        np.testing.assert_array_equal(getattr(warm, output), getattr(cold, output))


@pytest.mark.parametrize("name", ["cube, seams, valence 3", "jittered sheet, hard boundary",
                                  "fan of valence 21"])
def test_shape_outputs_agree_with_the_first_order_ones(name):
    arrays, options = CASES[name]
    mesh = casefile.configured(arrays, **options)
    faces, u, v = points(mesh, 2000)
    plain = mesh.evaluate(faces, u, v, curvature=True)
    full = mesh.evaluate(faces, u, v, curvature=True, normals=True, second=True, principal=True)
    ok = full.ok
    assert 0 < ok.sum() < len(faces)
    np.testing.assert_array_equal(ok, plain.ok)
    for output in ("position", "du", "dv", "uv", "curvature"):
        np.testing.assert_array_equal(bits(getattr(full, output)), bits(getattr(plain, output)))
    for output in ("normal", "duu", "duv", "dvv", "k1", "k2", "dir1", "dir2", "mean", "gaussian"):
        assert np.isnan(getattr(full, output)[~ok]).all()
    du, dv, n = full.du[ok], full.dv[ok], full.normal[ok]
    cross = np.cross(du, dv)
    np.testing.assert_allclose(n, cross / np.linalg.norm(cross, axis=1)[:, None], rtol=0,
                               atol=4e-16)
    # The old pair is the diagonal of I^-1 II in (u, v): second derivatives
    # in the face's frame, not the patch's. Away from the corners, whose
    # own points are evaluated apart. Beside extraordinary corners du and
    # dv come from single-precision sub-patch nets, the curvature from the
    # eigenbasis in double: measured 1.2e-6 apart at most.
    inside = (np.minimum(u, v)[ok] > 0.05) & (np.maximum(u, v)[ok] < 0.95)
    E, F, G = (du * du).sum(1), (du * dv).sum(1), (dv * dv).sum(1)
    L, M, N = ((full.duu[ok] * n).sum(1), (full.duv[ok] * n).sum(1), (full.dvv[ok] * n).sum(1))
    D = E * G - F * F
    diagonal = np.c_[(G * L - F * M) / D, (E * N - F * M) / D]
    k1, k2 = full.k1[ok], full.k2[ok]
    size = np.maximum(1, np.abs(k1) + np.abs(k2))
    error = np.abs(diagonal - full.curvature[ok]).max(1) / size
    assert error[inside].max() < 1e-5
    assert (k1 >= k2).all()
    np.testing.assert_allclose(full.mean[ok], (k1 + k2) / 2, rtol=0, atol=1e-13 * size.max())
    np.testing.assert_allclose(full.gaussian[ok], k1 * k2, rtol=0, atol=1e-13 * size.max() ** 2)
    # The directions span the curvature's tangent plane: as close to the
    # normal's as the derivatives above (measured 3e-8).
    np.testing.assert_allclose(np.cross(full.dir1[ok], full.dir2[ok]), n, rtol=0, atol=1e-6)


def test_outputs_not_asked_for_are_none():
    result = qelsubd.Mesh(**meshes.grid(2, 2)).evaluate([0], [0.5], [0.5])
    for output in ("normal", "duu", "duv", "dvv", "k1", "k2", "dir1", "dir2", "mean", "gaussian"):
        assert getattr(result, output) is None
    result = qelsubd.Mesh(**meshes.grid(2, 2)).evaluate([0], [0.5], [0.5], principal=True)
    assert result.k1.shape == (1,) and result.dir1.shape == (1, 3) and result.normal is None
