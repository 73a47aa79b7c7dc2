#!/usr/bin/env python3
"""Writes the seed inputs of api_fuzz into fuzz/api_corpus.

Every draw of the fuzzer is an integer draw, which FuzzedDataProvider takes
from the end of the input: an input is its choices, one byte each here, in
reverse order. The helpers below mirror the draws of fuzz/api/Draws.h.
"""
import os
import sys

TAKEN_SHARPNESS = [0, 0.25, 0.5, 1, 1.5, 2, 2.75, 3, 9.99, 10, 12, 1e-30, "-0"]
REFUSED_SHARPNESS = ["nan", "-nan", "inf", "-inf", -1, -1e-30, "-max"]
PARAMETER_EDGES = [0, 1, 0.5, 1e-7, "1-1e-7", -0.5, 1.5, -3, 4, 1e-300, 1e300, -1e300, "nan",
                   "inf", "-inf", "-0"]
LEVELS = [0, 1, 1, 2, 2, 3, 15, 16, -1, "max", "min"]
FAR_INDICES = [-1, -2, "min", "max"]
CORNERS = [4, 4, 4, 4, 3, 3, 5, 6, 1, 2, 7, 8, 0, -1]
OPS = ["edge", "vertex", "holes", "option", "subdivide", "positions", "evaluate", "many",
       "around", "limits", "bounds", "mesh", "ids", "text", "copy", "assign"]
OPTIONS = ["3dhard", "uvhard", "linear", "logical", "cage", "budget", "level", "samelevel"]


class Program:
    def __init__(self):
        self.choices = []

    def byte(self, b):
        assert 0 <= b < 256
        self.choices.append(b)
        return self

    def count(self, n):  # the setters draw counts from -1 on
        return self.byte(n + 1)

    def flag(self, on):
        return self.byte(1 if on else 0)

    def coordinate(self, x):  # a lattice value, a multiple of 1/4 in [-4, 4]
        return self.byte(0).byte(int(round(x * 4)) + 16)

    def index(self, i, count):
        if i in FAR_INDICES:
            return self.byte(15).byte(FAR_INDICES.index(i))
        if i == count:
            return self.byte(14)
        self.byte(0)
        return self.byte(i) if count > 0 else self

    def sharpness(self, s):
        if s in REFUSED_SHARPNESS:
            return self.byte(6).byte(REFUSED_SHARPNESS.index(s))
        return self.byte(0).byte(TAKEN_SHARPNESS.index(s))

    def parameter(self, x):
        if x in PARAMETER_EDGES:
            return self.byte(5).byte(PARAMETER_EDGES.index(x))
        return self.byte(0).byte(int(round(x * 64)))

    def level(self, l):
        return self.byte(LEVELS.index(l))

    def point(self, face, faces, u, v):
        return self.index(face, faces).parameter(u).parameter(v)

    def op(self, name):
        return self.byte(OPS.index(name))

    def option(self, name, on):
        return self.op("option").flag(on).byte(OPTIONS.index(name))

    def mesh(self, positions, faces, uvs=None, grid=False, record=False):
        self.byte(len(positions))
        for p in positions:
            for x in p:
                self.coordinate(x)
        self.flag(uvs is not None)
        if uvs is not None:
            self.byte(len(uvs))
            for t in uvs:
                for x in t:
                    self.coordinate(x)
            self.byte(1).flag(True)  # texture indices and face tags given
        self.flag(grid).flag(record)
        self.byte(1).byte(len(faces))  # indices in range
        for f, corners in enumerate(faces):
            self.byte(CORNERS.index(len(corners)))
            for c, v in enumerate(corners):
                self.byte(v)
                self.index(c % len(uvs), len(uvs)) if uvs else self.index(0, 0)
            self.byte(f % 8)
        return self

    def data(self):
        return bytes(reversed(self.choices))


def grid(n):
    positions = [(x * 0.5 - 1, y * 0.5 - 1, ((x * y) % 3) * 0.25) for y in range(n + 1)
                 for x in range(n + 1)]
    faces = [(y * (n + 1) + x, y * (n + 1) + x + 1, (y + 1) * (n + 1) + x + 1,
              (y + 1) * (n + 1) + x) for y in range(n) for x in range(n)]
    return positions, faces


def creased_grid():
    positions, faces = grid(3)
    p = Program().mesh(positions, faces, uvs=[(0, 0), (1, 0), (1, 1), (0, 1)])
    p.op("edge").count(3)  # three edges from the corner lists
    for edge, s in ((5, 2.75), (6, 10), (9, 0.5)):
        p.byte(1).byte(edge).sharpness(s)
    p.byte(1).byte(1)
    p.op("vertex").count(2).index(5, 16).sharpness(1.5).index(10, 16).sharpness(3).byte(1).byte(1)
    p.op("holes").count(1).flag(True).index(0, 9).byte(1)
    p.op("evaluate").point(4, 9, 0.25, 0.75).byte(0)
    p.op("evaluate").point(5, 9, 0.5, 0.5).byte(4)
    p.op("many").byte(4)
    for face, u, v in ((4, 0.5, 0.5), (4, 0, 0), (8, 1, 0.25), (0, 0.5, 0.5)):
        p.point(face, 9, u, v)
    p.byte(31)  # every output and ok
    p.op("around").byte(1).point(4, 9, 0.125, 0.5).point(7, 9, 0.5, 1).byte(0)  # prepare
    p.op("limits").index(5, 16)
    p.op("mesh").index(2, 9).index(1, 4)
    p.op("text").byte(0)
    return p


def mixed_logical():
    # A triangle, a pentagon and two quads: logical ids refine it once.
    positions = [(0, 0, 0), (1, 0, 0), (2, 0, 0.5), (0, 1, 0), (1, 1, 0.25), (2, 1, 0),
                 (0.5, 2, 0), (1.5, 2, 0.5), (3, 0.5, 0)]
    faces = [(0, 1, 4, 3), (1, 2, 5, 4), (3, 4, 6), (4, 5, 7, 6, 6), (2, 8, 5)]
    p = Program().mesh(positions, faces, record=True)
    p.option("logical", True)
    p.op("evaluate").point(2, 10, 0.5, 0.5).byte(0)  # runs the logical refinement
    p.op("ids").index(3, 10).parameter(0.5).parameter(0.25).byte(5).byte(0).byte(3).level(2)
    p.op("ids").index(1, 10).parameter(0.5).parameter(0.5).byte(0).level(1).level(2)
    p.op("ids").index(2, 10).parameter(0.5).parameter(0.5).byte(6).flag(True)
    p.op("bounds").flag(False).flag(True).byte(1).index(2, 10)
    p.op("positions").index(1, 9).flag(True).byte(3).byte(6)
    for x in (0.5, 0.25, 1, -0.5, 0, 0.75):
        p.coordinate(x)
    p.op("evaluate").point(0, 10, 0.75, 0.25).byte(0)
    p.op("copy").flag(False)
    p.option("logical", False)
    p.op("text").byte(2)
    p.op("assign").flag(False).flag(True)
    p.op("many").byte(2).point(0, 13, 0.5, 0.5).point(12, 13, 0.25, 0.25).byte(9)
    return p


def cage_grid():
    positions, faces = grid(2)
    p = Program().mesh(positions, faces, uvs=[(0, 0), (1, 0), (1, 1), (0, 1)], grid=True,
                       record=True)
    p.op("subdivide").level(2)
    p.option("cage", True)
    p.op("evaluate").point(3, 4, 0.3125, 0.875).byte(0)
    p.op("evaluate").point(1, 4, 1, 1).byte(5)
    p.op("ids").index(2, 64).parameter(0.75).parameter(0.25).byte(1)
    p.op("ids").index(37, 64).parameter(0.5).parameter(0.5).byte(2).level(2)
    p.op("ids").index(3, 64).parameter(0).parameter(0).byte(8)
    p.op("bounds").flag(True).flag(False).byte(2).byte(2).index(0, 4).index(3, 4)
    p.op("bounds").flag(False).flag(False).byte(0)
    p.op("around").byte(0).point(2, 4, 0.5, 0.5).byte(1).byte(1)  # a budget of one byte
    p.option("cage", False)
    p.op("around").byte(0).point(20, 64, 0.5, 0.5).byte(3)  # a copy
    return p


def refused_calls():
    positions, faces = grid(2)
    p = Program().mesh(positions, faces)
    p.op("edge").count(1).byte(1).byte(0).sharpness("nan").byte(1).byte(1)
    p.op("edge").count(-1).byte(1).byte(1)
    p.op("edge").count(1).byte(0).index(0, 9).index(8, 9).sharpness(1).byte(1).byte(1)
    p.op("vertex").count(1).index(9, 9).sharpness(1).byte(1).byte(1)
    p.op("vertex").count(1).index(4, 9).sharpness(-1).byte(1).byte(1)
    p.op("holes").count(1).flag(True).index(4, 4).byte(1)
    p.op("subdivide").level(-1)
    p.op("subdivide").level(16)
    p.op("positions").index(8, 9).flag(False).byte(2).byte(3)  # count INT_MAX
    for x in (1, 2, 3):
        p.coordinate(x)
    p.op("evaluate").point(4, 4, 0.5, "nan").byte(0)
    p.op("evaluate").point(-1, 4, 0.5, 0.5).byte(2).flag(True).flag(True)
    p.option("level", False).level(15)
    p.op("ids").index(1, 4).parameter(0.5).parameter(0.5).byte(9)
    p.option("level", False).level(0)
    p.op("limits").index(9, 9)
    return p


SEEDS = {"creased_grid": creased_grid, "mixed_logical": mixed_logical, "cage_grid": cage_grid,
         "refused_calls": refused_calls}

if __name__ == "__main__":
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__),
                                                                  "api_corpus")
    os.makedirs(folder, exist_ok=True)
    for name, make in SEEDS.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(make().data())
