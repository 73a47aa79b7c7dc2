// Input echoed in messages: control bytes escaped, long tokens cut, so that
// a hostile file cannot drive the terminal or flood standard error.
#ifndef QELSUBD_IO_PRINTABLE_H
#define QELSUBD_IO_PRINTABLE_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qelsubd::io {

inline constexpr std::size_t kTokenLimit = 64;

/// Control bytes (and DEL) as \xNN; everything else as it is.
std::string escapeControls(std::string_view text);

/// A message as one line: line ends become spaces, control bytes escaped.
std::string oneLine(std::string_view text);

/// escapeControls of the first `limit` bytes, "..." after them when cut.
std::string printable(std::string_view token, std::size_t limit = kTokenLimit);

/// A message that may echo `arguments` (the command line) anywhere: each
/// echo of a long argument, and each other long word, cut as printable
/// cuts it. An argument may hold spaces, so cutting words alone is not
/// enough.
std::string cutEchoes(std::string_view message, const std::vector<std::string_view>& arguments,
                      std::size_t limit = kTokenLimit);

}  // namespace qelsubd::io

#endif
