"""The mesh's options, refinement, position changes, limit positions,
boxes and text, and the ValueErrors of their arguments."""

import numpy as np
import pytest

import meshes
import qelsubd


def test_options_and_their_coupling():
    mesh = qelsubd.Mesh(**meshes.cube())
    assert (mesh.hard_boundary, mesh.hard_uv_boundary, mesh.linear, mesh.level,
            mesh.use_logical_ids, mesh.cage_face_evaluation) == (False, True, False, 0, True,
                                                                  False)
    assert not qelsubd.Mesh(**meshes.cube(), use_logical_ids=False).use_logical_ids
    assert not qelsubd.Mesh(**meshes.cube(), grid_cell_order=True).use_logical_ids
    mesh.hard_boundary, mesh.hard_uv_boundary, mesh.linear = True, False, True
    assert (mesh.hard_boundary, mesh.hard_uv_boundary, mesh.linear) == (True, False, True)
    mesh.use_logical_ids = True
    mesh.cage_face_evaluation = True
    assert not mesh.use_logical_ids
    mesh.use_logical_ids = True  # ignored while cage faces are on
    assert not mesh.use_logical_ids
    mesh.level = 3
    assert mesh.level == 3
    for level in (-1, 16):
        with pytest.raises(ValueError, match="level"):
            mesh.level = level


def test_subdivide_counts_steps_and_refusals():
    arrays = meshes.mixed()
    corners = sum(len(f) for f in arrays["faces"])
    mesh = qelsubd.Mesh(**arrays, record_base_faces=True)
    mesh.subdivide(2)
    assert (mesh.level, mesh.num_faces) == (2, 4 * corners)
    assert (mesh.face_vertex_counts == 4).all()
    # Refining on step by step reaches the same mesh.
    stepwise = qelsubd.Mesh(**arrays, record_base_faces=True)
    stepwise.subdivide(1)
    stepwise.subdivide(1)
    assert stepwise.level == 2
    for name in ("positions", "face_vertex_indices", "uvs", "face_uv_indices"):
        np.testing.assert_array_equal(getattr(stepwise, name), getattr(mesh, name))
    one_quad = qelsubd.Mesh(**meshes.grid(1, 1))
    for level, message in ((-1, "outside"), (16, "outside"), (15, "more corners than an int")):
        with pytest.raises(ValueError, match=message):
            one_quad.subdivide(level)
    one_quad.level = 14  # stored only: the mappings read it
    with pytest.raises(ValueError, match="reaches level 16"):
        one_quad.subdivide(2)
    assert one_quad.num_faces == 1


def test_set_vertex_positions_moves_the_surface():
    arrays = meshes.grid(3, 3)
    mesh = qelsubd.Mesh(**arrays)
    before = mesh.evaluate([4], [0.5], [0.5]).position[0]
    mesh.set_vertex_positions(np.array([[1, 1, 5], [2, 1, 5]]), first=5)
    np.testing.assert_array_equal(mesh.positions[5:7], [[1, 1, 5], [2, 1, 5]])
    after = mesh.evaluate([4], [0.5], [0.5]).position[0]
    assert after[2] > before[2] + 1
    for positions, first, message in (
            (np.zeros((1, 3)), -1, "first"),
            (np.zeros((1, 3)), 17, "first"),
            (np.zeros((2, 3)), 15, "run past the last vertex 15"),
            (np.zeros((1, 2)), 0, r"shape \(N, 3\)"),
            (np.full((1, 3), np.nan), 0, "not a finite")):
        with pytest.raises(ValueError, match=message):
            mesh.set_vertex_positions(positions, first)
    np.testing.assert_array_equal(mesh.positions[5:7], [[1, 1, 5], [2, 1, 5]])


def test_logical_level_one_positions_are_base_vertices():
    arrays = meshes.mixed()
    base_count = len(arrays["positions"])
    mesh = qelsubd.Mesh(**arrays)
    mesh.use_logical_ids = True
    before = mesh.evaluate([0], [0.5], [0.5]).position[0]  # refines to level 1
    assert mesh.level == 1 and mesh.num_vertices > base_count
    raised = arrays["positions"] + [0, 0, 1]
    mesh.set_vertex_positions(raised)
    np.testing.assert_allclose(mesh.evaluate([0], [0.5], [0.5]).position[0], before + [0, 0, 1],
                               atol=1e-5)
    with pytest.raises(ValueError, match="run past"):
        mesh.set_vertex_positions(np.vstack([raised, [[0, 0, 0]]]))


def test_limit_positions_are_the_surface_at_the_corners():
    arrays = meshes.cube()
    mesh = qelsubd.Mesh(**arrays)
    limits = mesh.limit_positions()
    assert limits.shape == (8, 3) and limits.dtype == np.float32
    corners_uv = [(0, 0), (1, 0), (1, 1), (0, 1)]
    faces = np.repeat(np.arange(6), 4)
    u, v = np.array(corners_uv * 6, float).T
    at_corners = mesh.evaluate(faces, u, v).position
    np.testing.assert_allclose(at_corners, limits[np.ravel(arrays["faces"])], atol=1e-6)
    # A rounded cube: its corners pulled well inside the cage.
    assert 0.1 < limits[0, 0] < 0.4


def test_boxes():
    mesh = qelsubd.Mesh(**meshes.grid(4, 4))
    box = mesh.bounds()
    np.testing.assert_allclose(box[:, :2], [[0, 0], [4, 4]])
    # A corner quad depends on the quads around its corners: a 2 x 2 block.
    np.testing.assert_allclose(mesh.face_bounds(0)[:, :2], [[0, 0], [2, 2]])
    np.testing.assert_allclose(mesh.faces_bounds([0, 15])[:, :2], [[0, 0], [4, 4]])
    np.testing.assert_allclose(mesh.tag_bounds(3)[:, 1], [3, 4])  # the top row of quads
    assert mesh.tag_bounds(99) is None
    assert mesh.faces_bounds([]) is None
    for call in (lambda: mesh.face_bounds(16), lambda: mesh.face_bounds(-1),
                 lambda: mesh.faces_bounds([0, 16])):
        with pytest.raises(ValueError, match="outside 0 .. 15"):
            call()


def test_text_round_trip_is_exact():
    arrays = meshes.grid(5, 4, jitter=0.3)
    arrays["tags"] = np.arange(20) * 7 - 3
    mesh = qelsubd.Mesh(**arrays)
    again = qelsubd.Mesh.read(mesh.write())
    for name in ("positions", "uvs", "face_vertex_counts", "face_vertex_indices",
                 "face_uv_indices", "tags"):
        np.testing.assert_array_equal(getattr(again, name), getattr(mesh, name))
    faces = np.arange(20)
    np.testing.assert_array_equal(again.evaluate(faces, 0.3, 0.6).position,
                                  mesh.evaluate(faces, 0.3, 0.6).position)


def test_read_keeps_the_build_flags():
    mesh = qelsubd.Mesh.read(qelsubd.Mesh(**meshes.grid(2, 2)).write(), grid_cell_order=True)
    mesh.subdivide(1)
    mesh.cage_face_evaluation = True
    # Grid order: cell 1 of cage face 0 is its lower right quarter.
    assert mesh.face_to_cell(0, 0.75, 0.25)[0] == 1


def logical_text():
    mesh = qelsubd.Mesh(**meshes.mixed())
    mesh.use_logical_ids = True
    return mesh.write(id_maps=True)


BAD_TEXT = {
    "not numbers": "a mesh",
    "empty": "",
    "cut short": "4 1 1\n0 0 0 1 0 0 1 1 0\n",
    "negative count": "3 1 1 0 0 0 1 0 0 1 1 0 0 0 0 -3 0 1 2 0 0 0",
    "face of 2 corners": "3 1 1 0 0 0 1 0 0 1 1 0 0 0 0 2 0 1 0 0",
    "vertex out of range": "3 1 1 0 0 0 1 0 0 1 1 0 0 0 0 3 0 1 3 0 0 0",
    "position beyond float": "3 1 1 0 0 0 1 0 0 1 1 1e39 0 0 0 3 0 1 2 0 0 0",
    "texture index out of range": "3 1 1 0 0 0 1 0 0 1 1 0 0 0 0 3 0 1 2 0 0 1",
    "with id maps": logical_text(),
}


@pytest.mark.parametrize("name", BAD_TEXT)
def test_bad_text_raises_value_error(name):
    with pytest.raises(ValueError):
        qelsubd.Mesh.read(BAD_TEXT[name])
