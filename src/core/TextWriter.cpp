// The mesh as seven lines of text, optionally after a readable dump of the
// id maps. Floats carry enough digits to be read back bit for bit.
#include <algorithm>
#include <limits>
#include <locale>
#include <ostream>
#include <vector>

#include "core/QelSubdImpl.h"

namespace qelsubd {

namespace {

// The caller's formatting is set aside for the text and given back after:
// hex integers, fixed floats, few digits or a locale's thousands separators
// would make a text that `read` takes differently or not at all.
class PlainFormat {
public:
    explicit PlainFormat(std::ostream& out)
        : out_(out),
          flags_(out.flags()),
          precision_(out.precision()),
          width_(out.width()),
          locale_(out.imbue(std::locale::classic())) {
        out.flags(std::ios::dec);
        // Enough significant digits to tell every float from its neighbours.
        out.precision(std::numeric_limits<float>::max_digits10);
        out.width(0);
    }
    ~PlainFormat() {
        out_.imbue(locale_);
        out_.width(width_);
        out_.precision(precision_);
        out_.flags(flags_);
    }
    PlainFormat(const PlainFormat&) = delete;
    PlainFormat& operator=(const PlainFormat&) = delete;

private:
    std::ostream& out_;
    std::ios::fmtflags flags_;
    std::streamsize precision_;
    std::streamsize width_;
    std::locale locale_;
};

template <typename Values>
void writeLine(std::ostream& out, const Values& values, size_t count) {
    out << "\t\t";
    for (size_t i = 0; i < count; ++i) out << values[i] << " ";
    out << std::endl;
}

template <typename Points>
void writePointLine(std::ostream& out, const Points& points, size_t count) {
    out << "\t\t";
    for (size_t i = 0; i < count; ++i)
        for (float x : points[i]) out << x << " ";
    out << std::endl;
}

// Only a mesh with creases or holes has the section, so every other text
// stays as it was.
void writeCreases(std::ostream& out, const Creases& creases) {
    out << "\t\tcreases " << creases.edges.size() << " " << creases.vertices.size() << " "
        << creases.holes.size() << std::endl;
    out << "\t\t";
    for (const SharpEdge& e : creases.edges)
        out << e.lo << " " << e.hi << " " << e.sharpness << " ";
    out << std::endl << "\t\t";
    for (const SharpVertex& v : creases.vertices) out << v.vertex << " " << v.sharpness << " ";
    out << std::endl;
    writeLine(out, creases.holes, creases.holes.size());
}

}  // namespace

bool QelSubdImpl::write(std::ostream& out) {
    const PlainFormat plain(out);
    if (getUseLogicalIds()) writeIdMaps(out);
    // The stored mesh is written as the caller gave it, without the copies
    // that split it.
    const bool caller = showsCallerIds();
    const size_t vertices = caller ? callerIds.vertexCount : mesh.positions.size();
    const size_t uvs = caller ? callerIds.uvCount : mesh.uvs.size();
    out << "\t\t" << vertices << " " << uvs << " " << mesh.faceCount() << std::endl;
    writePointLine(out, mesh.positions, vertices);
    writePointLine(out, mesh.uvs, uvs);
    writeLine(out, mesh.faceIds, mesh.faceIds.size());
    size_t corners = 0;
    out << "\t\t";
    for (int n : mesh.faceVertexCounts) {
        out << n << " ";
        corners += static_cast<size_t>(n);
    }
    out << std::endl;
    writeLine(out, caller ? callerIds.faceVertexIndices : mesh.faceVertexIndices, corners);
    writeLine(out, caller ? callerIds.faceUVIndices : mesh.faceUVIndices, corners);
    if (!creases.empty()) writeCreases(out, shownCreases());
    writeVertexData(out);
    return out.good();
}

void QelSubdImpl::writeIdMaps(std::ostream& out) {
    ensureLogicalMesh();
    out << "base face ids to logical face ids : " << std::endl;
    const int baseFaces = getLevel() > 0 ? static_cast<int>(firstStep.baseFaceOffsets.size()) - 1
                                         : getNumFaces(false);
    std::vector<int> logical;
    for (int b = 0; b < baseFaces; ++b) {
        getLogicalFaces(b, logical, true);
        out << b << " -> ";
        for (int l : logical) out << l << " ";
        out << std::endl;
    }
    out << std::endl;

    out << "logical face ids to internal face ids : " << std::endl;
    const int logicalFaces = getNumFaces(false);
    std::vector<int> first(static_cast<size_t>(std::max(logicalFaces, 0)));
    std::vector<int> counts(first.size());
    getCellRanges(getLevel(), {}, first, counts);
    for (int l = 0; l < logicalFaces; ++l) {
        out << l << " -> ";
        for (int c = first[l]; c < first[l] + counts[l]; ++c) out << c << " ";
        out << std::endl;
    }
    out << std::endl;
}

}  // namespace qelsubd
