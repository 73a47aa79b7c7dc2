"""load() reads files as the qelsubd tool does: the same mesh, creases,
corners and holes, its warnings logged and its refusals raised with the
tool's message. Also the defaults a loaded or built mesh starts with."""

import logging
import os
import subprocess

import numpy as np
import pytest

import meshes
import qelsubd
from conftest import build_setting

TAGGED_OBJ = (
    "v 0 0 0\nv 1 0 0\nv 2 0 0\nv 0 1 0\nv 1 1 1\nv 2 1 0\nv 1 2 0\n"
    "f 1 2 5 4\nf 2 3 6 5\nf 4 5 7\n"
    "t crease 2/1/0 1 4 2.5\nt corner 1/1/0 0 3\nt hole 1/0/0 2\nt sometag 0/0/0\n"
)


def tool(*args):
    return subprocess.run([build_setting("QELSUBD_CLI"), *args], capture_output=True, text=True)


@pytest.fixture
def tagged(tmp_path):
    obj = tmp_path / "tagged.obj"
    obj.write_text(TAGGED_OBJ)
    ply = tmp_path / "tagged.ply"
    assert tool("refine", str(obj), "-l", "0", "-o", str(ply)).returncode == 0
    return obj, ply


def test_obj_and_ply_load_as_the_tool_reads_them(tagged):
    fixture = os.path.join(build_setting("QELSUBD_CLI_DATA_DIR"), "fixture.obj")
    for path in (*tagged, fixture):
        as_read = tool("refine", str(path), "-l", "0", "-o", "-", "--output-format", "text")
        assert qelsubd.load(path).write() == as_read.stdout, path


def test_tags_options_and_warnings(tagged, caplog):
    with caplog.at_level(logging.WARNING, logger="qelsubd"):
        mesh = qelsubd.load(str(tagged[0]), hard_boundary=True, linear=True)
    pairs, sharpness = mesh.sharp_edges
    np.testing.assert_array_equal(pairs, [[1, 4]])
    np.testing.assert_array_equal(sharpness, [2.5])
    np.testing.assert_array_equal(mesh.sharp_vertices[0], [0])
    np.testing.assert_array_equal(mesh.hole_faces, [2])
    assert (mesh.hard_boundary, mesh.linear, mesh.use_logical_ids) == (True, True, True)
    warnings = [r.getMessage() for r in caplog.records if r.name == "qelsubd"]
    assert len(warnings) == 1 and "tag 'sometag' is not taken" in warnings[0]
    assert "qelsubd: warning: " + warnings[0] in tool("info", str(tagged[0])).stderr
    # The PLY carries no tags; the format can be named whatever the file's name.
    named = tagged[1].with_suffix(".mesh")
    tagged[1].rename(named)
    assert qelsubd.load(named, format="ply").num_sharp_edges == 0


@pytest.mark.parametrize("name, text, error", [
    ("bad.obj", "v 0 0 0\nv 1 0 0\nf 1 2 3\n", ValueError),
    ("badtag.obj", "v 0 0 0\nv 1 0 0\nv 1 1 0\nf 1 2 3\nt hole 1/0/0 4\n", ValueError),
    ("short.ply", "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nend_header\n",
     ValueError),
    ("missing.obj", None, OSError),
    ("mesh.txt", "v 0 0 0\n", ValueError),
])
def test_refusals_carry_the_tools_message(tmp_path, name, text, error):
    path = tmp_path / name
    if text is not None:
        path.write_text(text)
    with pytest.raises(error) as raised:
        qelsubd.load(path)
    if name != "mesh.txt":  # the tool names its own option for the format
        assert tool("info", str(path)).stderr == f"qelsubd: {raised.value}\n"


def test_logical_ids_are_on_so_triangles_evaluate():
    arrays = meshes.mixed()
    mesh = qelsubd.Mesh(**arrays)
    rng = np.random.default_rng(3)
    n = 200
    faces = rng.integers(0, mesh.num_evaluation_faces, n)
    assert mesh.evaluate(faces, rng.uniform(0, 1, n), rng.uniform(0, 1, n)).ok.all()
    off = qelsubd.Mesh(**arrays, use_logical_ids=False)
    assert not off.use_logical_ids
    # The text write() gives is one read() takes, logical ids or not: here
    # the level-1 mesh that the logical ids refined to.
    assert qelsubd.Mesh.read(mesh.write()).num_faces == mesh.num_faces > off.num_faces


def test_base_and_current_positions_after_the_automatic_refinement():
    arrays = meshes.mixed()
    mesh = qelsubd.Mesh(**arrays)
    given = np.asarray(arrays["positions"], np.float32)
    np.testing.assert_array_equal(mesh.base_positions, given)
    mesh.evaluate([0], [0.5], [0.5])  # refines to level 1
    assert mesh.level == 1 and len(mesh.current_positions) > len(given)
    np.testing.assert_array_equal(mesh.positions, mesh.current_positions)
    np.testing.assert_array_equal(mesh.base_positions, given)
    raised = mesh.base_positions + np.float32(1)
    mesh.set_vertex_positions(raised[3:5], first=3)
    np.testing.assert_array_equal(mesh.base_positions[3:5], raised[3:5])
    np.testing.assert_array_equal(mesh.base_positions[:3], given[:3])


@pytest.mark.parametrize("u, v", [(1.5, 0.5), ([0.5, -0.25], 0.5), (0.5, [0.2, 1.0001])])
def test_parameters_outside_the_face_are_refused(u, v):
    mesh = qelsubd.Mesh(**meshes.grid(2, 2))
    with pytest.raises(ValueError, match=r"must lie in \[0, 1\]"):
        mesh.evaluate([0, 1], u, v)
    assert mesh.evaluate([0, 1], [0.0, 1.0], [1.0, 0.0]).ok.all()
