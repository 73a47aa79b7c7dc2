/*
 * Cuts a text into numbered lines and lines into words, without copying: both are views into the
 * caller's text, which must outlive them. Errors carry the number of the line last returned or
 * being checked.
 */
#include "readers/ObjLines.h"

#include "QelSubdIO.h"

namespace qelsubd::io {

void LineError::fail(const std::string& problem) const {
    throw LoadError(name_ + ":" + std::to_string(line_) + ": " + problem);
}

bool ObjLines::next(std::string_view& line) {
    if (position_ >= text_.size()) return false;
    // Counted before the checks, so error() names the line at hand.
    ++number_;
    std::size_t end = text_.find('\n', position_);
    if (end == std::string_view::npos) end = text_.size();
    line = text_.substr(position_, end - position_);
    // May end one past the text; the test at the top uses >= for that.
    position_ = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Both checks come before the comment is cut, so a stray byte inside a comment fails too.
    if (line.find('\0') != std::string_view::npos) error().fail("NUL byte in the line");
    if (line.find('\r') != std::string_view::npos)
        error().fail("carriage return inside the line (lines end with LF or CR LF)");
    const std::size_t hash = line.find('#');
    if (hash != std::string_view::npos) line = line.substr(0, hash);
    return true;
}

void splitWords(std::string_view line, std::vector<std::string_view>& words) {
    words.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
}

}  // namespace qelsubd::io
