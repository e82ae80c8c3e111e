// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace datacheck {

// Whether `path` is its own key: no empty part or "." before its last part,
// after its root. Most paths of a list are.
bool IsOwnPathKey(std::string_view path, char separator);

// A path as written, with "." components and repeated separators dropped:
// "a//b" and "a/./b" have the key "a/b". Nothing else is resolved ("..",
// links, letter case), so two keys compare equal only where the names alone
// tell that the paths name one entry.
std::string PathKey(std::string_view path, char separator);

}  // namespace datacheck
