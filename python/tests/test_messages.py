"""The library's messages reach the logger "qelsubd": from batches that ran
on worker threads, on the thread that called, bounded in number, and
without deadlock when a handler calls the module or other threads wait for
the mesh."""

import logging
import threading

import numpy as np
import pytest

import meshes
import qelsubd


@pytest.fixture
def log(caplog):
    caplog.set_level(logging.WARNING, logger="qelsubd")
    return caplog


def library_lines(log):
    return [r.getMessage() for r in log.records if r.name == "qelsubd"]


def test_each_failure_is_logged_with_its_reason(log):
    mesh = qelsubd.Mesh(**meshes.mixed(), use_logical_ids=False)
    mesh.evaluate([99, 5], [0.5, 0.25], [0.5, 0.5], uv=False)
    # A batch evaluates a face's points together: the order is not the caller's.
    assert sorted(library_lines(log)) == [
        "Subd::eval() called with faceId 99 >= upper bound of 16",
        "Subd::eval(5, 0.250000, 0.500000) called on a non-quad with 3 verts (with "
        "use_logical_ids=True, the default, such faces evaluate as logical faces; or subdivide "
        "the mesh first)",
    ]
    assert all(r.levelno == logging.WARNING for r in log.records)


def test_gathering_messages_are_logged_too(log):
    mesh = qelsubd.Mesh(**meshes.fan(1025, closed=False))
    mesh.prepare()
    assert "valence 1025 exceeds max boundary valence of 1024" in library_lines(log)


def test_a_large_failing_batch_logs_on_the_calling_thread_and_is_bounded(log):
    mesh = qelsubd.Mesh(**meshes.grid(4, 4))
    n = 5000  # several worker tasks
    result = mesh.evaluate(np.arange(16, 16 + n), np.full(n, 0.5), np.full(n, 0.5))
    assert not result.ok.any()
    lines = library_lines(log)
    assert len(lines) == 1001
    assert lines[-1] == "4000 more messages of the library were dropped"
    held = {int(line.split()[4]) for line in lines[:-1]}  # the face id of each line
    assert len(held) == 1000 and held <= set(range(16, 16 + n))
    assert {r.thread for r in log.records} == {threading.get_ident()}
    mesh.evaluate([0], [0.5], [0.5])
    assert len(library_lines(log)) == 1001  # nothing left over for the next call


def test_a_handler_may_call_the_module():
    mesh = qelsubd.Mesh(**meshes.grid(3, 3))
    seen = []

    class Evaluating(logging.Handler):
        def emit(self, record):
            seen.append((record.getMessage(), mesh.num_faces,
                         bool(mesh.evaluate([0], [0.5], [0.5]).ok[0])))

    logger = logging.getLogger("qelsubd")
    handler = Evaluating()
    logger.addHandler(handler)
    try:
        worker = threading.Thread(target=mesh.evaluate, args=(np.arange(9, 2009), 0.5, 0.5))
        worker.start()
        worker.join(timeout=60)
        assert not worker.is_alive(), "deadlock"
    finally:
        logger.removeHandler(handler)
    assert len(seen) == 1001 and seen[0][1:] == (9, True)


def test_failing_batches_beside_threads_that_wait_for_the_mesh():
    mesh = qelsubd.Mesh(**meshes.grid(3, 3))
    positions = mesh.positions
    finished = []

    def batches():
        for _ in range(10):
            mesh.evaluate(np.arange(9, 20009), 0.5, 0.5)
        finished.append("batches")

    def changes():
        for _ in range(200):
            mesh.set_vertex_positions(positions)
            assert mesh.num_faces == 9
        finished.append("changes")

    threads = [threading.Thread(target=t) for t in (batches, batches, changes, changes)]
    logging.getLogger("qelsubd").disabled = True
    try:
        for t in threads:
            t.start()
        for t in threads:
            t.join(timeout=60)
    finally:
        logging.getLogger("qelsubd").disabled = False
    assert sorted(finished) == ["batches"] * 2 + ["changes"] * 2, "a thread is stuck"
