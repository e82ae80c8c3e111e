// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/ShownPath.h"

#include "core/text/Utf8.h"

namespace datacheck::report {
namespace {

// Renders a path for text output in at most two passes. The first decides whether the path can
// stand as it is; only if not does the second build the quoted form. Both step through the path by
// Utf8SequenceLength, taking 0 to mean that no valid sequence starts there, and both use the same
// tests for control characters, so a control character that triggers quoting is also escaped.
constexpr char kHex[] = "0123456789ABCDEF";

bool IsC0OrDelete(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

// U+0080 to U+009F: terminals take some of them as the start of a command.
bool IsC1At(std::string_view text, std::size_t at) {
    return static_cast<unsigned char>(text[at]) == 0xC2 && at + 1 < text.size() &&
           static_cast<unsigned char>(text[at + 1]) >= 0x80 &&
           static_cast<unsigned char>(text[at + 1]) <= 0x9F;
}

bool NeedsQuoting(std::string_view path) {
    if (path.substr(0, 2) == "$'") {
        return true;  // would read as a quoted name
    }
    for (std::size_t at = 0; at < path.size();) {
        if (const auto c = static_cast<unsigned char>(path[at]); c >= 0x20 && c < 0x7F) {
            ++at;  // printable ASCII, as most names are
            continue;
        }
        const std::size_t length = Utf8SequenceLength(path, at);
        // The zero length must be caught before it is added to the position, or the loop would
        // stay on that byte forever.
        if (length == 0 || IsC0OrDelete(static_cast<unsigned char>(path[at])) || IsC1At(path, at)) {
            return true;
        }
        at += length;
    }
    return false;
}

void AppendHexByte(std::string& out, unsigned char c) {
    // Two digits each time, so that a digit following in the name is not drawn in: byte 01 and
    // then "2" give \x012.
    out += "\\x";
    out += kHex[c >> 4];
    out += kHex[c & 0xF];
}

void AppendControl(std::string& out, unsigned char c) {
    switch (c) {
        case '\a':
            out += "\\a";
            return;
        case '\b':
            out += "\\b";
            return;
        case '\t':
            out += "\\t";
            return;
        case '\n':
            out += "\\n";
            return;
        case '\v':
            out += "\\v";
            return;
        case '\f':
            out += "\\f";
            return;
        case '\r':
            out += "\\r";
            return;
        case 0x1B:
            out += "\\e";
            return;
        default:
            AppendHexByte(out, c);
    }
}

}  // namespace

std::string ShownPath(std::string_view path) {
    std::string out;
    AppendShownPath(out, path);
    return out;
}

void AppendShownPath(std::string& out, std::string_view path) {
    if (!NeedsQuoting(path)) {
        out += path;
        return;
    }
    out += "$'";
    for (std::size_t at = 0; at < path.size();) {
        const auto c = static_cast<unsigned char>(path[at]);
        const std::size_t length = Utf8SequenceLength(path, at);
        if (length == 0) {
            AppendHexByte(out, c);
            ++at;
            continue;
        }
        if (IsC0OrDelete(c)) {
            AppendControl(out, c);
        } else if (IsC1At(path, at)) {
            out += "\\u00";
            out += kHex[static_cast<unsigned char>(path[at + 1]) >> 4];
            out += kHex[static_cast<unsigned char>(path[at + 1]) & 0xF];
        } else if (c == '\\' || c == '\'') {
            // These two matter only inside the quotes, so neither on its own makes NeedsQuoting
            // ask for them.
            out += '\\';
            out += static_cast<char>(c);
        } else {
            out.append(path.substr(at, length));
        }
        at += length;
    }
    out += '\'';
}

}  // namespace datacheck::report
