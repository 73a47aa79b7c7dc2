// A mesh, its options and a list of points in one binary file, as the
// Python tests write it for the C++ helpers that check and time the module.
#ifndef QELSUBD_PYTHON_CASE_FILE_H
#define QELSUBD_PYTHON_CASE_FILE_H

#include <memory>
#include <string>
#include <vector>

#include "QelSubd.h"

namespace qelsubd_python {

/// Layout (little-endian): the 8 bytes "QSDCASE1"; 16 int32: vertices,
/// texture coordinates, faces, corners, points, grid order, record base
/// faces, level, hard boundary, hard texture boundary, linear, logical ids,
/// cage faces, 3 unused; then float32 positions (3 a vertex), float32
/// texture coordinates (2 each), int32 counts, vertex indices, texture
/// indices and tags, int32 point faces, float64 u, float64 v.
struct Case {
    int gridCellOrder = 0, recordBaseFaces = 0, level = 0;
    int hardBoundary = 0, hardUVBoundary = 1, linear = 0, logicalIds = 0, cageFaces = 0;
    std::vector<float> positions, uvs;
    std::vector<int> counts, vertexIndices, uvIndices, tags;
    std::vector<int> faces;
    std::vector<double> u, v;
};

/// Reads a case file; throws std::runtime_error when it is not one.
Case readCase(const std::string& path);

/// Builds the case's mesh and applies its options in a fixed order: the
/// refinement options, subdivide(level), cage faces, logical ids.
std::unique_ptr<QelSubd> buildCase(const Case& c);

}  // namespace qelsubd_python

#endif
