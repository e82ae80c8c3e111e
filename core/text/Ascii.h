// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string_view>

namespace datacheck {

// Where the first byte at or above 0x80 is, from `at` on; the text's size when
// the rest is ASCII, as most names are: eight bytes are tested at a time.
inline std::size_t SkipAscii(std::string_view text, std::size_t at = 0) {
    while (text.size() - at >= 8) {
        // Eight bytes or-ed together, which compilers read as one word.
        unsigned char any = 0;
        for (std::size_t i = 0; i < 8; ++i) {
            any |= static_cast<unsigned char>(text[at + i]);
        }
        if ((any & 0x80) != 0) {
            break;
        }
        at += 8;
    }
    while (at < text.size() && static_cast<unsigned char>(text[at]) < 0x80) {
        ++at;
    }
    return at;
}

// Plain ASCII reads the same in UTF-8, code page 936 and the ANSI code pages,
// so text of it needs no converter.
inline bool IsAscii(std::string_view text) {
    return SkipAscii(text) == text.size();
}

}  // namespace datacheck
