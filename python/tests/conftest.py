"""Shared fixtures: the C++ reference helper and the paths the build
passes in."""

import os
import subprocess
import sys

import numpy as np
import pytest

sys.path.insert(0, os.path.dirname(__file__))

import casefile  # noqa: E402


def build_setting(name):
    value = os.environ.get(name)
    if not value:
        pytest.fail(f"{name} is not set: run the tests through ctest")
    return value


@pytest.fixture
def reference(tmp_path):
    """Evaluates points with the single C++ calls: (N, 16) doubles, as
    ReferenceEval.cpp writes them."""
    helper = build_setting("QELSUBD_REFERENCE_EVAL")

    def run(arrays, faces, u, v, **options):
        case = tmp_path / "case.bin"
        out = tmp_path / "reference.bin"
        casefile.write(case, arrays, faces, u, v, **options)
        subprocess.run([helper, str(case), str(out)], check=True)
        return np.fromfile(out, dtype="<f8").reshape(-1, 16)

    return run
