/*
 * Reads the tag statements that carry creases, corners, holes and boundary rules. Each tag is
 * split by its counts into integers, floats and strings, then handed to a handler that appends to
 * the mesh or sets a rule. Indices are checked at once against what is defined so far, but whether
 * a crease follows a real edge is known only once all faces are read. That check, the holes from
 * the boundary rule and the final sorting therefore wait for finishTags.
 */
#include "readers/ObjTags.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "readers/ObjNumbers.h"
#include "readers/Printable.h"
#include "readers/Warnings.h"

namespace qelsubd::io {

namespace {

// The arguments of one tag, as views into the file's text, still unparsed.
struct TagArguments {
    ObjWords ints;
    ObjWords floats;
    ObjWords words;
};

// "2/1/0": the counts of integers, numbers and strings that follow.
bool parseCounts(std::string_view text, std::int64_t counts[3]) {
    std::size_t start = 0;
    for (int k = 0; k < 3; ++k) {
        const std::size_t slash = text.find('/', start);
        // The first two parts must end at a slash and the third must not: "2/1" fails on its
        // second part, "2/1/0/4" on its third.
        if ((k < 2) == (slash == std::string_view::npos)) return false;
        const std::string_view part = slash == std::string_view::npos
                                          ? text.substr(start)
                                          : text.substr(start, slash - start);
        // An empty part, as in "2//0", is malformed to parseObjInteger and so fails here.
        if (parseObjInteger(part, counts[k]) != NumberStatus::Ok || counts[k] < 0) return false;
        start = slash + 1;
    }
    return true;
}

// Tags count from 0, unlike face corners, and a negative index is refused rather than counted
// back. With 8 vertices defined, 0 to 7 are valid.
int tagIndex(std::string_view word, long long defined, const std::string& what,
             const LineError& error) {
    std::int64_t value = 0;
    const NumberStatus status = parseObjInteger(word, value);
    if (status == NumberStatus::Malformed)
        error.fail("malformed " + what + " index " + quoted(word));
    if (status != NumberStatus::Ok || value < 0 || value >= defined)
        error.fail(what + " index " + printable(word) + " out of range (" +
                   std::to_string(defined) + " defined so far; tags count from 0)");
    return static_cast<int>(value);
}

// One sharpness for all `entries`, or one each.
std::vector<float> sharpnessOf(const TagArguments& args, std::size_t entries, const char* each,
                               const LineError& error) {
    // A crease over 5 vertices has 4 edges, so it takes 1 or 4 values; 2 would be ambiguous and
    // fails.
    if (args.floats.size() != 1 && args.floats.size() != entries)
        error.fail("needs one sharpness or one per " + std::string(each) + " (" +
                   std::to_string(entries) + "), found " + std::to_string(args.floats.size()));
    std::vector<float> values;
    for (std::size_t i = 0; i < entries; ++i) {
        const std::string_view word = args.floats[args.floats.size() == 1 ? 0 : i];
        const float value = objNumber(word, error);
        if (value < 0) error.fail("sharpness " + quoted(word) + " is negative");
        values.push_back(value);
    }
    return values;
}

// t crease n/1/0 v0 ... v(n-1) s: the edges of a chain of vertices.
void crease(const TagArguments& args, ObjMesh& obj, const LineError& error) {
    // The subtraction relies on the minimum of 2 integers in kTags; with none it would wrap
    // around.
    const std::vector<float> sharpness = sharpnessOf(args, args.ints.size() - 1, "edge", error);
    MeshCreases& creases = obj.mesh.creases;
    // "t crease 3/1/0 0 1 2 4" adds edges 0-1 and 1-2, both with sharpness 4.
    int previous = tagIndex(args.ints[0], obj.mesh.numVertices(), "vertex", error);
    for (std::size_t i = 1; i < args.ints.size(); ++i) {
        const int next = tagIndex(args.ints[i], obj.mesh.numVertices(), "vertex", error);
        creases.edgeVertices.push_back(previous);
        creases.edgeVertices.push_back(next);
        creases.edgeSharpness.push_back(sharpness[i - 1]);
        // One line per edge, in step with edgeSharpness, so that checkCreaseEdges can name the
        // line of a bad edge after the whole file is read.
        obj.sharpEdgeLines.push_back(error.line());
        previous = next;
    }
}

// t corner n/1/0 v0 ... v(n-1) s
void corner(const TagArguments& args, ObjMesh& obj, const LineError& error) {
    const std::vector<float> sharpness = sharpnessOf(args, args.ints.size(), "vertex", error);
    MeshCreases& creases = obj.mesh.creases;
    for (std::size_t i = 0; i < args.ints.size(); ++i) {
        // Repeated vertices are appended as they come, across tags too; normalise keeps the last
        // value.
        creases.vertices.push_back(tagIndex(args.ints[i], obj.mesh.numVertices(), "vertex", error));
        creases.vertexSharpness.push_back(sharpness[i]);
    }
}

// t hole n/0/0 f0 ... f(n-1)
void hole(const TagArguments& args, ObjMesh& obj, const LineError& error) {
    // applyObjTag has no rule on floats per tag, so the handler refuses them itself.
    if (!args.floats.empty())
        error.fail("a hole takes no numbers, found " + std::to_string(args.floats.size()));
    for (std::string_view word : args.ints)
        obj.mesh.creases.holes.push_back(tagIndex(word, obj.mesh.numFaces(), "face", error));
}

// One warning per file, for the first tag not taken.
void warnNotTaken(std::string_view name, const std::string& why, ObjMesh& obj,
                  const LineError& error) {
    // The flag is shared by unknown tags and unsupported rule values, so whichever comes first
    // uses up the one warning.
    if (obj.unknownTagSeen) return;
    obj.unknownTagSeen = true;
    warn(obj.warnings, escapeControls(error.where()) + ": tag " + quoted(name) + " is not taken (" +
                           why + "); such tags are ignored");
}

// The value of a boundary rule: its number, or its word in any case, with
// or without hyphens. -1 for none of `words`.
int ruleValue(const TagArguments& args, std::initializer_list<std::string_view> words,
              const LineError& error) {
    // The value may stand among the integers or the strings, but exactly once in total.
    if (args.ints.size() + args.words.size() != 1 || !args.floats.empty())
        error.fail("a boundary rule takes one integer or one word");
    std::string word;
    for (char ch : args.ints.empty() ? args.words[0] : args.ints[0])
        if (ch != '-' && ch != '_')
            word += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    int value = 0;
    // The position in the list is the rule's number: for none, edgeonly, edgeandcorner both "2"
    // and "Edge-And-Corner" give 2.
    for (std::string_view known : words) {
        if (word == known || word == std::to_string(value)) return value;
        ++value;
    }
    return -1;
}

// t interpolateboundary 1/0/0 2, or 0/0/1 edge-and-corner
void interpolateBoundary(const TagArguments& args, ObjMesh& obj, const LineError& error) {
    const int value = ruleValue(args, {"none", "edgeonly", "edgeandcorner"}, error);
    if (value < 0)
        return warnNotTaken("interpolateboundary",
                            "only 0 / none, 1 / edge-only and 2 / edge-and-corner are", obj, error);
    // Both flags are set by each accepted rule, so the last tag wins: 2 followed by 0 leaves holes
    // on and hard corners off. The holes are added in finishTags, when all faces are known.
    obj.boundaryFacesAreHoles = value == 0;
    obj.mesh.boundary.hardCorners = value == 2;
}

// t facevaryinginterpolateboundary 1/0/0 1: texture corners kept or not;
// the rules that keep more of the texture boundary linear are not followed.
void faceVaryingBoundary(const TagArguments& args, ObjMesh& obj, const LineError& error) {
    const int value = ruleValue(args, {"none", "cornersonly"}, error);
    if (value < 0)
        return warnNotTaken("facevaryinginterpolateboundary",
                            "only 0 / none and 1 / corners-only are", obj, error);
    // Rule 0 lets texture corners round off, which overrides hardUVBoundary in buildMesh; rule 1
    // leaves the choice to that option.
    obj.mesh.boundary.smoothUVCorners = value == 0;
}

// One supported tag with the limits applyObjTag enforces before `apply` runs, so handlers may
// count on them.
struct Tag {
    std::string_view name;
    std::size_t leastInts;
    bool takesWords;
    void (*apply)(const TagArguments&, ObjMesh&, const LineError&);
};

// The two rules ask for 0 integers because their value may come as a word; ruleValue checks that
// there is one.
constexpr Tag kTags[] = {
    {"crease", 2, false, crease},
    {"corner", 1, false, corner},
    {"hole", 1, false, hole},
    {"interpolateboundary", 0, true, interpolateBoundary},
    {"facevaryinginterpolateboundary", 0, true, faceVaryingBoundary},
};

}  // namespace

// Validates from the outside in: name, counts, number of arguments, limits of the tag. Only then
// does a handler see the arguments.
void applyObjTag(const ObjWords& words, ObjMesh& obj, const LineError& error) {
    if (words.size() < 2) error.fail("a tag needs a name (t NAME ints/floats/strings ...)");
    const Tag* tag = nullptr;
    for (const Tag& row : kTags)
        if (row.name == words[1]) tag = &row;
    // Leaves before the counts are read, so the arguments of an unknown tag are not checked at
    // all.
    if (!tag)
        return warnNotTaken(words[1],
                            "only crease, corner, hole, interpolateboundary and "
                            "facevaryinginterpolateboundary are",
                            obj, error);
    if (words.size() < 3) error.fail("a " + std::string(tag->name) + " tag needs its counts");
    std::int64_t counts[3];
    if (!parseCounts(words[2], counts))
        error.fail("malformed tag counts " + quoted(words[2]) + " (expected ints/floats/strings)");
    // Without "t", the name and the counts word: "t crease 3/1/0 0 1 2 4" has 7 words and 4
    // arguments.
    const std::int64_t given = static_cast<std::int64_t>(words.size() - 3);
    // Each count alone first, so that their sum cannot overflow.
    if (counts[0] > given || counts[1] > given || counts[2] > given ||
        counts[0] + counts[1] + counts[2] != given)
        error.fail("tag counts " + printable(words[2]) + " do not match the " +
                   std::to_string(given) + " arguments given");
    const std::string name(tag->name);
    if (counts[2] != 0 && !tag->takesWords) error.fail("a " + name + " takes no strings");
    if (counts[0] < static_cast<std::int64_t>(tag->leastInts))
        error.fail("a " + name + " needs at least " + std::to_string(tag->leastInts) +
                   " indices, found " + std::to_string(counts[0]));
    TagArguments args;
    // The order is fixed as integers, floats, strings. For counts 3/1/0, words 3 to 5 are integers
    // and word 6 is the float. The equality check above keeps these ranges inside `words`.
    args.ints.assign(words.begin() + 3, words.begin() + 3 + counts[0]);
    args.floats.assign(words.begin() + 3 + counts[0], words.begin() + 3 + counts[0] + counts[1]);
    args.words.assign(words.begin() + 3 + counts[0] + counts[1], words.end());
    tag->apply(args, obj, error);
}

namespace {

// Gives an edge one key whichever way it is walked: 5-2 and 2-5 both have 2 in the upper half and
// 5 in the lower. Vertex indices must not be negative, which index() ensures.
std::uint64_t edgeKey(int a, int b) {
    return (static_cast<std::uint64_t>(std::min(a, b)) << 32) |
           static_cast<std::uint32_t>(std::max(a, b));
}

void checkCreaseEdges(const ObjMesh& obj, const std::string& name) {
    const MeshCreases& creases = obj.mesh.creases;
    if (creases.numEdges() == 0) return;
    const ControlMesh& mesh = obj.mesh;
    const auto key = edgeKey;
    std::unordered_set<std::uint64_t> edges;
    // `first` is summed along the way because parseObj calls computeOffsets only after the tags
    // are finished.
    for (int f = 0, first = 0; f < mesh.numFaces(); first += mesh.faceVertexCounts[f++]) {
        const int n = mesh.faceVertexCounts[f];
        // The modulo adds the closing edge: a quad joins corners 0-1, 1-2, 2-3 and 3-0.
        for (int c = 0; c < n; ++c)
            edges.insert(key(mesh.faceVertexIndices[first + c],
                             mesh.faceVertexIndices[first + (c + 1) % n]));
    }
    for (int e = 0; e < creases.numEdges(); ++e) {
        const int a = creases.edgeVertices[2 * e];
        const int b = creases.edgeVertices[2 * e + 1];
        // a == b is tested by itself, since a face that repeats a vertex in neighbouring corners
        // puts just such a key in the set.
        if (a == b || !edges.count(key(a, b)))
            LineError(name, obj.sharpEdgeLines[e])
                .fail("no edge of the mesh joins vertices " + std::to_string(a) + " and " +
                      std::to_string(b) + " (a crease runs along an edge)");
    }
}

// Every face with an edge that no other face shares.
void addBoundaryHoles(ControlMesh& mesh) {
    // Two passes, because an edge's use count is final only after all faces are seen. In a flat 3
    // by 3 grid of quads the outer 8 become holes and the middle one stays.
    std::unordered_map<std::uint64_t, int> uses;
    const auto forEachEdge = [&mesh](auto&& visit) {
        for (int f = 0, first = 0; f < mesh.numFaces(); first += mesh.faceVertexCounts[f++]) {
            const int n = mesh.faceVertexCounts[f];
            for (int c = 0; c < n; ++c)
                visit(f, edgeKey(mesh.faceVertexIndices[first + c],
                                 mesh.faceVertexIndices[first + (c + 1) % n]));
        }
    };
    forEachEdge([&uses](int, std::uint64_t key) { ++uses[key]; });
    // A face is pushed once per such edge, so a grid corner appears twice; normalise removes the
    // repeats.
    forEachEdge([&](int f, std::uint64_t key) {
        if (uses[key] == 1) mesh.creases.holes.push_back(f);
    });
}

// As the library keeps them: sorted, each edge (lower vertex first), vertex
// and hole once with its last sharpness, a sharpness of 0 left out.
void normalise(MeshCreases& creases) {
    // Assigning through the map lets a later entry replace an earlier one, in either direction of
    // the edge.
    std::map<std::pair<int, int>, float> edges;
    for (int e = 0; e < creases.numEdges(); ++e) {
        const int a = creases.edgeVertices[2 * e], b = creases.edgeVertices[2 * e + 1];
        edges[{std::min(a, b), std::max(a, b)}] = creases.edgeSharpness[e];
    }
    std::map<int, float> vertices;
    for (int v = 0; v < creases.numVertices(); ++v)
        vertices[creases.vertices[v]] = creases.vertexSharpness[v];
    const std::set<int> holes(creases.holes.begin(), creases.holes.end());
    // Cleared only now that the maps and the set hold everything.
    creases = MeshCreases();
    for (const auto& [pair, sharpness] : edges) {
        // Zeros are dropped after merging, so a later 0 cancels a crease: 3-1 at 2, then 1-3 at 0,
        // leaves no entry.
        if (sharpness == 0) continue;
        creases.edgeVertices.push_back(pair.first);
        creases.edgeVertices.push_back(pair.second);
        creases.edgeSharpness.push_back(sharpness);
    }
    for (const auto& [vertex, sharpness] : vertices) {
        if (sharpness == 0) continue;
        creases.vertices.push_back(vertex);
        creases.vertexSharpness.push_back(sharpness);
    }
    creases.holes.assign(holes.begin(), holes.end());
}

}  // namespace

// The order matters. The edge check needs creases still in step with sharpEdgeLines, which
// normalise breaks by sorting and merging, and the boundary holes must be in place before
// normalise removes duplicates.
void finishTags(ObjMesh& obj, const std::string& name) {
    checkCreaseEdges(obj, name);
    if (obj.boundaryFacesAreHoles) addBoundaryHoles(obj.mesh);
    normalise(obj.mesh.creases);
}

}  // namespace qelsubd::io
