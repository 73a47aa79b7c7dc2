// Digest of what subdivide makes: positions, texture coordinates, face
// lists, tags, creases and holes, and the mesh's own text, over meshes with
// creases, holes, seams, non-quad and non-manifold faces, at levels 1 to 3
// (and 1 + 1), with the options that change the rules. A change made for
// speed must leave every line unchanged. The large meshes run the passes
// in parallel.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/EvalMeshes.h"
#include "support/LargeMeshes.h"
#include "support/RefineMeshes.h"
#include "support/TestMeshes.h"

namespace {

using qelsubd::test::MeshData;

// Running 64-bit hash over raw bytes. It depends on the order of the add calls, so moving one in
// addMesh changes every line of the output.
class Digest {
public:
    void add(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) hash_ = (hash_ ^ bytes[i]) * 1099511628211ull;
    }
    // Hashes the length before the elements, so that {1}, {2, 3} and {1, 2}, {3} give different
    // digests. The elements go in as raw bytes, which suits types without padding, such as the int
    // and float used here. An empty vector adds only its length.
    template <class T>
    void add(const std::vector<T>& values) {
        add(values.size());
        add(values.data(), values.size() * sizeof(T));
    }
    void add(std::size_t n) { add(&n, sizeof n); }
    uint64_t value() const { return hash_; }

private:
    uint64_t hash_ = 1469598103934665603ull;
};

// Feeds in everything the public getters report about the refined mesh, with a count ahead of each
// array so that neighbouring arrays can't run into each other.
void addMesh(QelSubd& subd, Digest& d) {
    const int vertices = subd.getNumVertices(false);
    d.add(static_cast<std::size_t>(vertices));
    for (int v = 0; v < vertices; ++v) d.add(subd.getVertexPosition(v), 3 * sizeof(float));
    const int uvs = subd.getNumUVs();
    d.add(static_cast<std::size_t>(uvs));
    for (int t = 0; t < uvs; ++t) d.add(subd.getUV(t), 2 * sizeof(float));
    const int faces = subd.getNumFaces(false);
    d.add(static_cast<std::size_t>(faces));
    const int* counts = subd.getFaceVertexCounts();
    // Faces may differ in their number of corners, so the length of the flat index lists is the
    // sum of the counts, not four times the faces.
    std::size_t corners = 0;
    for (int f = 0; f < faces; ++f) corners += static_cast<std::size_t>(counts[f]);
    d.add(counts, faces * sizeof(int));
    // Face 0 is asked for only if there is one. Its pointer is read as the start of the list for
    // all faces, which lie one after another.
    if (faces > 0) d.add(subd.getFaceVertexIndices(0), corners * sizeof(int));
    d.add(subd.getFaceUVIndices(), corners * sizeof(int));
    for (int f = 0; f < faces; ++f) {
        const int id = subd.getFaceId(f);
        d.add(&id, sizeof id);
    }
    std::vector<int> pairs, holes, sharpVertices;
    std::vector<float> sharpness, vertexSharpness;
    subd.getSharpEdges(pairs, sharpness);
    subd.getSharpVertices(sharpVertices, vertexSharpness);
    subd.getHoleFaces(holes);
    d.add(pairs);
    d.add(sharpness);
    d.add(sharpVertices);
    d.add(vertexSharpness);
    d.add(holes);
    // The written text also catches changes in whatever write puts out beyond the values hashed
    // above.
    std::ostringstream text;
    subd.write(text);
    const std::string s = text.str();
    d.add(s.data(), s.size());
}

// Coordinates off the dyadic lattice, so that sums in another order round
// differently.
MeshData jittered(MeshData mesh) {
    // The remainder runs from 0 to 100, so the offset stays within 1e-3 either way. Index 0 gives
    // -50 and moves by -1e-3; index 1 gives 41 - 50 = -9 and moves by -1.8e-4.
    for (std::size_t i = 0; i < mesh.positions.size(); ++i)
        mesh.positions[i] += 1e-3f * static_cast<float>((i * 7919 % 101) - 50) / 50.0f;
    // Same scheme with a remainder from 0 to 96 and offsets within 1e-4: index 1 gives 66 - 48 =
    // 18, which is 3.75e-5.
    for (std::size_t i = 0; i < mesh.uvs.size(); ++i)
        mesh.uvs[i] += 1e-4f * static_cast<float>((i * 104729 % 97) - 48) / 48.0f;
    return mesh;
}

// Three faces share the edge between vertices 0 and 1, and the third runs along it in the same
// direction as the first. That third face also takes texture coordinate 3 at vertex 0, where the
// other two take 0.
MeshData nonManifoldMesh() {
    MeshData m;
    m.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 1, 2, 1, 0, 2, -1, 0};
    m.uvs = {0, 0, 1, 0, 0, 1, 5, 5};
    qelsubd::test::addFace(m, {0, 1, 2}, {0, 1, 2}, 0);
    qelsubd::test::addFace(m, {1, 0, 3}, {1, 0, 2}, 1);
    qelsubd::test::addFace(m, {0, 1, 4}, {3, 1, 2}, 2);
    // A second fan at vertex 1 only: a bow tie.
    qelsubd::test::addFace(m, {1, 5, 6}, {1, 2, 3}, 3);
    return m;
}

// Adds a face with only two corners, whose two sides both run between vertices 1 and 4.
MeshData digonMesh() {
    MeshData m = qelsubd::test::gridMesh(2, 1);
    qelsubd::test::addFace(m, {1, 4}, {1, 4}, 7);
    return m;
}

// make is called again for every level and option set, because subdivide changes the object it is
// called on.
struct Case {
    std::string name;
    std::function<std::unique_ptr<QelSubd>()> make;
};

std::unique_ptr<QelSubd> built(const MeshData& mesh, bool grid = false) {
    return qelsubd::test::buildMesh(jittered(mesh), grid, true);
}

// The vertex and face numbers below fit the 5 x 4 grid that both callers pass; a mesh of another
// layout needs its own.
std::unique_ptr<QelSubd> creased(MeshData mesh, bool grid) {
    std::unique_ptr<QelSubd> subd = built(mesh, grid);
    // Infinite, semi-sharp and fractional edges, a sharp vertex, a hole.
    const int pairs[] = {0, 1, 1, 2, 6, 7, 7, 8, 12, 13};
    // One value per pair of vertices above: edges 0-1 and 1-2 get 10, 6-7 gets 1.5, 7-8 gets 2.25
    // and 12-13 gets 0.5.
    const float edgeSharpness[] = {10.0f, 10.0f, 1.5f, 2.25f, 0.5f};
    subd->setEdgeSharpness(5, pairs, edgeSharpness);
    const int vertices[] = {14};
    const float vertexSharpness[] = {3.0f};
    subd->setVertexSharpness(1, vertices, vertexSharpness);
    const int holes[] = {5};
    subd->setFaceHoles(1, holes, true);
    return subd;
}

std::vector<Case> cases() {
    using namespace qelsubd::test;
    std::vector<Case> all = {
        {"grid", [] { return built(withUnevenUVs(gridMesh(5, 4))); }},
        {"grid order", [] { return built(withUnevenUVs(gridMesh(5, 4)), true); }},
        {"creased grid", [] { return creased(withUnevenUVs(gridMesh(5, 4)), false); }},
        {"creased grid order", [] { return creased(withUnevenUVs(gridMesh(5, 4)), true); }},
        {"cube seams", [] { return built(cubeMesh()); }},
        {"triangle and quad", [] { return built(triangleAndQuadMesh()); }},
        {"pentagon", [] { return built(polygonMesh(5)); }},
        {"mixed polygons", [] { return built(mixedPolygonMesh()); }},
        {"mixed polygons order", [] { return built(mixedPolygonMesh(), true); }},
        {"fan 7", [] { return built(fanMesh(7)); }},
        {"open box", [] { return built(openBoxMesh()); }},
        {"skewed cube", [] { return built(skewedCubeMesh()); }},
        {"icosahedron", [] { return built(icosahedronQuadMesh()); }},
        {"seam grid", [] { return built(seamGridMesh(false)); }},
        {"three seams", [] { return built(seamGridMesh(true)); }},
        {"non-manifold", [] { return built(nonManifoldMesh()); }},
        {"digon", [] { return built(digonMesh()); }},
        {"no uvs",
         [] {
             // This case doesn't go through built, so it jitters the mesh itself, then passes
             // positions and faces with no texture coordinates.
             MeshData m = jittered(quadrangulate(triangleGridMesh(6)));
             return std::unique_ptr<QelSubd>(QelSubd::build(
                 m.numVertices(), m.positions.data(), m.numFaces(), m.faceVertexCounts.data(),
                 m.faceVertexIndices.data(), false, false));
         }},
        {"closed seams 6000", [] { return closedQuadMesh(6000, true); }},
        {"closed 6000", [] { return closedQuadMesh(6000, false); }},
        {"open 6000", [] { return openQuadMesh(6000); }},
    };
    return all;
}

struct Options {
    const char* name;
    bool hard3d, hardUV, linear;
};

}  // namespace

int main() {
    // Against the first row, the second flips both boundary flags and the third changes only
    // linear, so the lines that differ after a change hint at the rule involved.
    const Options options[] = {{"default", false, true, false},
                               {"hard", true, false, false},
                               {"linear", false, true, true}};
    Digest all;
    for (const Case& c : cases()) {
        for (const Options& o : options) {
            // One digest takes in all four refinements below, so a changed line names the case and
            // options but not the level.
            Digest d;
            // The negative entry is a marker, not a level: it selects two separate calls of
            // subdivide(1), which start the second step from an already refined object.
            for (int level : {1, 2, 3, -2}) {
                std::unique_ptr<QelSubd> subd = c.make();
                // The options have to be set before subdivide, since they choose the rules it
                // refines by.
                subd->setIs3dBndHard(o.hard3d);
                subd->setIsUVBndHard(o.hardUV);
                subd->setIsLinearInterpolation(o.linear);
                if (level > 0) {
                    subd->subdivide(level);
                } else {
                    subd->subdivide(1);
                    subd->subdivide(1);
                }
                addMesh(*subd, d);
            }
            const uint64_t value = d.value();
            // The total depends on the order of cases and options: adding or moving a case changes
            // the last line and leaves the other cases' lines alone.
            all.add(&value, sizeof value);
            std::printf("%016llx  %s, %s\n", static_cast<unsigned long long>(value), c.name.c_str(),
                        o.name);
        }
    }
    std::printf("%016llx  all\n", static_cast<unsigned long long>(all.value()));
    // Nothing is compared here, so the exit code is always 0; a change shows only when the output
    // is set against that of an earlier run.
    return 0;
}
