/*
 * Checks OBJ text one line at a time and builds a cleaned copy as it goes. Each line loses its
 * line end and comment and is split into words, and the first word picks the check. Running counts
 * of vertices, texture coordinates and normals carry over from line to line, so a face is held
 * against what stands above it. The first problem throws, so the copy is returned only when every
 * line has passed.
 */
#include "cli/ObjLineCheck.h"

#include <cerrno>
#include <cstdlib>
#include <set>
#include <sstream>
#include <vector>

#include "cli/UserError.h"

namespace qelsubd::cli {

namespace {

// The mesh loader stores a face's corner count in one byte.
constexpr int kMaxFaceCorners = 255;

// Elements accepted so far; they bound the indices of the faces that follow.
struct Counts {
    long long vertices = 0;
    long long uvs = 0;
    long long normals = 0;
};

// Keeps a reference to the name, so it must not outlive the caller's string. ObjLines.h has a
// class of the same name; including it here would make the name ambiguous in checkObjLines.
class LineError {
public:
    LineError(const std::string& name, long long line) : name_(name), line_(line) {}
    [[noreturn]] void fail(const std::string& problem) const {
        throw UserError(name_ + ":" + std::to_string(line_) + ": " + problem);
    }

private:
    const std::string& name_;
    long long line_;
};

std::vector<std::string> splitWords(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string word;
    while (in >> word) words.push_back(word);
    return words;
}

bool isNumber(const std::string& word) {
    if (word.empty()) return false;
    const char* begin = word.c_str();
    char* end = nullptr;
    // strtod sets errno only on failure, so a stale ERANGE from an earlier call would refuse a
    // good number.
    errno = 0;
    std::strtod(begin, &end);
    // The whole word must be used up: "1.5x" stops at the x and is refused.
    return end == begin + word.size() && errno != ERANGE;
}

void checkNumbers(const std::vector<std::string>& words, size_t least, size_t most,
                  const char* what, const LineError& error) {
    // words[0] is the keyword and is not counted; an empty list would wrap around here, so callers
    // pass at least one word.
    const size_t count = words.size() - 1;
    if (count < least || count > most)
        error.fail(std::string(what) + " needs " + std::to_string(least) +
                   (least == most ? "" : " to " + std::to_string(most)) + " numbers, found " +
                   std::to_string(count));
    for (size_t i = 1; i < words.size(); ++i)
        if (!isNumber(words[i])) error.fail("'" + words[i] + "' is not a number");
}

// One index of a corner: relative indices count back from the last element.
void checkIndex(const std::string& text, long long defined, const char* what,
                const LineError& error) {
    char* end = nullptr;
    errno = 0;
    const long long index = std::strtoll(text.c_str(), &end, 10);
    // Empty text also stops at the terminator and would otherwise be reported as index 0.
    if (text.empty() || *end != '\0' || errno == ERANGE)
        error.fail(std::string("malformed ") + what + " index '" + text + "'");
    if (index == 0) error.fail(std::string(what) + " index 0 (indices start at 1)");
    // With 8 elements defined, 1 to 8 and -8 to -1 pass, while 9 and -9 are out of range.
    if (index > defined || -index > defined)
        error.fail(std::string(what) + " index " + text + " out of range (" +
                   std::to_string(defined) + " defined so far)");
}

void checkCorner(const std::string& corner, const Counts& counts, const LineError& error) {
    std::vector<std::string> parts;
    size_t start = 0;
    // Empty parts are kept, so "5//7" gives "5", "" and "7", and the position still tells which
    // index is which.
    for (;;) {
        const size_t slash = corner.find('/', start);
        // For the last part slash is npos; substr cuts the oversized length down to the rest of
        // the corner.
        parts.push_back(corner.substr(start, slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    if (parts.size() > 3 || parts[0].empty()) error.fail("malformed face corner '" + corner + "'");
    checkIndex(parts[0], counts.vertices, "vertex", error);
    if (parts.size() >= 2 && !parts[1].empty())
        checkIndex(parts[1], counts.uvs, "texture coordinate", error);
    if (parts.size() == 3) {
        // An empty texture coordinate means none was given, but a second slash promises a normal,
        // so "5//" is refused.
        if (parts[2].empty()) error.fail("malformed face corner '" + corner + "'");
        checkIndex(parts[2], counts.normals, "normal", error);
    }
}

void checkFace(const std::vector<std::string>& words, const Counts& counts,
               const LineError& error) {
    const size_t corners = words.size() - 1;
    if (corners < 3) error.fail("face with " + std::to_string(corners) + " corners");
    if (corners > static_cast<size_t>(kMaxFaceCorners))
        error.fail("face with more than " + std::to_string(kMaxFaceCorners) + " corners");
    for (size_t i = 1; i < words.size(); ++i) checkCorner(words[i], counts, error);
}

// Statements that carry no polygon data; the loader skips them.
const std::set<std::string>& ignoredStatements() {
    static const std::set<std::string> names = {
        "g",         "o",      "s",     "usemtl",   "mtllib",   "l",    "p",
        "vp",        "cstype", "deg",   "bmat",     "step",     "curv", "curv2",
        "surf",      "parm",   "trim",  "hole",     "scrv",     "sp",   "end",
        "con",       "mg",     "bevel", "c_interp", "d_interp", "lod",  "shadow_obj",
        "trace_obj", "ctech",  "stech", "vw",       "t"};
    return names;
}

void checkStatement(const std::vector<std::string>& words, Counts& counts, const LineError& error) {
    const std::string& keyword = words[0];
    if (keyword == "v") {
        // x y z, optionally w or a colour r g b
        checkNumbers(words, 3, 6, "a vertex", error);
        // Counted once the numbers have passed, so a later face can refer to this vertex and an
        // earlier one cannot.
        ++counts.vertices;
    } else if (keyword == "vt") {
        checkNumbers(words, 2, 3, "a texture coordinate", error);
        ++counts.uvs;
    } else if (keyword == "vn") {
        checkNumbers(words, 3, 3, "a normal", error);
        ++counts.normals;
    } else if (keyword == "f") {
        checkFace(words, counts, error);
    } else if (ignoredStatements().count(keyword) == 0) {
        error.fail("unknown statement '" + keyword + "'");
    }
}

}  // namespace

std::string checkObjLines(const std::string& text, const std::string& name) {
    Counts counts;
    std::istringstream in(text);
    std::string line;
    std::string clean;
    clean.reserve(text.size());
    long long lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        const std::vector<std::string> words = splitWords(line);
        if (!words.empty()) checkStatement(words, counts, LineError(name, lineNumber));
        clean += line;
        // Each input line yields exactly one output line, blank if it held only a comment, so line
        // numbers in the copy still match the source.
        clean += '\n';
    }
    return clean;
}

}  // namespace qelsubd::cli
