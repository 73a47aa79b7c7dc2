"""Python threads sharing a mesh: batches from many threads at once give
the serial results, a change of positions or sharpness is never seen
half-way through a batch, and a batch lets other Python threads run."""

import logging
import threading
import time

import numpy as np

import meshes
import qelsubd

THREADS = 8


def run_together(work, count=THREADS):
    """Runs work(i) on `count` threads started together; re-raises the first
    error and fails on a thread that never ends."""
    start = threading.Barrier(count)
    errors = []

    def body(i):
        try:
            start.wait()
            work(i)
        except BaseException as e:  # reported on the main thread
            errors.append(e)

    threads = [threading.Thread(target=body, args=(i,)) for i in range(count)]
    for t in threads:
        t.start()
    for t in threads:
        t.join(timeout=120)
    assert not any(t.is_alive() for t in threads), "a thread is stuck"
    if errors:
        raise errors[0]


def test_many_threads_at_once_equal_one_thread():
    arrays = meshes.grid(30, 30, jitter=0.2)
    rng = np.random.default_rng(11)
    n = 40000
    faces, u, v = rng.integers(0, 900, n), rng.uniform(0, 1, n), rng.uniform(0, 1, n)
    # A cold mesh, so that the threads also race to gather its records.
    expected = qelsubd.Mesh(**arrays).evaluate(faces, u, v, curvature=True)
    mesh = qelsubd.Mesh(**arrays)
    results = [None] * THREADS

    def work(i):
        part = slice(i * 1000, None)  # overlapping slices, different lengths
        results[i] = (part, mesh.evaluate(faces[part], u[part], v[part], curvature=True))

    run_together(work)
    for part, result in results:
        for output in ("ok", "position", "du", "dv", "uv", "curvature"):
            np.testing.assert_array_equal(getattr(result, output),
                                          getattr(expected, output)[part])


def test_position_changes_fall_between_batches():
    arrays = meshes.grid(20, 20)
    low = arrays["positions"]
    high = low + [0, 0, 1]
    rng = np.random.default_rng(12)
    n = 20000  # many worker tasks per batch
    faces, u, v = rng.integers(0, 400, n), rng.uniform(0, 1, n), rng.uniform(0, 1, n)
    surfaces = [qelsubd.Mesh(**{**arrays, "positions": p}).evaluate(faces, u, v).position
                for p in (low, high)]
    mesh = qelsubd.Mesh(**arrays)
    seen = []

    def work(i):
        for round in range(15):
            if i == 0:
                mesh.set_vertex_positions(high if round % 2 == 0 else low)
            else:
                seen.append(mesh.evaluate(faces, u, v).position)

    run_together(work, count=4)
    assert len(seen) == 45
    for position in seen:
        assert any(np.array_equal(position, s) for s in surfaces), "a batch saw two meshes"


def test_a_batch_leaves_the_gil_to_other_threads():
    mesh = qelsubd.Mesh(**meshes.grid(100, 100))
    rng = np.random.default_rng(13)
    n = 4_000_000
    faces, u, v = rng.integers(0, 10000, n).astype(np.int32), rng.uniform(0, 1, n), \
        rng.uniform(0, 1, n)
    mesh.prepare()
    took = []

    def batch():
        start = time.perf_counter()
        mesh.evaluate(faces, u, v, derivatives=False, uv=False)
        took.append(time.perf_counter() - start)

    worker = threading.Thread(target=batch)
    ticks = [time.perf_counter()]
    worker.start()
    while worker.is_alive():
        ticks.append(time.perf_counter())
    worker.join()
    # Held through the batch, the GIL would stop this thread for all of it.
    assert max(np.diff(ticks)) < 0.5 * took[0]


def test_sharpness_changes_fall_between_batches_and_keep_their_refusals():
    arrays = meshes.grid(20, 20)
    line = [[r * 21 + 10, (r + 1) * 21 + 10] for r in range(20)]
    rng = np.random.default_rng(14)
    n = 20000
    faces, u, v = rng.integers(0, 400, n), rng.uniform(0, 1, n), rng.uniform(0, 1, n)
    faces[::1000] = 400  # failing points: their messages flow meanwhile

    def surface(sharpness):
        mesh = qelsubd.Mesh(**arrays)
        mesh.set_edge_sharpness(line, sharpness)
        return mesh.evaluate(faces, u, v).position

    surfaces = [surface(0), surface(10)]
    assert not np.array_equal(*surfaces, equal_nan=True)
    mesh = qelsubd.Mesh(**arrays)
    seen, refusals = [], []

    def work(i):
        for round in range(15):
            if i == 0:
                mesh.set_edge_sharpness(line, 10 if round % 2 == 0 else 0)
                try:
                    mesh.set_edge_sharpness([[0, 1]], -1)
                except ValueError as e:
                    refusals.append(str(e))
            else:
                seen.append(mesh.evaluate(faces, u, v).position)

    logging.getLogger("qelsubd").disabled = True
    try:
        run_together(work, count=4)
    finally:
        logging.getLogger("qelsubd").disabled = False
    assert len(seen) == 45
    for position in seen:
        assert any(np.array_equal(position, s, equal_nan=True) for s in surfaces), \
            "a batch saw two meshes"
    assert refusals == ["Subd::setEdgeSharpness() refused: sharpness -1 of edge (0, 1) is "
                        "negative or not finite"] * 15
