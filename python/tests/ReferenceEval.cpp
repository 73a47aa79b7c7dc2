// The C++ side of the Python module's bit-for-bit test: evaluates a case
// file's points one at a time with the single calls (evaluatePosition,
// evaluateUV, evaluateCurvature), not the batch call the module uses, and
// writes 16 doubles a point: position, texture and curvature success (1 or
// 0), position, dPdu, dPdv, texture coordinate, curvature.
// Usage: qelsubd_reference_eval CASE OUT
#include <cstdio>
#include <exception>
#include <fstream>
#include <vector>

#include "CaseFile.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s CASE OUT\n", argv[0]);
        return 2;
    }
    try {
        const qelsubd_python::Case c = qelsubd_python::readCase(argv[1]);
        QelSubd::setMessageCallback(nullptr, nullptr);
        auto mesh = qelsubd_python::buildCase(c);
        std::vector<double> out;
        for (std::size_t i = 0; i < c.faces.size(); ++i) {
            double p[3] = {}, du[3] = {}, dv[3] = {}, st[2] = {}, k[2] = {};
            const bool position = mesh->evaluatePosition(c.faces[i], c.u[i], c.v[i], p, du, dv);
            const bool uv = mesh->evaluateUV(c.faces[i], c.u[i], c.v[i], &st[0], &st[1]);
            const bool curvature =
                mesh->evaluateCurvature(c.faces[i], c.u[i], c.v[i], &k[0], &k[1]);
            out.insert(out.end(), {double(position), double(uv), double(curvature)});
            for (const double* values : {p, du, dv}) out.insert(out.end(), values, values + 3);
            for (const double* values : {st, k}) out.insert(out.end(), values, values + 2);
        }
        std::ofstream file(argv[2], std::ios::binary);
        file.write(reinterpret_cast<const char*>(out.data()),
                   static_cast<std::streamsize>(out.size() * sizeof(double)));
        return file ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
