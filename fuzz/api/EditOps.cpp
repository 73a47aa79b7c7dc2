// Creases, holes, options, refinement and positions. A setter that must
// refuse its input has to, one whose input is plainly good has to take it,
// and a refused call leaves the mesh text as it was.
#include <algorithm>
#include <climits>
#include <cstddef>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "api/Checks.h"
#include "api/Draws.h"
#include "api/Ops.h"

namespace apifuzz {

namespace {

// Faces of the refined mesh a subdivide may make, so that a run stays fast.
constexpr long long kMaxCells = 4096;

// Two vertex indices in the order a face walks them, so an edge shared by two faces is listed once
// for each.
struct Edge {
    int a, b;
};

// Every pair of consecutive corners of the current mesh, in caller indices.
std::vector<Edge> cornerEdges(QelSubd& subd) {
    const CurrentMeshIds plain(subd);
    const int faces = subd.getNumFaces(true);
    const int* counts = subd.getFaceVertexCounts();
    std::vector<Edge> edges;
    for (int f = 0; f < faces; ++f) {
        const int n = counts[f];
        if (n < 1) continue;
        const int* v = subd.getFaceVertexIndices(f);
        // The modulo closes the loop: corners 5, 8, 2 give 5-8, 8-2 and 2-5. A face of one corner
        // gives a vertex paired with itself, which drawEdge marks as undecided.
        for (int c = 0; c < n; ++c) edges.push_back({v[c], v[(c + 1) % n]});
    }
    return edges;
}

bool isVertex(int v, int vertices) { return v >= 0 && v < vertices; }

// A sharpness from 10 on is infinite; the getter may report it as stored
// or as any other infinite value.
bool sameSharpness(float stored, float set) { return stored == set || (set >= 10 && stored >= 10); }

// On a repaired mesh a setter may leave such sharpness at 10.
bool takesSharpness(float stored, float set, bool repaired) {
    // With 2 set, a stored 10 passes on a repaired mesh and fails on any other; a stored 3 fails
    // on both.
    return sameSharpness(stored, set) || (repaired && stored >= 10);
}

// The outcome a setter's input demands: refused, taken, or either.
struct Verdict {
    // A refusal outranks doubt: once this is set the call has to fail, whatever `known` says. Left
    // at their defaults, the two fields demand success.
    bool refused = false;
    bool known = true;
};

// Null arrays in one call in sixteen: refused with entries, unsaid without.
template <typename T>
const T* maybeNull(FuzzedDataProvider& in, const std::vector<T>& values, int count, Verdict& v) {
    // Runs after the entries are drawn and only adds to the verdict, so a refusal found earlier
    // stands. A negative count changes nothing here, as the callers have already marked it
    // refused.
    if (in.ConsumeIntegralInRange(0, 15) != 0) return values.data();
    if (count > 0) v.refused = true;
    if (count == 0) v.known = false;
    return nullptr;
}

// `before` has to be taken right ahead of the setter, after all draws. The text is compared only
// when the call failed, since a call that succeeds may well change the mesh.
void expectVerdict(const Verdict& v, bool ok, const std::string& before, QelSubd& subd,
                   const char* call) {
    if (v.refused && ok) fail(call);
    if (v.known && !v.refused && !ok) fail(call);
    if (!ok) expect(meshText(subd) == before, "a refused setter changed the mesh");
}

// Three draws in four pick a listed edge when there is one, so that most calls get past the edge
// lookup. The rest pair two separate indices: one out of range forces a refusal, while two good
// ones may or may not be joined by an edge.
Edge drawEdge(FuzzedDataProvider& in, const std::vector<Edge>& edges, int vertices, Verdict& v) {
    if (!edges.empty() && in.ConsumeIntegralInRange(0, 3) != 0) {
        const Edge e = edges[in.ConsumeIntegralInRange<size_t>(0, edges.size() - 1)];
        if (e.a == e.b) v.known = false;  // a corner that repeats its vertex
        return e;
    }
    const Edge e{index(in, vertices), index(in, vertices)};
    if (!isVertex(e.a, vertices) || !isVertex(e.b, vertices))
        v.refused = true;
    else
        v.known = false;  // perhaps no edge
    return e;
}

}  // namespace

void setEdgeSharpness(QelSubd& subd, FuzzedDataProvider& in) {
    const std::vector<Edge> edges = cornerEdges(subd);
    const int vertices = subd.getNumVertices(false);
    // A count of -1 runs no loop and draws no entries; it goes to the setter as it is and must be
    // refused.
    const int count = in.ConsumeIntegralInRange(-1, 6);
    Verdict verdict;
    verdict.refused = count < 0;
    std::vector<int> pairs;
    std::vector<float> values;
    for (int i = 0; i < count; ++i) {
        const Edge e = drawEdge(in, edges, vertices, verdict);
        pairs.push_back(e.a);
        pairs.push_back(e.b);
        values.push_back(sharpness(in));
        // One bad entry condemns the whole call, including the good entries ahead of it.
        if (refusedSharpness(values.back())) verdict.refused = true;
    }
    const int* pairArray = maybeNull(in, pairs, count, verdict);
    const float* valueArray = maybeNull(in, values, count, verdict);
    const std::string before = meshText(subd);
    const bool ok = subd.setEdgeSharpness(count, pairArray, valueArray);
    expectVerdict(verdict, ok, before, subd, "setEdgeSharpness gave the wrong verdict");
    if (!ok) return;
    // Asked after the call, so that the repairs are those of the mesh whose values are read back.
    const bool repaired = hasSharpRepairs(subd);
    std::set<std::pair<int, int>> seen;  // a later entry for an edge wins
    // Walking backwards meets the winning entry first. With (3, 7) set to 1 and then (7, 3) set to
    // 2, the second entry is checked against 2, and the first is skipped because both give the
    // ordered key (3, 7).
    for (int i = count - 1; i >= 0; --i) {
        const int a = pairs[2 * i], b = pairs[2 * i + 1];
        if (!seen.insert({std::min(a, b), std::max(a, b)}).second) continue;
        // The getter has to give the same answer whichever end comes first.
        expect(takesSharpness(subd.getEdgeSharpness(a, b), values[i], repaired) &&
                   takesSharpness(subd.getEdgeSharpness(b, a), values[i], repaired),
               "an edge does not have the sharpness set");
    }
}

void setVertexSharpness(QelSubd& subd, FuzzedDataProvider& in) {
    const int vertices = subd.getNumVertices(false);
    const int count = in.ConsumeIntegralInRange(-1, 6);
    Verdict verdict;
    verdict.refused = count < 0;
    std::vector<int> ids;
    std::vector<float> values;
    for (int i = 0; i < count; ++i) {
        ids.push_back(index(in, vertices));
        values.push_back(sharpness(in));
        // An index equal to the vertex count is already out of range, and index() draws that value
        // on purpose.
        if (!isVertex(ids.back(), vertices) || refusedSharpness(values.back()))
            verdict.refused = true;
    }
    const int* idArray = maybeNull(in, ids, count, verdict);
    const float* valueArray = maybeNull(in, values, count, verdict);
    const std::string before = meshText(subd);
    const bool ok = subd.setVertexSharpness(count, idArray, valueArray);
    expectVerdict(verdict, ok, before, subd, "setVertexSharpness gave the wrong verdict");
    if (!ok) return;
    const bool repaired = hasSharpRepairs(subd);
    std::set<int> seen;
    // The same backward pass as for edges, keyed by vertex: only the last value given for a
    // repeated vertex is expected to hold.
    for (int i = count - 1; i >= 0; --i)
        if (seen.insert(ids[i]).second)
            expect(takesSharpness(subd.getVertexSharpness(ids[i]), values[i], repaired),
                   "a vertex does not have the sharpness set");
}

void setFaceHoles(QelSubd& subd, FuzzedDataProvider& in) {
    // The verdict and the read-back both take the ids as faces of the current mesh, even while
    // logical or cage ids are switched on.
    const int faces = currentFaceCount(subd);
    const int count = in.ConsumeIntegralInRange(-1, 4);
    const bool hole = in.ConsumeBool();
    Verdict verdict;
    verdict.refused = count < 0;
    std::vector<int> ids;
    for (int i = 0; i < count; ++i) {
        ids.push_back(index(in, faces));
        if (ids.back() < 0 || ids.back() >= faces) verdict.refused = true;
    }
    const int* idArray = maybeNull(in, ids, count, verdict);
    const std::string before = meshText(subd);
    const bool ok = subd.setFaceHoles(count, idArray, hole);
    expectVerdict(verdict, ok, before, subd, "setFaceHoles gave the wrong verdict");
    if (!ok) return;
    // One flag serves the whole call, so a repeated id cannot conflict with itself and no order of
    // entries matters.
    for (int f : ids) expect(subd.isFaceHole(f) == hole, "a face is not what setFaceHoles made it");
}

void setOption(QelSubd& subd, FuzzedDataProvider& in) {
    static const std::size_t kBudgets[] = {
        0, 1, 64, 4096, std::size_t{1} << 20, std::size_t{1} << 30, SIZE_MAX};
    const bool on = in.ConsumeBool();
    switch (in.ConsumeIntegralInRange(0, 7)) {
        case 0: subd.setIs3dBndHard(on); return expect(subd.is3dBndHard() == on, "is3dBndHard");
        case 1: subd.setIsUVBndHard(on); return expect(subd.isUVBndHard() == on, "isUVBndHard");
        case 2:
            subd.setIsLinearInterpolation(on);
            return expect(subd.isLinearInterpolation() == on, "isLinearInterpolation");
        case 3: {
            const bool cage = subd.getIsCageFaceEvaluation();
            subd.setUseLogicalIds(on);
            // Logical ids switch on only while cage face evaluation is off. Asking for them with
            // it on must leave them off, which is why the cage flag is read first.
            return expect(subd.getUseLogicalIds() == (on && !cage), "setUseLogicalIds");
        }
        case 4:
            subd.setIsCageFaceEvaluation(on);
            expect(subd.getIsCageFaceEvaluation() == on, "setIsCageFaceEvaluation");
            // Switching cage faces on has to clear logical ids; switching them off demands nothing
            // of that flag.
            return expect(!on || !subd.getUseLogicalIds(), "cage faces left logical ids on");
        case 5: {
            const std::size_t budget = in.PickValueInArray(kBudgets);
            subd.setRecordBudget(budget);
            return expect(subd.getRecordBudget() == budget, "setRecordBudget");
        }
        case 6: {
            // Out-of-range levels such as -1 or INT_MAX must read back unchanged too: the setter
            // stores what it gets, unlike subdivide.
            const int stored = level(in);
            subd.setLevel(stored);
            return expect(subd.getLevel() == stored, "setLevel");
        }
        default: {
            const std::string before = meshText(subd);
            // Storing the level already held must be a plain store that neither refines the mesh
            // nor resets it.
            subd.setLevel(subd.getLevel());
            expect(meshText(subd) == before, "setLevel changed the mesh");
        }
    }
}

void subdivide(QelSubd& subd, FuzzedDataProvider& in) {
    const int steps = level(in);
    const std::string before = meshText(subd);
    const int levelBefore = subd.getLevel();
    if (steps >= 1 && steps <= 15) {
        // A face of n corners becomes n quads, then each quad four.
        long long faces = subd.getNumFaceVertices();
        // For a cube, 24 face corners make 24 quads after one step, 96 after two and 384 after
        // three. The loop stops once the count passes the limit, so 15 steps cannot overflow it.
        for (int i = 1; i < steps && faces <= kMaxCells; ++i) faces *= 4;
        // Leaves before the library is called, so an oversized refinement costs neither time nor
        // memory.
        if (faces > kMaxCells) return;
        subd.subdivide(steps);
        // A depth past 15 is refused with nothing changed.
        if (currentFaceCount(subd) != faces)
            expect(meshText(subd) == before && subd.getLevel() == levelBefore,
                   "subdivide made the wrong number of faces");
        return;
    }
    // 0 only stores the depth; a negative level or one past 15 is refused.
    subd.subdivide(steps);
    expect(meshText(subd) == before, "subdivide changed the mesh it had to leave");
    // A depth of 0 is left out because storing it is allowed to change the level.
    if (steps != 0) expect(subd.getLevel() == levelBefore, "a refused subdivide changed the level");
}

void setVertexPositions(QelSubd& subd, FuzzedDataProvider& in) {
    static const int kCounts[] = {-1, INT_MIN, INT_MAX, 0, 1, 2, 3};
    const int vertices = subd.getNumVertices(false);
    // With logical ids at level 1 the indices are base vertices.
    const int size = std::max(vertices, subd.getNumVertices(true));
    // This may be negative, equal to the vertex count or far past it; the range worked out below
    // has to cope with each.
    const int first = index(in, vertices);
    const int count = in.ConsumeBool() ? in.ConsumeIntegralInRange(0, vertices + 1)
                                       : in.PickValueInArray(kCounts);
    const int drawn = in.ConsumeIntegralInRange(0, 12);
    // The source holds an entry for every vertex and is read from its start, so a copy clipped to
    // the mesh stays inside it even when the count is INT_MAX.
    std::vector<float> values(3 * static_cast<std::size_t>(size));
    // Past the drawn floats the filler repeats every seven values, not every three, so
    // neighbouring vertices differ: 0, 0.125, 0.25, then 0.375, 0.5, 0.625. A copy shifted by one
    // vertex then shows up.
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] =
            static_cast<int>(i) < drawn ? coordinate(in) : 0.125f * static_cast<float>(i % 7);

    // Under logical ids an index need not be a vertex of the current mesh, so the call is still
    // made but its result is not compared.
    const bool plain = !subd.getUseLogicalIds();
    std::vector<float> before;
    for (int v = 0; plain && v < vertices; ++v) {
        const float* p = subd.getVertexPosition(static_cast<unsigned>(v));
        before.insert(before.end(), p, p + 3);
    }
    subd.setVertexPositions(values.empty() ? nullptr : values.data(), first, count);
    if (!plain) return;
    // A negative count means up to the last vertex. With 8 vertices, first 6 and count 5 the end
    // is clipped from 11 to 8. The sum is made in 64 bits because first and count can both be
    // INT_MAX.
    const long long end = count < 0 ? vertices : std::min<long long>(vertices, 1LL * first + count);
    for (int v = 0; v < vertices; ++v) {
        const bool copied = first >= 0 && v >= first && v < end;
        // The source starts at its own entry 0, not at `first`: with first 6, vertex 7 takes the
        // floats from values[3] on. Vertices outside the range must keep their old position.
        const float* want = copied ? &values[3 * static_cast<std::size_t>(v - first)]
                                   : &before[3 * static_cast<std::size_t>(v)];
        // Comparing bits lets a NaN match itself and tells -0 from 0, which a float comparison
        // would not.
        expect(sameBits(subd.getVertexPosition(static_cast<unsigned>(v)), want, 3),
               "setVertexPositions wrote the wrong vertices");
    }
}

}  // namespace apifuzz
