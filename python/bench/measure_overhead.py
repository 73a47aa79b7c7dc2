#!/usr/bin/env python3
"""Points per second of Mesh.evaluate against the C++ batch call
evaluateMany on the same mesh and points: 1 M random points on a jittered
316 x 316 quad sheet (99,856 faces), default outputs (position, both
derivatives, texture coordinates), records prepared first, best and
median of several runs each, alternating between the two. The C++ call
runs into buffers it reuses (the overhead figure is against these) and
into buffers allocated for each call, as Mesh.evaluate must.

Usage: PYTHONPATH=build/python /usr/bin/python3 python/bench/measure_overhead.py \\
           build/python/qelsubd_batch_timing [REPEATS]
"""

import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests"))

import casefile  # noqa: E402
import meshes  # noqa: E402
import qelsubd  # noqa: E402

POINTS = 1_000_000
SIDE = 316
ROUNDS = 3


def python_seconds(mesh, faces, u, v, repeats):
    mesh.evaluate(faces, u, v)  # warm-up, as the C++ side has
    seconds = []
    for _ in range(repeats):
        start = time.perf_counter()
        result = mesh.evaluate(faces, u, v)
        seconds.append(time.perf_counter() - start)
    assert result.succeeded == len(faces)
    return seconds


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    timing = sys.argv[1]
    repeats = int(sys.argv[2]) if len(sys.argv) == 3 else 10
    arrays = meshes.grid(SIDE, SIDE, jitter=0.2)
    rng = np.random.default_rng(2024)
    faces = rng.integers(0, SIDE * SIDE, POINTS)
    u, v = rng.uniform(0, 1, POINTS), rng.uniform(0, 1, POINTS)
    faces32 = faces.astype(np.int32)

    mesh = qelsubd.Mesh(**arrays)
    mesh.prepare()
    times = {"C++, reused buffers": [], "C++, fresh buffers": [], "evaluate, int32 faces": [],
             "evaluate, int64 faces": []}
    with tempfile.TemporaryDirectory() as scratch:
        case = os.path.join(scratch, "case.bin")
        casefile.write(case, arrays, faces, u, v)
        for _ in range(ROUNDS):
            run = subprocess.run([timing, case, str(repeats)], check=True, capture_output=True,
                                 text=True)
            report = json.loads(run.stdout)
            assert report["succeeded"] == POINTS
            times["C++, reused buffers"] += report["reused"]
            times["C++, fresh buffers"] += report["fresh"]
            times["evaluate, int32 faces"] += python_seconds(mesh, faces32, u, v, repeats)
            times["evaluate, int64 faces"] += python_seconds(mesh, faces, u, v, repeats)

    print(f"nproc {os.cpu_count()}, {mesh.num_faces} faces, {POINTS} points, "
          f"{ROUNDS} x {repeats} runs each")
    base = statistics.median(times["C++, reused buffers"])
    for name, seconds in times.items():
        best, median = min(seconds), statistics.median(seconds)
        print(f"{name:24s} best {POINTS / best / 1e6:7.2f} M points/s, median "
              f"{POINTS / median / 1e6:7.2f} M points/s, median overhead "
              f"{100 * (median / base - 1):+6.1f} %")


if __name__ == "__main__":
    main()
