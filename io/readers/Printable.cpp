/*
 * Makes untrusted text fit for a message by escaping control bytes and shortening long pieces.
 * Escaping is the base step the others build on; cutting is done on the raw bytes first, so an
 * escape sequence is never split.
 */
#include "readers/Printable.h"

#include <algorithm>

namespace qelsubd::io {

std::string escapeControls(std::string_view text) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Bytes from 0x80 up must compare as large values, not negative ones, so that UTF-8 text
        // passes unchanged. An escape byte 0x1b becomes \x1b: 1 from the high half, b from the
        // low.
        const unsigned char byte = static_cast<unsigned char>(c);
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

// Trailing newlines are dropped before the rest become spaces, and both steps precede escaping,
// which would turn them into \x0a.
std::string oneLine(std::string_view text) {
    while (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    std::string line(text);
    for (char& c : line)
        if (c == '\n') c = ' ';
    return escapeControls(line);
}

// The limit counts bytes before escaping; at 64, the result can reach 4 * 64 + 3 = 259 bytes.
std::string printable(std::string_view token, std::size_t limit) {
    if (token.size() <= limit) return escapeControls(token);
    return escapeControls(token.substr(0, limit)) + "...";
}

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

std::string cutEchoes(std::string_view message, const std::vector<std::string_view>& arguments,
                      std::size_t limit) {
    // Longest first, so that an argument wins over a shorter one inside it.
    std::vector<std::string_view> long_;
    for (std::string_view argument : arguments) {
        // Parsers echo the value of --name=value without its name.
        const std::size_t equals = argument.find('=');
        for (std::string_view piece :
             {argument,
              equals == std::string_view::npos ? std::string_view() : argument.substr(equals + 1)})
            if (piece.size() > limit) long_.push_back(piece);
    }
    std::sort(long_.begin(), long_.end(),
              [](std::string_view a, std::string_view b) { return a.size() > b.size(); });
    std::string out;
    std::size_t at = 0;
    while (at < message.size()) {
        const std::string_view rest = message.substr(at);
        const auto echo = std::find_if(long_.begin(), long_.end(), [&](std::string_view argument) {
            return rest.substr(0, argument.size()) == argument;
        });
        if (echo != long_.end()) {
            out += printable(*echo, limit);
            at += echo->size();
            continue;
        }
        const bool wordStart = !isSpace(message[at]) && (at == 0 || isSpace(message[at - 1]));
        std::size_t word = 0;
        // Measured only at a word's start, so the tail of a word is not taken for a word of its
        // own.
        if (wordStart)
            while (word < rest.size() && !isSpace(rest[word])) ++word;
        if (word > limit) {
            out += printable(rest.substr(0, word), limit);
            at += word;
            continue;
        }
        // Advancing by one byte lets an argument be found in the middle of a short word too.
        out += message[at++];
    }
    return out;
}

}  // namespace qelsubd::io
