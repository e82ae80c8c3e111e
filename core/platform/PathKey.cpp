// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform/PathKey.h"

#include <cstddef>

namespace datacheck {

bool IsOwnPathKey(std::string_view path, char separator) {
    std::size_t at = 0;
    while (at < path.size() && path[at] == separator && at < (separator == '\\' ? 2u : 1u)) {
        ++at;
    }
    for (;;) {
        const std::size_t end = path.find(separator, at);
        if (end == std::string_view::npos) {
            return true;  // the last part stays whatever it is
        }
        const std::string_view part = path.substr(at, end - at);
        if (part.empty() || part == ".") {
            return false;
        }
        at = end + 1;
    }
}

std::string PathKey(std::string_view path, char separator) {
    if (IsOwnPathKey(path, separator)) {
        return std::string(path);
    }
    std::string key;
    key.reserve(path.size());
    std::size_t at = 0;
    // A root stays as it is: "/", or the "\\" that starts a share's path.
    while (at < path.size() && path[at] == separator && at < (separator == '\\' ? 2u : 1u)) {
        key += separator;
        ++at;
    }
    bool first = true;
    while (at < path.size()) {
        std::size_t end = path.find(separator, at);
        if (end == std::string::npos) {
            end = path.size();
        }
        const std::string_view part(path.data() + at, end - at);
        // "a//b" and "a/./b" name "a/b"; a final "." or separator keeps its
        // meaning (a folder), so it stays.
        if (!part.empty() && (part != "." || end == path.size())) {
            if (!first) {
                key += separator;
            }
            key.append(part);
            first = false;
        }
        // A final separator stays, once: "a//" is "a/", "//" is the root
        // and "./" the current folder, as "" says.
        if (end + 1 == path.size() && !key.empty() && key.back() != separator) {
            key += separator;
        }
        at = end + 1;
    }
    return key;
}

}  // namespace datacheck
