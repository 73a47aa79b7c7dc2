"""The id mappings: cage faces and cells of a grid-ordered sheet, logical
faces of a mesh with triangles and a hexagon, and that evaluation through
each numbering reaches the same surface point."""

import numpy as np
import pytest

import meshes
import qelsubd


@pytest.fixture
def cage():
    mesh = qelsubd.Mesh(**meshes.grid(2, 2), grid_cell_order=True)
    mesh.subdivide(2)
    mesh.cage_face_evaluation = True
    return mesh


def test_cage_faces_and_cells(cage):
    assert (cage.num_faces, cage.num_evaluation_faces) == (64, 4)
    np.testing.assert_array_equal(cage.cells_of_face(1), np.arange(16, 32))
    assert [cage.face_of_cell(c) for c in (0, 15, 16, 63)] == [0, 0, 1, 3]
    # Grid order: row-major 4 x 4 cells, u along the columns.
    assert cage.face_to_cell(1, 0.3, 0.7) == pytest.approx((16 + 2 * 4 + 1, 0.2, 0.8))
    assert cage.face_to_cell(1, 1.0, 1.0)[0] == 31  # the far edge is the last cell's
    rng = np.random.default_rng(3)
    for face, u, v in zip(rng.integers(0, 4, 50), rng.uniform(0, 1, 50), rng.uniform(0, 1, 50)):
        cell, cu, cv = cage.face_to_cell(face, u, v)
        assert cage.cell_to_face(2, cell, cu, cv) == pytest.approx((face, u, v))


def test_cage_ids_evaluate_as_their_cells(cage):
    rng = np.random.default_rng(4)
    faces, u, v = rng.integers(0, 4, 200), rng.uniform(0, 1, 200), rng.uniform(0, 1, 200)
    through_cage = cage.evaluate(faces, u, v)
    cells = np.array([cage.face_to_cell(f, a, b) for f, a, b in zip(faces, u, v)])
    cage.cage_face_evaluation = False
    through_cells = cage.evaluate(cells[:, 0].astype(int), cells[:, 1], cells[:, 2])
    assert through_cage.ok.all()
    np.testing.assert_array_equal(through_cage.position, through_cells.position)


def test_logical_faces_of_mixed_faces():
    arrays = meshes.mixed()
    counts = [len(f) for f in arrays["faces"]]
    mesh = qelsubd.Mesh(**arrays)
    mesh.use_logical_ids = True
    pieces = [1 if n == 4 else n for n in counts]
    assert mesh.num_evaluation_faces == sum(pieces)
    first = np.cumsum([0] + pieces[:-1])
    for base, (start, n) in enumerate(zip(first, pieces)):
        np.testing.assert_array_equal(mesh.logical_faces(base), np.arange(start, start + n))
        assert all(mesh.base_face_of_logical_face(f) == base for f in range(start, start + n))
    assert mesh.level == 1  # the first logical query refined the mesh
    firsts, sizes = mesh.cell_ranges(2, np.arange(sum(pieces)))
    np.testing.assert_array_equal(sizes, [16 if p == 1 else 4 for p in pieces for _ in range(p)])
    np.testing.assert_array_equal(firsts, np.cumsum(np.r_[0, sizes[:-1]]))
    # Level-1 cells of base face 5 (a triangle) follow the corners before it.
    np.testing.assert_array_equal(mesh.sub_faces(1, 5), [20, 21, 22])
    assert mesh.cell_base_face(1, 22) == 5
    assert mesh.cell_to_logical_face(1, 22, 0.5, 0.5) == (7, 0.5, 0.5)
    # Quarter 1 of a base quad lies at its lower right.
    assert mesh.cell_to_logical_face(1, 1, 0.5, 0.5) == (0, 0.75, 0.25)
    np.testing.assert_array_equal(mesh.face_vertices(0), arrays["faces"][0])
    assert mesh.base_face_of_logical_face(sum(pieces)) is None


def test_logical_ids_evaluate_as_their_level_one_quads():
    arrays = meshes.mixed()
    logical = qelsubd.Mesh(**arrays)
    logical.use_logical_ids = True
    refined = qelsubd.Mesh(**arrays, use_logical_ids=False)
    refined.subdivide(1)
    u, v = np.full(3, 0.3), np.full(3, 0.6)
    # Logical faces 5, 6, 7 are the triangle's pieces: level-1 quads 20, 21, 22.
    np.testing.assert_array_equal(logical.evaluate([5, 6, 7], u, v).position,
                                  refined.evaluate([20, 21, 22], u, v).position)


@pytest.mark.parametrize("call", [
    lambda m: m.face_to_cell(4, 0.5, 0.5),
    lambda m: m.face_to_cell(0, np.nan, 0.5),
    lambda m: m.cells_of_face(-1),
    lambda m: m.face_of_cell(64),
    lambda m: m.cell_base_face(16, 0),
    lambda m: m.cell_to_face(2, -1, 0.5, 0.5),
    lambda m: m.cell_to_logical_face(-1, 0, 0.5, 0.5),
    lambda m: m.sub_faces(1, -1),
    lambda m: m.cell_ranges(1, [-1]),
    lambda m: m.logical_faces(-2),
    lambda m: m.face_vertices(64),
])
def test_ids_outside_their_numbering_raise(cage, call):
    with pytest.raises(ValueError):
        call(cage)
