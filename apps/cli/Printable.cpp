/*
 * Makes text fit for one-line messages by writing control bytes as hex escapes, after joining or
 * shortening it where asked.
 */
#include "cli/Printable.h"

namespace qelsubd::cli {

std::string escapeControls(std::string_view text) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        // Bytes from 0x80 up pass unchanged, which keeps UTF-8 intact; a tab becomes \x09.
        if (byte >= 0x20 && byte != 0x7f) {
            out += c;
            continue;
        }
        out += "\\x";
        out += kHex[byte >> 4];
        out += kHex[byte & 15];
    }
    return out;
}

std::string oneLine(std::string_view text) {
    while (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    std::string line(text);
    // Done before escaping, or line breaks would show as \x0a.
    for (char& c : line)
        if (c == '\n') c = ' ';
    return escapeControls(line);
}

std::string printable(std::string_view token, std::size_t limit) {
    if (token.size() <= limit) return escapeControls(token);
    // The limit counts bytes before escaping, so the result can be longer.
    return escapeControls(token.substr(0, limit)) + "...";
}

}  // namespace qelsubd::cli
