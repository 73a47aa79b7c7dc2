// Digest of what tessellate and tessellateInChunks make: every array of the
// result, over meshes with extraordinary vertices inside and on the
// boundary, creases, holes, seams and non-quads, at uniform rates 1 to 16,
// per-edge and measured rates, with the options that change the outputs.
// A change made for speed must leave every line unchanged, whatever the
// number of threads.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/EvalMeshes.h"
#include "support/LargeMeshes.h"
#include "support/TestMeshes.h"

namespace {

using qelsubd::test::MeshData;

// Folds bytes one at a time into a 64-bit value, xor first and then a multiply that wraps modulo
// 2^64. The result depends on the order of the bytes as well as on their values, so reordering any
// add call below changes the printed digests.
class Digest {
public:
    void add(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) hash_ = (hash_ ^ bytes[i]) * 1099511628211ull;
    }
    // The length goes in before the elements, so the boundary between two arrays counts: {1, 2}
    // then {3} differs from {1} then {2, 3}, and an empty array still leaves its zero. Elements
    // are hashed as raw bytes, so 0.0 and -0.0 differ, and an element type with padding would
    // bring in indeterminate bytes.
    template <class Array>
    void addArray(const Array& values) {
        add(static_cast<long long>(values.size()));
        add(values.data(), values.size() * sizeof(values[0]));
    }
    void add(long long n) { add(&n, sizeof n); }
    uint64_t value() const { return hash_; }

private:
    uint64_t hash_ = 1469598103934665603ull;
};

// Serves both a whole result and a chunk's part. Edge rates and skipped faces are left to the
// callers, because in the streamed form they come once with the layout.
void addParts(const QelSubd::Tessellation& t, Digest& d) {
    d.addArray(t.positions);
    d.addArray(t.positionsFloat);
    d.addArray(t.normals);
    d.addArray(t.dPdu);
    d.addArray(t.dPdv);
    d.addArray(t.curvatures);
    d.addArray(t.vertexFaces);
    d.addArray(t.vertexU);
    d.addArray(t.vertexV);
    d.addArray(t.triangles);
    d.addArray(t.quads);
    d.addArray(t.triangleFaces);
    d.addArray(t.quadFaces);
    d.addArray(t.uvs);
    d.addArray(t.uvSplitVertices);
    d.addArray(t.triangleUVs);
    d.addArray(t.quadUVs);
    d.add(t.failedPoints);
}

void addWhole(const QelSubd::Tessellation& t, Digest& d) {
    addParts(t, d);
    d.addArray(t.edgeRates);
    d.addArray(t.skippedFaces);
}

// Folds the stream into the caller's digest in the order in which the calls arrive, so the same
// chunks delivered in another order give another value. It keeps only a reference: the Digest must
// outlive the sink.
class DigestSink : public QelSubd::TessellationSink {
public:
    explicit DigestSink(Digest& d) : d_(d) {}
    bool begin(const QelSubd::TessellationLayout& layout) override {
        for (int n : {layout.vertexCount, layout.uvCount, layout.triangleCount, layout.quadCount,
                      layout.chunkCount})
            d_.add(n);
        d_.addArray(layout.edgeRates);
        d_.addArray(layout.skippedFaces);
        return true;
    }
    bool take(const QelSubd::TessellationChunk& c) override {
        // The ranges are hashed along with the data, so a chunk with the same contents but a
        // shifted start still shows up.
        for (int n : {c.firstVertex, c.vertexCount, c.firstSplit, c.splitCount, c.firstTriangle,
                      c.triangleCount, c.firstQuad, c.quadCount, c.failedPoints})
            d_.add(n);
        addParts(*c.part, d_);
        return true;
    }

private:
    Digest& d_;
};

using Make = std::function<std::unique_ptr<QelSubd>()>;

struct Case {
    std::string name;
    Make make;
};

// Takes the mesh by value, so the bending works on this function's own copy.
std::unique_ptr<QelSubd> bent(MeshData mesh) {
    qelsubd::test::bendAndJitter(mesh, 0.05f);
    return qelsubd::test::buildMesh(mesh);
}

std::unique_ptr<QelSubd> creasedGrid() {
    std::unique_ptr<QelSubd> subd =
        bent(qelsubd::test::withUnevenUVs(qelsubd::test::gridMesh(6, 5)));
    // Two vertices per edge, matched by position with the sharpnesses: 0-1 and 1-2 get 10, 7-8
    // gets 1.5, 8-9 gets 2.25 and 14-15 gets 0.5. The count passed below is 5 edges, not 10
    // numbers.
    const int pairs[] = {0, 1, 1, 2, 7, 8, 8, 9, 14, 15};
    const float sharpness[] = {10.0f, 10.0f, 1.5f, 2.25f, 0.5f};
    subd->setEdgeSharpness(5, pairs, sharpness);
    const int vertices[] = {16};
    const float vertexSharpness[] = {3.0f};
    subd->setVertexSharpness(1, vertices, vertexSharpness);
    const int holes[] = {12};
    subd->setFaceHoles(1, holes, true);
    return subd;
}

std::vector<Case> cases() {
    using namespace qelsubd::test;
    return {
        {"creased grid", creasedGrid},
        {"fan 5 charts", [] { return bent(fanMesh(5, 3, true, true)); }},
        {"fan 3 open", [] { return bent(fanMesh(3, 3, false, false)); }},
        {"fan 7 open", [] { return bent(fanMesh(7, 2, false, true)); }},
        {"prism 6 seam", [] { return buildMesh(prismMesh(6, true)); }},
        {"dense", [] { return bent(quadrangulate(triangleGridMesh(6))); }},
        {"seam torus", [] { return buildMesh(seamTorus(8, 6)); }},
        {"triangle and quad", [] { return buildMesh(triangleAndQuadMesh()); }},
        {"open 3000", [] { return openQuadMesh(3000); }},
        {"closed seams 3000", [] { return closedQuadMesh(3000, true); }},
    };
}

// A change laid over options whose rates are already set; the setters touch only the choice of
// outputs, so each variant runs at the same rates.
struct Variant {
    const char* name;
    std::function<void(QelSubd::TessellationOptions&)> set;
};

// Depends on the edge number alone, so neither call order nor thread can alter it: edge 7 gets 1 +
// 7 % 5 = 3, and the range is 1 to 5.
int perEdgeRate(int edge, const QelSubd::Edge&, void*) { return 1 + edge % 5; }

std::vector<Variant> variants() {
    using O = QelSubd::TessellationOptions;
    return {
        {"all outputs", [](O& o) { o.derivatives = o.curvature = o.floatPositions = true; }},
        {"float positions only",
         [](O& o) {
             o.uvs = o.normals = o.doublePositions = o.vertexParameters = o.primitiveFaces = false;
             o.floatPositions = true;
         }},
        {"quads", [](O& o) { o.quads = true; }},
    };
}

const int kRates[] = {1, 2, 3, 4, 5, 8, 16};

// Every rate of one case and variant, through both calls.
void digestCase(const Make& make, const Variant& variant, Digest& d) {
    // One mesh serves all nine option sets, seven uniform and two not, and is built anew for each
    // variant.
    std::unique_ptr<QelSubd> subd = make();
    std::vector<QelSubd::TessellationOptions> all;
    for (int rate : kRates) {
        QelSubd::TessellationOptions o;
        o.rate = rate;
        all.push_back(o);
    }
    QelSubd::TessellationOptions perEdge;
    perEdge.rates = QelSubd::TessellationRates::PerEdge;
    perEdge.edgeRateOf = perEdgeRate;
    all.push_back(perEdge);
    QelSubd::TessellationOptions measured;
    measured.rates = QelSubd::TessellationRates::EdgeLength;
    measured.edgeLength = 0.15;
    measured.maxRate = 12;
    measured.meanInteriorRate = true;
    all.push_back(measured);
    for (QelSubd::TessellationOptions& o : all) {
        variant.set(o);
        // Fresh for each option set, so no array is carried over from the one before.
        QelSubd::Tessellation t;
        // The outcome is hashed too, and a false return does not stop the run: whatever the result
        // then holds is still added.
        d.add(subd->tessellate(o, t) ? 1 : 0);
        addWhole(t, d);
        DigestSink sink(d);
        QelSubd::TessellationStreaming streaming;
        streaming.chunkVertices = 97;
        streaming.seamCopies = true;
        d.add(subd->tessellateInChunks(o, sink, streaming) ? 1 : 0);
    }
}

}  // namespace

int main() {
    Digest all;
    for (const Case& c : cases())
        for (const Variant& v : variants()) {
            // A digest per case and variant confines a difference to its own line and the total.
            // Ten cases by three variants give 30 lines.
            Digest d;
            digestCase(c.make, v, d);
            const uint64_t value = d.value();
            // The total chains the finished values in order, so adding or moving a case changes it
            // even where the other lines stay the same.
            all.add(&value, sizeof value);
            // The cast matches %llx, since uint64_t is unsigned long on some platforms.
            std::printf("%016llx  %s, %s\n", static_cast<unsigned long long>(value), c.name.c_str(),
                        v.name);
        }
    std::printf("%016llx  all\n", static_cast<unsigned long long>(all.value()));
    return 0;
}
