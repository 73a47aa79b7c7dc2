// Reading a mesh text. The text comes from outside: everything is parsed
// into temporaries and checked, and the object changes only when all of it
// is good.
#include <charconv>
#include <climits>
#include <cmath>
#include <istream>
#include <limits>
#include <locale>
#include <sstream>
#include <string>

#include "core/CallerCreases.h"
#include "core/ParallelRelease.h"
#include "core/QelSubdImpl.h"

namespace qelsubd {

namespace {

// Rounded as the hardware rounds: just past the float maximum, short of the
// midpoint between it and 2^128, still to the maximum (nine digits of it
// read as more than it), from there on to an infinity of the sign.
float toFloat(double x) {
    constexpr double kRoundsToInfinity = 0x1.ffffffp127;
    if (x >= kRoundsToInfinity) return std::numeric_limits<float>::infinity();
    if (x <= -kRoundsToInfinity) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(x);
}

// One number as the stream's operator>> reads it, and besides "inf" and
// "nan", which `write` writes for non-finite coordinates. The whole token
// must be the number.
bool parseCoordinate(const std::string& token, double& value) {
    const char* first = token.data();
    const char* last = first + token.size();
    // from_chars takes a minus sign only.
    if (last - first > 1 && *first == '+' && first[1] != '-' && first[1] != '+') ++first;
    const std::from_chars_result parsed = std::from_chars(first, last, value);
    if (parsed.ec == std::errc() && parsed.ptr == last) return true;
    if (parsed.ec != std::errc::result_out_of_range) return false;
    // Beyond double in either direction: the stream refuses an overflow and
    // reads an underflow as zero.
    std::istringstream alone(token);
    alone.imbue(std::locale::classic());
    return alone >> value && alone.peek() == std::char_traits<char>::eof();
}

// Vectors grow with the values actually read, never from a count alone, so
// a huge count in a short text costs nothing.
template <size_t N>
bool readPoints(std::istream& in, int count, std::vector<std::array<float, N>>& points) {
    std::string token;
    for (int i = 0; i < count; ++i) {
        std::array<float, N> p;
        for (float& x : p) {
            double value;
            if (!(in >> token) || !parseCoordinate(token, value)) return false;
            x = toFloat(value);
        }
        points.push_back(p);
    }
    return true;
}

template <typename Accept>
bool readInts(std::istream& in, long long count, std::vector<int>& values, Accept accept) {
    for (long long i = 0; i < count; ++i) {
        int value;
        if (!(in >> value) || !accept(value)) return false;
        values.push_back(value);
    }
    return true;
}

bool readMeshText(std::istream& in, MeshArrays& text) {
    int numVertices, numUVs, numFaces;
    if (!(in >> numVertices >> numUVs >> numFaces)) return false;
    if (numVertices < 0 || numUVs < 0 || numFaces < 0) return false;
    if (!readPoints(in, numVertices, text.positions) || !readPoints(in, numUVs, text.uvs))
        return false;
    auto any = [](int) { return true; };
    if (!readInts(in, numFaces, text.faceIds, any)) return false;
    if (!readInts(in, numFaces, text.faceVertexCounts, [](int n) { return n >= 0; })) return false;
    long long corners = 0;
    for (int n : text.faceVertexCounts) corners += n;
    if (corners > INT_MAX) return false;  // corner offsets are ints
    auto isVertex = [numVertices](int v) { return v >= 0 && v < numVertices; };
    // Texture-coordinate indices may lie outside the list: the topology
    // build then leaves texture space out.
    return readInts(in, corners, text.faceVertexIndices, isVertex) &&
           readInts(in, corners, text.faceUVIndices, any);
}

bool readSharpness(std::istream& in, float& s) {
    std::string token;
    double value;
    if (!(in >> token) || !parseCoordinate(token, value)) return false;
    s = static_cast<float>(value);
    return std::isfinite(value) && std::isfinite(s) && s >= 0.0f;
}

// The optional section after the mesh: the word "creases", the three counts,
// then the sharp edges, the sharp vertices and the hole faces. Text that
// does not start with it is left unread, as before.
bool readCreaseText(std::istream& in, const MeshArrays& text, Creases& creases) {
    in >> std::ws;
    if (in.peek() != 'c') return true;
    std::string word;
    long long edges, vertices, holes;
    if (!(in >> word) || word != "creases" || !(in >> edges >> vertices >> holes)) return false;
    if (edges < 0 || vertices < 0 || holes < 0) return false;
    const int vertexCount = static_cast<int>(text.positions.size());
    auto isVertex = [vertexCount](int v) { return v >= 0 && v < vertexCount; };
    std::vector<SharpEdge> edgeList;
    for (long long i = 0; i < edges; ++i) {
        SharpEdge e;
        if (!(in >> e.lo >> e.hi) || !isVertex(e.lo) || !isVertex(e.hi) || e.lo == e.hi ||
            !readSharpness(in, e.sharpness))
            return false;
        if (e.lo > e.hi) std::swap(e.lo, e.hi);
        edgeList.push_back(e);
    }
    std::vector<SharpVertex> vertexList;
    for (long long i = 0; i < vertices; ++i) {
        SharpVertex v;
        if (!(in >> v.vertex) || !isVertex(v.vertex) || !readSharpness(in, v.sharpness))
            return false;
        vertexList.push_back(v);
    }
    std::vector<int> holeList;
    const int faceCount = text.faceCount();
    if (!readInts(in, holes, holeList, [faceCount](int f) { return f >= 0 && f < faceCount; }))
        return false;
    if (firstMissingEdge(text, edgeList) >= 0) return false;
    creases.setEdges(edgeList);
    creases.setVertices(vertexList);
    creases.setHoles(holeList, true);
    return true;
}

// The optional section after the creases: the word "data", the array
// count, then each array's width, the word "varying" for such an array, and
// its finite values, vertex by vertex. No value starts with a 'v', so the
// word can only be the kind.
bool readDataText(std::istream& in, int vertices, std::vector<int>& widths,
                  std::vector<char>& varying, std::vector<std::vector<float>>& arrays) {
    in >> std::ws;
    if (in.peek() != 'd') return true;
    std::string word;
    long long count;
    if (!(in >> word) || word != "data" || !(in >> count) || count < 0) return false;
    std::string token;
    for (long long a = 0; a < count; ++a) {
        int width;
        if (!(in >> width) || width < 1 || width > kMaxVertexDataWidth) return false;
        in >> std::ws;
        const bool isVarying = in.peek() == 'v';
        if (isVarying && (!(in >> word) || word != "varying")) return false;
        std::vector<float> values;
        for (long long i = 0; i < 1LL * width * vertices; ++i) {
            double value;
            if (!(in >> token) || !parseCoordinate(token, value)) return false;
            const float x = toFloat(value);
            if (!std::isfinite(x)) return false;
            values.push_back(x);
        }
        widths.push_back(width);
        varying.push_back(isVarying);
        arrays.push_back(std::move(values));
    }
    return true;
}

}  // namespace

bool QelSubdImpl::read(std::istream& in) {
    MeshArrays text;
    if (!readMeshText(in, text)) return false;
    text.rebuildFaceOffsets();
    Creases textCreases;
    if (!readCreaseText(in, text, textCreases)) return false;
    std::vector<int> widths;
    std::vector<char> varying;
    std::vector<std::vector<float>> arrays;
    if (!readDataText(in, static_cast<int>(text.positions.size()), widths, varying, arrays))
        return false;
    mesh.swapLists(text);
    releaseMeshInParallel(text);
    mesh.rebuildFaceOffsets();
    dropDerivedData();
    makeWorkingMesh();
    // The text speaks the caller's ids, which the working mesh may have split.
    creases = Creases();
    std::vector<SharpEdge> edges;
    workingSharpEdges(shownIds(), mesh, textCreases.edges, edges);
    creases.setEdges(edges);
    creases.setVertices(workingSharpVertices(shownIds(), textCreases.vertices));
    creases.holes.swap(textCreases.holes);
    keepRepairSharpness();
    creasesChanged();
    vertexData.clear();
    for (std::size_t a = 0; a < widths.size(); ++a)
        addVertexDataChecked(widths[a], arrays[a].data(), varying[a] != 0);
    return true;
}

}  // namespace qelsubd
