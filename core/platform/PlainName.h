// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace datacheck {

// Whether `name` names an entry of a folder itself, so that a rename by that
// name cannot leave the folder: not empty, not "." or "..", no NUL and no "/".
// On Windows (`separator` '\\') also no "\\" and no ":" (a drive, as in "C:x",
// or a stream), no dot or blank at its end (which Windows drops, so that
// "..." names the folder itself) and no device name ("NUL", "com1.txt").
// Any other bytes are a name: a name need not be UTF-8, and on Linux "\\" and
// ":" are bytes of a name like any other.
bool IsPlainName(std::string_view name, char separator);

}  // namespace datacheck
