"""The example script runs and writes the points it says it writes."""

import os
import subprocess
import sys

import numpy as np

from conftest import build_setting


def test_limit_points_example(tmp_path):
    script = os.path.join(build_setting("QELSUBD_EXAMPLES_DIR"), "limit_points.py")
    out = tmp_path / "points.obj"
    run = subprocess.run([sys.executable, script, str(out), "5"], capture_output=True, text=True,
                         check=True)
    assert run.stdout.strip() == f"{out}: 350 points"
    lines = out.read_text().splitlines()
    points = np.array([line.split()[1:] for line in lines if line.startswith("v ")], float)
    normals = np.array([line.split()[1:] for line in lines if line.startswith("vn ")], float)
    assert points.shape == normals.shape == (350, 3)  # 14 faces, 5 x 5 points each
    # Inside the cage's box, and normals of unit length pointing away from it.
    assert (points > 0).all() and (points < [2, 1, 2]).all()
    np.testing.assert_allclose(np.linalg.norm(normals, axis=1), 1, atol=1e-5)
    assert (np.einsum("ij,ij->i", normals, points - points.mean(axis=0)) > 0).mean() > 0.9
