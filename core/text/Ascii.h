#pragma once

#include <algorithm>
#include <string_view>

namespace datacheck {

// Plain ASCII reads the same in UTF-8, code page 936 and the ANSI code pages,
// so text of it needs no converter.
inline bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace datacheck
