#!/usr/bin/env python3
"""Peak resident memory of `qelsubd tessellate` on a sheet of about 100,000
quads (316 x 316), for each output format and grid size given.

    scripts/measure-tessellate-memory.py build/release/apps/qelsubd -n 8 16 32
"""
import argparse
import os
import subprocess
import sys
import tempfile


def write_sheet(path, side):
    with open(path, "w") as out:
        for j in range(side + 1):
            for i in range(side + 1):
                out.write(f"v {i / side} {j / side} {0.05 * ((i * 7 + j * 3) % 5)}\n")
        for j in range(side):
            for i in range(side):
                a = j * (side + 1) + i + 1
                out.write(f"f {a} {a + 1} {a + side + 2} {a + side + 1}\n")


def peak_rss_mb(command):
    # Each run in a child of its own, whose children's maximum is the run's.
    script = (
        "import resource, subprocess, sys\n"
        "subprocess.run(sys.argv[1:], check=True, stdout=subprocess.DEVNULL)\n"
        "print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)\n"
    )
    result = subprocess.run([sys.executable, "-c", script] + command, check=True,
                            capture_output=True, text=True)
    return int(result.stdout.strip()) / 1024.0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("tool")
    parser.add_argument("-n", type=int, nargs="+", default=[8, 16])
    parser.add_argument("--formats", nargs="+", default=["ply", "obj"])
    parser.add_argument("--side", type=int, default=316)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as folder:
        mesh = os.path.join(folder, "sheet.obj")
        write_sheet(mesh, args.side)
        print(f"{args.side * args.side} quads, {os.cpu_count()} cores")
        for fmt in args.formats:
            for n in args.n:
                output = os.path.join(folder, "out." + fmt)
                rss = peak_rss_mb([args.tool, "tessellate", mesh, "-n", str(n), "-o", output])
                size = os.path.getsize(output) / 1e6
                print(f"{fmt} -n {n}: peak {rss:.0f} MB, file {size:.0f} MB", flush=True)
                os.remove(output)


if __name__ == "__main__":
    main()
