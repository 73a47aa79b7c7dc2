"""cmake --install into a scratch prefix gives a package that a fresh
interpreter imports with only that prefix on its path, loading the
installed library, with the type stubs beside the module."""

import os
import subprocess

from conftest import build_setting

CHECK = """
import os, sys, numpy as np, qelsubd
prefix = sys.argv[1]
mesh = qelsubd.Mesh(np.array([[0, 0, 0], [1, 0, 0], [1, 1, 0], [0, 1, 0]], float), [[0, 1, 2, 3]])
print(mesh.evaluate([0], [0.5], [0.5]).ok[0])
print(qelsubd.__file__.startswith(prefix), qelsubd._qelsubd.__file__.startswith(prefix))
libraries = {line.split()[-1] for line in open("/proc/self/maps") if "libqelsubd" in line}
print(len(libraries) == 1 and all(path.startswith(prefix) for path in libraries))
"""


def test_installed_package_imports_in_a_fresh_interpreter(tmp_path):
    prefix = tmp_path / "prefix"
    subprocess.run([build_setting("QELSUBD_CMAKE"), "--install", build_setting("QELSUBD_BUILD_DIR"),
                    "--prefix", str(prefix)], check=True, capture_output=True)
    package = prefix / build_setting("QELSUBD_PYTHON_INSTALL_DIR") / "qelsubd"
    assert {"__init__.py", "__init__.pyi", "py.typed"} <= set(os.listdir(package))
    assert any(name.startswith("_qelsubd.") and name.endswith(".so")
               for name in os.listdir(package))

    environment = {"PATH": "/usr/bin:/bin", "PYTHONPATH": str(package.parent),
                   "PYTHONDONTWRITEBYTECODE": "1"}
    run = subprocess.run(["/usr/bin/python3", "-s", "-c", CHECK, str(prefix)], cwd=tmp_path,
                         env=environment, capture_output=True, text=True)
    assert run.returncode == 0, run.stderr
    assert run.stdout.split() == ["True"] * 4
