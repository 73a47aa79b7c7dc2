"""Mesh construction: the three forms of faces, and ValueError with the
reason for every kind of bad input, before the library sees it."""

import numpy as np
import pytest

import meshes
import qelsubd

SQUARE = np.array([[0, 0, 0], [1, 0, 0], [1, 1, 0], [0, 1, 0]], float)
UVS = np.array([[0, 0], [1, 0], [1, 1], [0, 1]], float)


def test_face_forms_make_the_same_mesh():
    arrays = meshes.mixed()
    faces = arrays["faces"]
    counts = np.array([len(f) for f in faces])
    indices = np.concatenate(faces)
    as_lists = qelsubd.Mesh(arrays["positions"], faces, arrays["uvs"], faces, tags=range(16))
    as_pair = qelsubd.Mesh(arrays["positions"], (counts, indices), arrays["uvs"],
                           (counts, indices), tags=np.arange(16))
    for name in ("positions", "uvs", "face_vertex_counts", "face_vertex_indices",
                 "face_uv_indices", "tags"):
        np.testing.assert_array_equal(getattr(as_lists, name), getattr(as_pair, name))
    np.testing.assert_array_equal(as_pair.face_vertex_counts, counts)
    np.testing.assert_array_equal(as_pair.face_vertex_indices, indices)
    np.testing.assert_array_equal(as_pair.tags, np.arange(16))

    sheet = meshes.grid(3, 2)
    rows = qelsubd.Mesh(sheet["positions"], sheet["faces"])
    np.testing.assert_array_equal(rows.face_vertex_indices, sheet["faces"].ravel())
    np.testing.assert_array_equal(rows.positions, sheet["positions"].astype(np.float32))


def test_without_texture_coordinates_one_shared_point_and_zero_tags():
    mesh = qelsubd.Mesh(SQUARE, [[0, 1, 2, 3]])
    assert mesh.num_uvs == 1
    np.testing.assert_array_equal(mesh.uvs, [[0, 0]])
    np.testing.assert_array_equal(mesh.face_uv_indices, [0, 0, 0, 0])
    np.testing.assert_array_equal(mesh.tags, [0])


def test_arrays_are_copies():
    positions = SQUARE.copy()
    mesh = qelsubd.Mesh(positions, [[0, 1, 2, 3]])
    positions[0] = 9
    mesh.positions[1] = 9
    np.testing.assert_array_equal(mesh.positions, SQUARE)


def test_empty_mesh():
    mesh = qelsubd.Mesh(np.empty((0, 3)), [])
    assert (mesh.num_vertices, mesh.num_faces) == (0, 0)
    assert mesh.bounds() is None
    assert mesh.limit_positions().shape == (0, 3)
    assert not mesh.evaluate([0], [0.5], [0.5]).ok[0]


QUAD = [[0, 1, 2, 3]]
BAD_INPUT = {
    "positions of 2 columns": (dict(positions=SQUARE[:, :2]), r"shape \(N, 3\)"),
    "positions 1-D": (dict(positions=SQUARE.ravel()), r"shape \(N, 3\)"),
    "positions of text": (dict(positions=[["a", "b", "c"]] * 4), "real numbers"),
    "NaN position": (dict(positions=np.where(SQUARE == 1, np.nan, SQUARE)), "not a finite"),
    "infinite position": (dict(positions=SQUARE + [0, 0, np.inf]), "not a finite"),
    "position beyond float": (dict(positions=SQUARE * 1e39), "not a finite"),
    "vertex index too large": (dict(faces=[[0, 1, 2, 4]]), "vertex index 4 .* outside 0 .. 3"),
    "negative vertex index": (dict(faces=[[0, 1, 2, -1]]), "vertex index -1"),
    "index beyond int": (dict(faces=[[0, 1, 2, 2**40]]), "out of range"),
    "float index": (dict(faces=[[0, 1.5, 2, 3]]), "not an integer"),
    "face not a sequence": (dict(faces=[5]), r"faces\[0\] is not a sequence"),
    "faces a string": (dict(faces="0123"), "must be a list"),
    "faces missing": (dict(faces=None), "must be given"),
    "face of 2 corners": (dict(faces=[[0, 1, 2, 3], [0, 1]]), "face 1 has 2 corners"),
    "negative count": (dict(faces=(np.array([4, -1]), np.array([0, 1, 2, 3]))), "negative count"),
    "counts not adding up": (dict(faces=(np.array([4, 3]), np.arange(4))), "add up to 7"),
    "float indices in a pair": (dict(faces=(np.array([4]), np.array([0.0, 1, 2, 3]))),
                                "integers"),
    "float rows": (dict(faces=np.array([[0.0, 1, 2, 3]])), "integers"),
    "3-D faces": (dict(faces=np.zeros((1, 1, 4), int)), "shape"),
    "uv_faces without uvs": (dict(uv_faces=QUAD), "together"),
    "uvs without uv_faces": (dict(uvs=UVS), "together"),
    "uv face of other count": (dict(uvs=UVS, uv_faces=[[0, 1, 2]]), r"uv_faces\[0\] has 3"),
    "uv faces of other number": (dict(uvs=UVS, uv_faces=QUAD * 2), "2 faces but faces has 1"),
    "texture index out of range": (dict(uvs=UVS, uv_faces=[[0, 1, 2, 4]]), "texture index 4"),
    "NaN texture coordinate": (dict(uvs=UVS * np.nan, uv_faces=QUAD), "not a finite"),
    "uvs of 3 columns": (dict(uvs=SQUARE, uv_faces=QUAD), r"shape \(N, 2\)"),
    "tags of other length": (dict(tags=[1, 2]), "tags has 2 entries"),
    "float tags": (dict(tags=[1.0]), "integers"),
    "tag beyond int": (dict(tags=[2**31]), "outside"),
}


@pytest.mark.parametrize("name", BAD_INPUT)
def test_bad_input_raises_value_error(name):
    change, message = BAD_INPUT[name]
    arguments = {"positions": SQUARE, "faces": QUAD, **change}
    with pytest.raises(ValueError, match=message):
        qelsubd.Mesh(**arguments)
