// Times QelSubd::evaluateMany on a case file's points, with the outputs
// Mesh.evaluate computes by default (positions, both derivatives, texture
// coordinates). "reused": into buffers allocated and touched once, the
// best a host can do; "fresh": into buffers allocated for each call, as
// Mesh.evaluate does. Prints one JSON line.
// Usage: qelsubd_batch_timing CASE REPEATS
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "CaseFile.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Outputs {
    explicit Outputs(std::size_t n)
        : p(new double[3 * n]),
          du(new double[3 * n]),
          dv(new double[3 * n]),
          uv(new double[2 * n]),
          ok(new bool[n]) {}
    std::unique_ptr<double[]> p, du, dv, uv;
    std::unique_ptr<bool[]> ok;
};

double evaluateOnce(QelSubd& mesh, const qelsubd_python::Case& c, Outputs& out, int& succeeded) {
    const auto start = Clock::now();
    succeeded = mesh.evaluateMany(static_cast<int>(c.faces.size()), c.faces.data(), c.u.data(),
                                  c.v.data(), out.p.get(), out.du.get(), out.dv.get(), out.uv.get(),
                                  nullptr, out.ok.get());
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string list(const std::vector<double>& seconds) {
    std::string text;
    for (double s : seconds) text += (text.empty() ? "" : ", ") + std::to_string(s);
    return "[" + text + "]";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s CASE REPEATS\n", argv[0]);
        return 2;
    }
    try {
        const qelsubd_python::Case c = qelsubd_python::readCase(argv[1]);
        const int repeats = std::atoi(argv[2]);
        QelSubd::setMessageCallback(nullptr, nullptr);
        auto mesh = qelsubd_python::buildCase(c);
        mesh->prepare();
        const std::size_t n = c.faces.size();
        Outputs reused(n);
        int succeeded = 0;
        evaluateOnce(*mesh, c, reused, succeeded);  // warms up and touches the buffers
        std::vector<double> reusedSeconds, freshSeconds;
        for (int r = 0; r < repeats; ++r) {
            reusedSeconds.push_back(evaluateOnce(*mesh, c, reused, succeeded));
            const auto start = Clock::now();
            Outputs fresh(n);
            evaluateOnce(*mesh, c, fresh, succeeded);
            freshSeconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        }
        std::printf("{\"points\": %zu, \"succeeded\": %d, \"reused\": %s, \"fresh\": %s}\n", n,
                    succeeded, list(reusedSeconds).c_str(), list(freshSeconds).c_str());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
