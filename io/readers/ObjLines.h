// The lines of an OBJ text, split by one rule for the whole reader: LF or
// CR LF ends a line; a carriage return anywhere else and a NUL byte are
// errors, so that no reader can see a line end where another sees none.
#ifndef QELSUBD_IO_OBJ_LINES_H
#define QELSUBD_IO_OBJ_LINES_H

#include <string>
#include <string_view>
#include <vector>

namespace qelsubd::io {

/// Reports "NAME:LINE: problem" as a UserError.
class LineError {
public:
    LineError(const std::string& name, long long line) : name_(name), line_(line) {}
    [[noreturn]] void fail(const std::string& problem) const;
    long long line() const { return line_; }
    /// "NAME:LINE", for a warning.
    std::string where() const { return name_ + ":" + std::to_string(line_); }

private:
    const std::string& name_;
    long long line_;
};

class ObjLines {
public:
    ObjLines(std::string_view text, const std::string& name) : text_(text), name_(name) {}

    /// The next line without its line end and comment; false at the end.
    bool next(std::string_view& line);
    long long number() const { return number_; }
    LineError error() const { return LineError(name_, number_); }

private:
    std::string_view text_;
    const std::string& name_;
    std::size_t position_ = 0;
    long long number_ = 0;
};

/// The words of a line, split at spaces and tabs.
void splitWords(std::string_view line, std::vector<std::string_view>& words);

}  // namespace qelsubd::io

#endif
