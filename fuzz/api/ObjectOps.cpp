// Queries, bounds, id mappings and whole objects: the text round trip, copies
// and assignment.
#include <algorithm>
#include <climits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "api/Checks.h"
#include "api/Draws.h"
#include "api/Ops.h"

namespace apifuzz {

namespace {

// Marks an output that a call has not written. 1234.5 has an exact binary form, so comparing with
// == involves no rounding.
constexpr double kUntouched = 1234.5;
// getCellsOfFace lists 4^level cells: past this the list alone is slow.
constexpr int kMaxListedLevel = 7;

// Holds minX, maxX, minY, maxY, minZ, maxZ in the argument order of the bounds calls, so axis a
// has its minimum at v[2a] and its maximum at v[2a + 1].
struct Box {
    double v[6] = {kUntouched, kUntouched, kUntouched, kUntouched, kUntouched, kUntouched};
    bool untouched() const {
        return std::all_of(v, v + 6, [](double x) { return x == kUntouched; });
    }
};

// A box is all written or all untouched, and no minimum passes its maximum.
void expectBox(const Box& b, const char* call) {
    if (b.untouched()) return;
    for (int axis = 0; axis < 3; ++axis) {
        const double lo = b.v[2 * axis], hi = b.v[2 * axis + 1];
        expect(lo != kUntouched && hi != kUntouched, call);
        // Written as a negation so that a NaN bound passes: every comparison with NaN is false,
        // and lo <= hi would reject it.
        expect(!(lo > hi), call);
    }
}

// Gives 0 to 4 ids. The empty list is a case of its own for the callers: getFacesBounds then
// leaves its box untouched, and getCellRanges takes ids 0, 1, 2 and so on.
std::vector<int> drawIds(FuzzedDataProvider& in, int bound) {
    std::vector<int> ids(in.ConsumeIntegralInRange<std::size_t>(0, 4));
    for (int& id : ids) id = index(in, bound);
    return ids;
}

// is_sorted lets equal neighbours pass, so this checks the order but not that each entry is
// unique.
void expectSorted(const std::vector<int>& values, const char* what) {
    expect(std::is_sorted(values.begin(), values.end()), what);
}

// Compares three views of the same creases and holes: the lists, the counts and the queries for a
// single edge, vertex or face.
void checkCreaseLists(QelSubd& subd) {
    std::vector<int> pairs, vertices, holes;
    std::vector<float> edgeSharpness, vertexSharpness;
    subd.getSharpEdges(pairs, edgeSharpness);
    subd.getSharpVertices(vertices, vertexSharpness);
    subd.getHoleFaces(holes);
    const std::size_t edges = static_cast<std::size_t>(subd.getNumSharpEdges());
    // The sizes are compared before the loop because it indexes both vectors by the edge count: 3
    // edges need 6 vertex indices and 3 sharpness values.
    expect(pairs.size() == 2 * edges && edgeSharpness.size() == edges, "sharp edge count");
    for (std::size_t i = 0; i < edges; ++i) {
        // The strict < also rules out an edge from a vertex to itself. A sharpness of 0 is not
        // stored, so a listed one must be positive.
        expect(pairs[2 * i] < pairs[2 * i + 1] && edgeSharpness[i] > 0, "a sharp edge entry");
        expect(subd.getEdgeSharpness(pairs[2 * i], pairs[2 * i + 1]) == edgeSharpness[i],
               "getSharpEdges and getEdgeSharpness differ");
    }
    expect(vertices.size() == static_cast<std::size_t>(subd.getNumSharpVertices()) &&
               vertexSharpness.size() == vertices.size(),
           "sharp vertex count");
    expectSorted(vertices, "sharp vertices out of order");
    for (std::size_t i = 0; i < vertices.size(); ++i)
        expect(subd.getVertexSharpness(vertices[i]) == vertexSharpness[i],
               "getSharpVertices and getVertexSharpness differ");
    expect(holes.size() == static_cast<std::size_t>(subd.getNumHoleFaces()), "hole count");
    expectSorted(holes, "holes out of order");
    for (int f : holes) expect(subd.isFaceHole(f) && !subd.isFaceEvaluable(f), "a listed hole");
}

}  // namespace

void queryLimits(QelSubd& subd, FuzzedDataProvider& in) {
    const int vertices = subd.getNumVertices(false);
    const int v = index(in, vertices);
    // A negative v turns into a huge unsigned index (-1 becomes 4294967295 with 32-bit ints),
    // which lies past the last vertex and must give null.
    const float* limit = subd.getLimitPosition(static_cast<unsigned>(v));
    // With logical ids the call may have refined the mesh first.
    const bool inside = v >= 0 && v < subd.getNumVertices(false);
    // Uses the count read after the call. A triangle and a quad sharing an edge have 5 vertices
    // and 6 edges; the logical refinement makes that 5 + 2 + 6 = 13, so v = 5 starts outside and
    // ends up inside.
    expect((limit != nullptr) == inside, "getLimitPosition answered for the wrong vertices");
    if (!inside) return;
    // getVertexPosition checks no index, so it may only be called once v is known to be inside.
    const float* control = subd.getVertexPosition(static_cast<unsigned>(v));
    // The sum itself is not checked. Storing it in a volatile keeps the compiler from dropping the
    // six reads, so both pointers really are followed.
    volatile float sum = limit[0] + limit[1] + limit[2] + control[0] + control[1] + control[2];
    (void)sum;
}

void queryBounds(QelSubd& subd, FuzzedDataProvider& in) {
    Box b;
    double* o = b.v;
    const bool cageIds = in.ConsumeBool(), logicalIds = in.ConsumeBool();
    // The two counts can use different numberings. A single pentagon with logical ids on has 5
    // logical faces but 1 current face, and the larger bound lets the drawn ids reach all of them.
    const int faces = std::max(subd.getNumFaces(false), subd.getNumFaces(true));
    switch (in.ConsumeIntegralInRange(0, 3)) {
        case 0:
            subd.getBoundingBox(o, o + 1, o + 2, o + 3, o + 4, o + 5);
            // This call takes no id, so only a mesh without vertices may leave the box untouched.
            // The other cases may also do so for an id that addresses nothing.
            expect(b.untouched() == subd.isEmpty(), "getBoundingBox of the wrong meshes");
            return expectBox(b, "getBoundingBox");
        case 1:
            subd.getFaceBounds(index(in, faces), o, o + 1, o + 2, o + 3, o + 4, o + 5, cageIds,
                               logicalIds);
            return expectBox(b, "getFaceBounds");
        case 2:
            subd.getFacesBounds(drawIds(in, faces), o, o + 1, o + 2, o + 3, o + 4, o + 5, cageIds,
                                logicalIds);
            return expectBox(b, "getFacesBounds");
        default:
            // The argument is a face tag, not an index, so negative values are ordinary input and
            // a tag that no face carries leaves the box untouched.
            subd.getFaceIdBounds(in.ConsumeIntegralInRange(-3, 6), o, o + 1, o + 2, o + 3, o + 4,
                                 o + 5);
            return expectBox(b, "getFaceIdBounds");
    }
}

void queryMesh(QelSubd& subd, FuzzedDataProvider& in) {
    checkCreaseLists(subd);
    const QelSubd::Repairs repairs = subd.getRepairs();
    expect(repairs.cutEdges.size() % 2 == 0, "cut edges are not pairs");
    expectSorted(repairs.splitVertices, "split vertices out of order");
    expectSorted(repairs.repeatedCornerFaces, "repeated-corner faces out of order");
    expect(subd.isEmpty() == (subd.getNumVertices(false) == 0), "isEmpty");
    const int faces = currentFaceCount(subd);
    const int face = index(in, faces);
    // The queries inside check no index themselves, so an id drawn outside the mesh has to be
    // dropped here.
    if (face >= 0 && face < faces) {
        subd.getFaceId(face);
        expect(!subd.isFaceHole(face) || !subd.isFaceEvaluable(face), "a hole is evaluable");
    }
    const int uvs = subd.getNumUVs();
    const int uv = index(in, uvs);
    if (uv >= 0 && uv < uvs) {
        // Reads the second float of the pair, the one further from the returned pointer.
        volatile float s = subd.getUV(static_cast<unsigned>(uv))[1];
        (void)s;
    }
    subd.getNumFaces(false);
    subd.getNumVertices(true);
}

void mapIds(QelSubd& subd, FuzzedDataProvider& in) {
    // -1 and 16 lie just outside the accepted levels 0 to 15. The valid ones stay small because
    // the array grows fourfold per level.
    static const int kListLevels[] = {-1, 0, 1, 2, 3, 16};
    const int faces = std::max(currentFaceCount(subd), subd.getNumFaces(false));
    const int id = index(in, faces);
    const double u = parameter(in), v = parameter(in);
    int cell = -7, face = -7;
    double a = kUntouched, b = kUntouched;
    std::vector<int> list;
    switch (in.ConsumeIntegralInRange(0, 9)) {
        case 0: {
            int* cells = nullptr;
            int count = 0;
            // The second call receives the array and count of the first, so it has to reuse that
            // array or release and replace it.
            for (int i = 0; i < 2; ++i) {
                subd.getSubFaces(in.PickValueInArray(kListLevels), id, &cells, &count);
                expect(count >= 0 && (count == 0 || cells != nullptr), "getSubFaces' array");
            }
            // Only the last array belongs to the caller here, and delete[] on null does nothing
            // when the last call found no range.
            delete[] cells;
            return;
        }
        case 1: return subd.faceToCellParam(id, u, v, &cell, &a, &b);
        case 2: return subd.cellToFaceParam(level(in), id, u, v, &face, &a, &b);
        case 3: return subd.getCellBaseFace(level(in), id, &face);
        case 4: return subd.cellToLogicalFaceParam(level(in), id, u, v, &face, &a, &b);
        case 5: {
            list = drawIds(in, faces);
            std::vector<int> first(in.ConsumeIntegralInRange<std::size_t>(0, 4), -7);
            // The call handles first.size() entries and reads one id for each from a list that is
            // not empty, so the sizes must match: with 3 ids, a drawn size of 1 grows to 3 and one
            // of 4 is cut to 3.
            if (!list.empty()) first.resize(list.size(), -7);
            std::vector<int> counts(first.size(), -7);
            subd.getCellRanges(level(in), list, first, counts);
            // Entries start at -7, so one that the call skipped fails this check just as a
            // negative count does.
            for (int c : counts) expect(c >= 0, "getCellRanges left an entry or counted below 0");
            return;
        }
        case 6: return subd.getLogicalFaces(id, list, in.ConsumeBool());
        case 7: subd.getBaseFaceOfLogicalFace(id); return;
        case 8:
            // Level 7 already gives 4^7 = 16384 cells. The stored level is tested because this
            // call lists cells by it, and setLevel can change it without refining.
            if (subd.getLevel() <= kMaxListedLevel) subd.getCellsOfFace(id, list, true);
            return;
        default: subd.getFaceOfCell(id); return;
    }
}

// Every mesh, refined or not, is repaired as a build of its text is, so
// the text read back writes itself again.
void roundTripText(std::unique_ptr<QelSubd>& subd, FuzzedDataProvider& in) {
    const std::string text = meshText(*subd);
    std::unique_ptr<QelSubd> fresh(QelSubd::build());
    std::istringstream input(text);
    expect(fresh->read(input), "read refused what write wrote");
    expect(meshText(*fresh) == text, "write, read and write again changed the text");
    switch (in.ConsumeIntegralInRange(0, 3)) {
        case 0: return;
        case 1: {
            // Most cuts are refused, and a refused read changes nothing.
            std::istringstream cut(
                text.substr(0, in.ConsumeIntegralInRange<std::size_t>(0, text.size())));
            // A cut can still be accepted, for instance when it loses only trailing white space or
            // nothing at all; the object then goes on with the mesh it read.
            if (!subd->read(cut))
                expect(meshText(*subd) == text, "a refused read changed the mesh");
            return;
        }
        case 2: {
            std::istringstream again(text);
            // The read must come first: && evaluates left to right, so the text compared is that
            // of the mesh just read.
            expect(subd->read(again) && meshText(*subd) == text, "reading its own text back");
            expect(subd->getLevel() == 0, "read left a level");
            return;
        }
        // The old object is destroyed and the program goes on with the one built from text, whose
        // options are the defaults.
        default: subd = std::move(fresh);
    }
}

void copyObject(std::unique_ptr<QelSubd>& subd, FuzzedDataProvider& in) {
    std::unique_ptr<QelSubd> copy(QelSubd::build(subd.get()));
    expect(copy != nullptr, "no copy of an object the factories made");
    expect(meshText(*copy) == meshText(*subd), "a copy's text differs from its source's");
    // The source may be refined or in cage-face mode, but its current mesh becomes the copy's
    // level-0 mesh, and only the logical-id option carries over.
    expect(copy->getLevel() == 0 && !copy->getIsCageFaceEvaluation() &&
               copy->getUseLogicalIds() == subd->getUseLogicalIds(),
           "a copy took the wrong options");
    // Moving destroys the source, so later operations would expose a copy that still leaned on its
    // arrays. Otherwise the copy dies here and the source has to survive that.
    if (in.ConsumeBool()) subd = std::move(copy);
}

void assignObject(std::unique_ptr<QelSubd>& subd, FuzzedDataProvider& in) {
    // Taken before any assignment, since after a self-assignment there is no unchanged object left
    // to compare with.
    const std::string text = meshText(*subd);
    if (in.ConsumeBool()) {
        QelSubd& same = *subd;
        *subd = same;
        expect(meshText(*subd) == text, "assigning an object to itself changed it");
        return;
    }
    std::unique_ptr<QelSubd> target(QelSubd::build());
    *target = *subd;
    expect(meshText(*target) == text, "an assigned object's text differs from its source's");
    // Unlike the check in copyObject, this one includes the record budget, which assignment
    // carries over as well.
    expect(target->getLevel() == 0 && target->getUseLogicalIds() == subd->getUseLogicalIds() &&
               target->getRecordBudget() == subd->getRecordBudget(),
           "assignment took the wrong options");
    if (in.ConsumeBool()) subd = std::move(target);
}

}  // namespace apifuzz
