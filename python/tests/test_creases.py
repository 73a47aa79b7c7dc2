"""Sharpness of edges and vertices, holes and the repairs of non-manifold
meshes: the library's refusals as ValueErrors, the lists round trip, and
what each does to the evaluated surface."""

import logging

import numpy as np
import pytest

import meshes
import qelsubd

# The vertical line x = 2 across the 4 x 4 sheet, boundary to boundary.
LINE = [[2, 7], [7, 12], [12, 17], [17, 22]]


@pytest.fixture
def sheet():
    return qelsubd.Mesh(**meshes.grid(4, 4))


REFUSED = [
    ("edge_sharpness", ([[0, 1]], -1), r"^Subd::setEdgeSharpness\(\) refused: sharpness -1 of "
     r"edge \(0, 1\) is negative or not finite$"),
    ("edge_sharpness", ([[0, 1]], np.nan), "sharpness nan of edge"),
    ("edge_sharpness", ([[0, 1]], 1e300), "sharpness inf of edge"),
    ("edge_sharpness", ([[0, 1], [0, 6]], 1), r"refused: \(0, 6\) is not an edge of the mesh$"),
    ("edge_sharpness", ([[0, 1], [25, 1]], 1), "refused: 25 is not a vertex of the mesh$"),
    ("edge_sharpness", ([[-1, 0]], 1), "refused: -1 is not a vertex"),
    ("edge_sharpness", ([0, 1], 1), r"edges must have shape \(K, 2\), got \(2,\)"),
    ("edge_sharpness", ([[0.0, 1.0]], 1), "edges must hold integers"),
    ("edge_sharpness", ([[0, 2**40]], 1), "edges: index 1099511627776 is out of range"),
    ("edge_sharpness", ([[0, 1]], [1, 2]), r"one per edge, got \(2,\)"),
    ("edge_sharpness", ([[0, 1]], ["a"]), "sharpness must hold real numbers"),
    ("vertex_sharpness", ([3, 25], 1), r"^Subd::setVertexSharpness\(\) refused: 25 is not a "
     "vertex of the mesh$"),
    ("vertex_sharpness", ([3], -0.5), "sharpness -0.5 of vertex 3 is negative"),
    ("vertex_sharpness", ([[3]], 1), "vertices must be 1-D"),
    ("face_holes", ([2, 16],), r"^Subd::setFaceHoles\(\) refused: 16 is not a face of the mesh$"),
    ("face_holes", ([-1],), "-1 is not a face"),
    ("face_holes", ([1.5],), "faces must hold integers"),
]


@pytest.mark.parametrize("setter, arguments, message", REFUSED)
def test_refused_input_raises_and_changes_nothing(sheet, caplog, setter, arguments, message):
    caplog.set_level(logging.WARNING, logger="qelsubd")
    sheet.set_edge_sharpness([[5, 6]], 3)
    with pytest.raises(ValueError, match=message):
        getattr(sheet, "set_" + setter)(*arguments)
    assert (sheet.num_sharp_edges, sheet.num_sharp_vertices, sheet.num_hole_faces) == (1, 0, 0)
    assert sheet.edge_sharpness(5, 6) == 3
    # The refusal is the exception's, not left for the logger to report later.
    assert sheet.evaluate([0], 0.5, 0.5).ok[0]
    assert not caplog.records


def test_getters_check_their_ids(sheet):
    for call, message in ((lambda: sheet.edge_sharpness(0, 25), "vertex 25 is outside 0 .. 24"),
                          (lambda: sheet.vertex_sharpness(-1), "vertex -1 is outside"),
                          (lambda: sheet.is_face_hole(16), "face 16 is outside 0 .. 15"),
                          (lambda: sheet.is_face_evaluable(-1), "face -1 is outside")):
        with pytest.raises(ValueError, match=message):
            call()


def test_lists_round_trip_through_setters_and_text(sheet):
    sheet.set_edge_sharpness(np.array([[7, 2], [12, 7], [2, 7]], dtype=np.int64),
                             np.array([1, 2.5, 4]))  # the later (2, 7) wins
    sheet.set_edge_sharpness([[17, 12]], 10)
    sheet.set_vertex_sharpness(np.array([24, 0], dtype=np.uint8), [0.25, 3])
    sheet.set_face_holes([9, 3, 9])
    edges, sharpness = sheet.sharp_edges
    np.testing.assert_array_equal(edges, [[2, 7], [7, 12], [12, 17]])
    np.testing.assert_array_equal(sharpness, np.float32([4, 2.5, 10]))
    assert edges.dtype == np.int32 and sharpness.dtype == np.float32
    assert (sheet.edge_sharpness(7, 2), sheet.edge_sharpness(0, 6)) == (4, 0)
    vertices, vertex_sharpness = sheet.sharp_vertices
    np.testing.assert_array_equal(vertices, [0, 24])
    np.testing.assert_array_equal(vertex_sharpness, np.float32([3, 0.25]))
    np.testing.assert_array_equal(sheet.hole_faces, [3, 9])
    assert (sheet.num_sharp_edges, sheet.num_sharp_vertices, sheet.num_hole_faces) == (3, 2, 2)
    assert sheet.is_face_hole(9) and not sheet.is_face_hole(8)

    def lists(mesh):
        return [*mesh.sharp_edges, *mesh.sharp_vertices, mesh.hole_faces]

    copy = qelsubd.Mesh(**meshes.grid(4, 4))
    copy.set_edge_sharpness(*sheet.sharp_edges)
    copy.set_vertex_sharpness(*sheet.sharp_vertices)
    copy.set_face_holes(sheet.hole_faces)
    for mesh in (copy, qelsubd.Mesh.read(sheet.write())):
        for got, expected in zip(lists(mesh), lists(sheet)):
            np.testing.assert_array_equal(got, expected)

    # Sharpness 0 is none; a face made whole again is no hole; empty calls change nothing.
    sheet.set_edge_sharpness([[2, 7], [12, 7]], 0)
    sheet.set_vertex_sharpness([0], [0])
    sheet.set_face_holes([3], hole=False)
    sheet.set_edge_sharpness([], [])
    sheet.set_face_holes([])
    np.testing.assert_array_equal(sheet.sharp_edges[0], [[12, 17]])
    np.testing.assert_array_equal(sheet.sharp_vertices[0], [24])
    np.testing.assert_array_equal(sheet.hole_faces, [9])


def corner_height(sharpness):
    """Limit z at vertex 12 on the line, from the evaluation and from the
    limit positions."""
    mesh = qelsubd.Mesh(**meshes.grid(4, 4))
    if sharpness is not None:
        mesh.set_edge_sharpness(LINE, sharpness)
    assert all(mesh.is_face_evaluable(f) for f in range(16))
    result = mesh.evaluate(np.arange(16), 0.3, 0.6)
    assert result.ok.all()
    at_corner = mesh.evaluate([5], 1.0, 1.0).position[0]  # face 5's corner 2 is vertex 12
    np.testing.assert_allclose(at_corner, mesh.limit_positions()[12], atol=1e-6)
    return at_corner[2], result.position


def test_sharpness_moves_the_surface_towards_the_crease_curve():
    smooth, smooth_points = corner_height(None)
    zero, zero_points = corner_height(0)
    np.testing.assert_array_equal(zero_points, smooth_points)
    assert zero == smooth
    semi = [corner_height(s)[0] for s in (0.5, 2, 2.5)]
    sharp = corner_height(10)[0]
    # An infinitely sharp line is a cubic B-spline curve through its vertices.
    p = meshes.grid(4, 4)["positions"]
    assert sharp == pytest.approx((p[7, 2] + 4 * p[12, 2] + p[17, 2]) / 6, abs=1e-6)
    assert smooth < semi[0] < semi[1] < semi[2] < sharp


def test_holes_and_unevaluated_faces_fail_as_is_face_evaluable_says(sheet, caplog):
    caplog.set_level(logging.WARNING, logger="qelsubd")
    faces = np.arange(16)
    before = sheet.evaluate(faces, 0.5, 0.5).position
    sheet.set_face_holes([5])
    assert not sheet.is_face_evaluable(5)
    holed = sheet.evaluate(faces, 0.5, 0.5)
    np.testing.assert_array_equal(holed.ok, faces != 5)
    assert np.isnan(holed.position[5]).all()
    # The hole keeps its place in the rules: its neighbours' surface stays.
    np.testing.assert_array_equal(holed.position[faces != 5], before[faces != 5])
    assert [r.getMessage() for r in caplog.records] == ["Subd::eval() called on hole face 5"]
    sheet.set_face_holes([5], hole=False)
    np.testing.assert_array_equal(sheet.evaluate(faces, 0.5, 0.5).position, before)

    # A single infinitely sharp edge inside: whatever the library takes,
    # is_face_evaluable names it.
    sheet.set_edge_sharpness([[6, 7]], 10)
    result = sheet.evaluate(faces, 0.5, 0.5)
    np.testing.assert_array_equal(result.ok, [sheet.is_face_evaluable(f) for f in faces])


def repeated_corner():
    arrays = meshes.grid(2, 1)
    arrays["faces"] = arrays["uv_faces"] = np.array([[0, 1, 4, 3], [1, 1, 5, 4]])
    return arrays


REPAIRED = [
    # mesh, cut edges, split vertices, repeated-corner faces, vertex copies
    ("grid", meshes.grid(2, 2), [], [], [], 0),
    ("bowtie", meshes.bowtie(), [], [0], [], 1),
    ("fin", meshes.fin(), [[0, 1]], [0, 1], [], 4),
    ("repeated corner", repeated_corner(), [], [1], [1], 1),
]


@pytest.mark.parametrize("name, arrays, cut, split, repeated, copies", REPAIRED,
                         ids=[row[0] for row in REPAIRED])
def test_repairs_list_what_the_build_cut_and_split(name, arrays, cut, split, repeated, copies):
    mesh = qelsubd.Mesh(**arrays)
    r = mesh.repairs
    np.testing.assert_array_equal(r.cut_edges.reshape(-1, 2), np.reshape(cut, (-1, 2)))
    assert r.cut_edges.shape[1] == 2 and r.cut_edges.dtype == np.int32
    np.testing.assert_array_equal(r.split_vertices, split)
    np.testing.assert_array_equal(r.repeated_corner_faces, repeated)
    assert r.vertex_copies == copies
    corners = mesh.face_vertex_indices  # the caller's, whatever was split
    if copies:
        assert len(r.corner_vertices) == len(corners)
        copied = r.corner_vertices != corners
        # Copies are numbered after the caller's vertices and stand in for split ones.
        assert (r.corner_vertices[copied] >= mesh.num_vertices).all()
        assert set(corners[copied]) <= set(split)
        assert len(set(r.corner_vertices[copied])) == copies
    else:
        assert len(r.corner_vertices) == 0 and len(r.split_uvs) == 0 and r.uv_copies == 0
    faces = np.arange(mesh.num_faces)
    assert mesh.evaluate(faces, 0.5, 0.5, uv=False).ok.all()
    assert all(mesh.is_face_evaluable(f) for f in faces)
    assert f"{len(split)} split vertices" in repr(r)
