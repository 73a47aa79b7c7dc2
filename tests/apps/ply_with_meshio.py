"""The tool's tessellation PLY read by meshio, a reader that is not ours.

Counts come from the tool's summary line; positions, normals and texture
coordinates from its OBJ of the same mesh; positions and curvature of a few
samples from its eval at the (face, u, v) the PLY gives. Exits 77 (skipped)
when meshio is not installed.
"""
import os
import re
import subprocess
import sys
import tempfile

try:
    import meshio
    import numpy as np
except ImportError as error:
    print(f"SKIPPED: meshio is not available ({error}); "
          "scripts/setup-debian.sh --tests installs python3-meshio")
    sys.exit(77)

CLI, DATA = sys.argv[1], sys.argv[2]
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def run(args, stdin=None):
    done = subprocess.run([CLI] + args, input=stdin, capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit(f"qelsubd {' '.join(args)} failed: {done.stderr}")
    return done.stdout


def read_obj(path):
    v, vt, vn, f, ft = [], [], [], [], []
    with open(path) as obj:
        for line in obj:
            words = line.split()
            if not words:
                continue
            if words[0] in ("v", "vt", "vn"):
                {"v": v, "vt": vt, "vn": vn}[words[0]].append([np.float32(w) for w in words[1:]])
            elif words[0] == "f":
                f.append([int(corner.split("/")[0]) - 1 for corner in words[1:]])
                ft.append([int(corner.split("/")[1]) - 1 for corner in words[1:]])
    return (np.array(v, np.float32), np.array(vt, np.float32), np.array(vn, np.float32),
            np.array(f), np.array(ft))


def check_mesh(mesh_path, n, folder):
    name = os.path.basename(mesh_path) if mesh_path else "bundled mesh"
    args = [mesh_path] if mesh_path else []
    ply_path, obj_path = os.path.join(folder, "t.ply"), os.path.join(folder, "t.obj")
    summary = run(["tessellate"] + args + ["-n", str(n), "-o", ply_path])
    run(["tessellate"] + args + ["-n", str(n), "-o", obj_path])
    counts = re.search(r"([\d,]+) samples, ([\d,]+) triangles", summary)
    vertices, triangles = (int(c.replace(",", "")) for c in counts.groups())

    mesh = meshio.read(ply_path)
    check(mesh.points.shape == (vertices, 3), f"{name}: points {mesh.points.shape}")
    blocks = [(block.type, len(block.data)) for block in mesh.cells]
    check(blocks == [("triangle", triangles)], f"{name}: cells {blocks}")

    # The OBJ names a seam's position once, with a vt of each side, where
    # the PLY copies the vertex: the same triangles' corners agree.
    v, vt, vn, f, ft = read_obj(obj_path)
    data = mesh.point_data
    corners = mesh.cells[0].data
    check(corners.shape == f.shape, f"{name}: {corners.shape} triangles, the OBJ {f.shape}")
    check(len(v) < vertices, f"{name}: the OBJ repeats seam positions")
    check(np.array_equal(mesh.points[corners], v[f]), f"{name}: positions differ from the OBJ")
    normals = np.column_stack([data["nx"], data["ny"], data["nz"]])
    check(np.array_equal(normals[corners], vn[f]), f"{name}: normals differ from the OBJ")
    check(np.array_equal(np.column_stack([data["s"], data["t"]])[corners], vt[ft]),
          f"{name}: texture coordinates differ from the OBJ")

    # eval at the sample's own face and parameters gives its position and
    # curvature, printed to 9 digits.
    picked = np.linspace(0, vertices - 1, 7).astype(int)
    lines = "".join(f"{int(data['face_index'][i])} {float(data['face_u'][i])!r} "
                    f"{float(data['face_v'][i])!r}\n" for i in picked)
    evaluated = [[float(w) for w in line.split()] for line in run(["eval"] + args, lines).splitlines()]
    check(len(evaluated) == len(picked), f"{name}: eval gave {len(evaluated)} lines")
    for i, values in zip(picked, evaluated):
        check(np.allclose(mesh.points[i], values[0:3], atol=1e-5),
              f"{name}: vertex {i} at {mesh.points[i]}, eval says {values[0:3]}")
        curvature = [data["curvature_u"][i], data["curvature_v"][i]]
        check(np.allclose(curvature, values[11:13], rtol=1e-5, atol=1e-5, equal_nan=True),
              f"{name}: vertex {i} curvature {curvature}, eval says {values[11:13]}")


with tempfile.TemporaryDirectory() as folder:
    check_mesh(os.path.join(DATA, "fixture.obj"), 3, folder)
    check_mesh("", 2, folder)

for failure in failures:
    print("FAILED:", failure)
sys.exit(1 if failures else 0)
