// Drives the public interface with a small program read from the fuzz
// bytes: a mesh built from arrays (indices possibly invalid), then up to 30
// operations on it, each checking what the header promises: evaluations
// that succeed are finite and agree with one another and with evaluateMany,
// the text round trip is exact, a refused call changes nothing.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "QelSubd.h"
#include "api/Ops.h"

namespace {

constexpr int kMaxOperations = 30;
constexpr std::size_t kEigenstructureBudget = std::size_t(1) << 18;

// On standard error, unbuffered, so that a message comes out before an abort.
void printToStderr(const char* message, void*) { std::fputs(message, stderr); }

void runOperation(std::unique_ptr<QelSubd>& subd, FuzzedDataProvider& in) {
    using namespace apifuzz;
    switch (in.ConsumeIntegralInRange(0, 16)) {
        case 0: setEdgeSharpness(*subd, in); break;
        case 1: setVertexSharpness(*subd, in); break;
        case 2: setFaceHoles(*subd, in); break;
        case 3: setOption(*subd, in); break;
        case 4: subdivide(*subd, in); break;
        case 5: setVertexPositions(*subd, in); break;
        case 6: evaluateOne(*subd, in); break;
        case 7: evaluateMany(*subd, in); break;
        case 8: evaluateAround(*subd, in); break;
        case 9: queryLimits(*subd, in); break;
        case 10: queryBounds(*subd, in); break;
        case 11: queryMesh(*subd, in); break;
        case 12: mapIds(*subd, in); break;
        case 13: roundTripText(subd, in); break;
        case 14: copyObject(subd, in); break;
        case 15: assignObject(subd, in); break;
        default: evaluateOne(*subd, in); break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Silent, so that the fuzzer's own output stays readable; the variable
    // brings the messages back when a reproducer needs them.
    static const bool messages = std::getenv("QELSUBD_FUZZ_MESSAGES") != nullptr;
    QelSubd::setMessageCallback(messages ? printToStderr : nullptr, nullptr);
    // An eigenstructure beyond the tables takes seconds to compute in this
    // instrumented build; a small budget keeps every input quick, and the
    // refusal past it is one more path to drive.
    static const bool budgetSet = [] {
        QelSubd::setEigenstructureBudget(kEigenstructureBudget);
        return true;
    }();
    (void)budgetSet;
    FuzzedDataProvider in(data, size);
    std::unique_ptr<QelSubd> subd = apifuzz::buildDrawnMesh(in);
    if (!subd) return 0;
    for (int i = 0; i < kMaxOperations && in.remaining_bytes() > 0; ++i) runOperation(subd, in);
    return 0;
}
