// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform/PlainName.h"

#include <algorithm>
#include <array>

namespace datacheck {
namespace {

// Only `a` is folded, so `b` must be given in lower case. Letters outside ASCII are compared as
// bytes, whatever the locale.
bool SameLetters(std::string_view a, std::string_view b) {
    const auto lower = [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == y; });
}

// "CON", "nul.txt", "COM1.05": Windows takes these for devices in any folder.
bool IsWindowsDeviceName(std::string_view name) {
    // Without a dot, find gives npos and the whole name is the stem; "nul.tar.gz" gives "nul".
    const std::string_view stem = name.substr(0, name.find('.'));
    static constexpr std::array<std::string_view, 4> kPlain = {"con", "prn", "aux", "nul"};
    for (const std::string_view device : kPlain) {
        if (SameLetters(stem, device)) {
            return true;
        }
    }
    return stem.size() == 4 &&
           (SameLetters(stem.substr(0, 3), "com") || SameLetters(stem.substr(0, 3), "lpt")) &&
           stem[3] >= '1' && stem[3] <= '9';
}

}  // namespace

bool IsPlainName(std::string_view name, char separator) {
    // The length 2 is spelled out because the NUL would otherwise end the literal and go
    // unsearched.
    if (name.empty() || name == "." || name == ".." ||
        name.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos) {
        return false;
    }
    if (separator != '\\') {
        return true;
    }
    // back() needs a non-empty name, which the first test has ensured.
    return name.find_first_of("\\:") == std::string_view::npos && name.back() != '.' &&
           name.back() != ' ' && !IsWindowsDeviceName(name);
}

}  // namespace datacheck
