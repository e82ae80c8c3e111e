// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/rename/PrivateName.h"

#include <cstdio>

namespace datacheck {

std::string PrivateName(const std::string& run, std::uint64_t n) {
    // FNV-1a: the same name on every platform and build, unlike std::hash.
    std::uint64_t hash = 14695981039346656037ull;
    const auto add = [&hash](unsigned char byte) {
        hash ^= byte;
        hash *= 1099511628211ull;
    };
    for (const char c : run) {
        add(static_cast<unsigned char>(c));
    }
    add(0);
    for (int shift = 0; shift < 64; shift += 8) {
        add(static_cast<unsigned char>(n >> shift));
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return std::string(".datacheck-") + text;
}

}  // namespace datacheck
