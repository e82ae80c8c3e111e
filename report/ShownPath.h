// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace datacheck::report {

// A path as the text output shows it, so that no name can pass for another line
// or another name. A path with no control character, no byte outside UTF-8 and
// no leading "$'" is shown as it is. Any other is quoted the way a POSIX shell
// (bash, zsh) reads $'...': control characters as \n, \t, \r, \e and the like
// or \xHH, the C1 controls as \u0080 to \u009F, bytes that are not UTF-8 as
// \xHH, and "\" and "'" as \\ and \'. Pasted into such a shell, the quoted form
// names the same file.
std::string ShownPath(std::string_view path);
// The same, appended to `out`.
void AppendShownPath(std::string& out, std::string_view path);

}  // namespace datacheck::report
