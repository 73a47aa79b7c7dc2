// Generates the eigenstructure tables of the library.
//
//   qelsubd_eigen_tables [--out DIR] [--compare DIR]
//
// Writes interiorEigenData.bin and boundaryEigenData.bin (little-endian
// doubles) into --out, and/or compares the generated tables with the files
// in --compare. Fails when a decomposition misses its residual limits.
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "eigenbasis/TableBuilder.h"

namespace {

using qelsubd::tables::TableReport;

// Sum over N = 3 to 50 of K + K * K + 3 * 16 * K with K = 2N + 8: eigenvalues, inverse and three
// nets of 16 points. N = 3 has K = 14 and gives 14 + 196 + 672 = 882.
constexpr std::size_t kInteriorSize = 358928;
// Sum over n = 2 to 20 of the pieces appended for each. For n = 2, with four ring and five outer
// slots, that is 9 eigenvalues + 16 + 25 + 20 inverse entries + 432 net values = 502.
constexpr std::size_t kBoundarySize = 198098;

// Regenerated tables differ from committed ones only by the rounding of the
// extended-precision arithmetic (far below 1e-15 relative); a different
// basis, order or layout shows up as differences of order one.
constexpr double kCompareTolerance = 1e-12;

bool writeTable(const std::string& path, const std::vector<double>& table) {
    std::ofstream file(path, std::ios::binary);
    for (double value : table) {
        uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        unsigned char bytes[8];
        // Shifting takes the low byte first on any host, so the file does not depend on native
        // byte order. The value 1.0 ends in the bytes F0 3F.
        for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(bits >> (8 * i));
        file.write(reinterpret_cast<const char*>(bytes), 8);
    }
    return static_cast<bool>(file);
}

bool readTable(const std::string& path, std::vector<double>& table) {
    std::ifstream file(path, std::ios::binary);
    unsigned char bytes[8];
    while (file.read(reinterpret_cast<char*>(bytes), 8)) {
        uint64_t bits = 0;
        for (int i = 0; i < 8; ++i) bits |= static_cast<uint64_t>(bytes[i]) << (8 * i);
        double value;
        std::memcpy(&value, &bits, sizeof value);
        table.push_back(value);
    }
    // A file that could not be opened fails to read without reaching its end, so it is told apart
    // from one read through.
    return file.eof();
}

bool compareTable(const std::string& path, const std::vector<double>& generated) {
    std::vector<double> committed;
    if (!readTable(path, committed)) {
        std::printf("cannot read %s\n", path.c_str());
        return false;
    }
    if (committed.size() != generated.size()) {
        std::printf("%s: %zu values, generated %zu\n", path.c_str(), committed.size(),
                    generated.size());
        return false;
    }
    double worst = 0.0;
    std::size_t worstIndex = 0;
    for (std::size_t i = 0; i < generated.size(); ++i) {
        // Relative for committed values above 1 in magnitude and absolute below, so entries near
        // zero do not inflate the result: 8.5 against 8 gives 0.0625, 0.5 against 0.25 gives 0.25.
        const double error =
            std::abs(generated[i] - committed[i]) / std::max(1.0, std::abs(committed[i]));
        if (!(error <= worst)) {
            worst = error;
            worstIndex = i;
        }
    }
    std::printf("%s: largest relative difference %.3g at %zu\n", path.c_str(), worst, worstIndex);
    return worst <= kCompareTolerance;
}

void printReport(const char* name, std::size_t size, const TableReport& r) {
    std::printf(
        "%s: %zu values; max ||AV-VJ||/||A|| %.3g, max ||V^-1 V-I|| %.3g; "
        "largest imaginary part %.3g; %d Jordan chains; %d ring eigenvectors at an "
        "outer eigenvalue\n",
        name, size, r.eigen, r.inverse, r.imaginary, r.jordanChains, r.sharedEigenvalues);
}

}  // namespace

int main(int argc, char** argv) {
    std::string outDir, compareDir;
    // Options come in pairs with their value; a last option without one is left for the check
    // below.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--out") {
            outDir = argv[i + 1];
        } else if (option == "--compare") {
            compareDir = argv[i + 1];
        } else {
            std::printf("unknown option %s\n", option.c_str());
            return 2;
        }
    }
    // argc counts the program name, so an even count means an option lacks its value. Command line
    // errors exit with 2, all other failures with 1.
    if (argc % 2 == 0) {
        std::printf("usage: %s [--out DIR] [--compare DIR]\n", argv[0]);
        return 2;
    }

    const auto start = std::chrono::steady_clock::now();
    TableReport interiorReport, boundaryReport;
    std::vector<double> interior, boundary;
    // A missed residual limit or a broken structural assumption arrives here as an exception,
    // before any file has been written.
    try {
        interior = qelsubd::tables::buildInteriorTable(interiorReport);
        boundary = qelsubd::tables::buildBoundaryTable(boundaryReport);
    } catch (const std::exception& error) {
        std::printf("generation failed: %s\n", error.what());
        return 1;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("generated in %.2f s\n", seconds);
    printReport("interior", interior.size(), interiorReport);
    printReport("boundary", boundary.size(), boundaryReport);
    // Stops before writing, so a changed layout cannot replace existing files.
    if (interior.size() != kInteriorSize || boundary.size() != kBoundarySize) {
        std::printf("unexpected table size\n");
        return 1;
    }

    bool ok = true;
    // With neither directory given, the run still generates and checks both tables. When both name
    // the same directory, the comparison reads the files just written.
    if (!outDir.empty()) {
        ok = writeTable(outDir + "/interiorEigenData.bin", interior) &&
             writeTable(outDir + "/boundaryEigenData.bin", boundary) && ok;
        if (!ok) std::printf("cannot write into %s\n", outDir.c_str());
    }
    if (!compareDir.empty()) {
        // The call stands before ok so that it runs, and prints its result, even after an earlier
        // failure.
        ok = compareTable(compareDir + "/interiorEigenData.bin", interior) && ok;
        ok = compareTable(compareDir + "/boundaryEigenData.bin", boundary) && ok;
    }
    return ok ? 0 : 1;
}
