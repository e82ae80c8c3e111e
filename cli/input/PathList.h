// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <functional>
#include <istream>
#include <string>

namespace datacheck::cli {

// The longest path the platform can open: bytes without the final NUL on POSIX
// (PATH_MAX), UTF-16 units on Windows (the \\?\ form).
std::size_t LongestPath();

// How long `utf8` is in the units LongestPath counts.
std::size_t PathLength(const std::string& utf8);

// Reads a list of paths, one per line (LF or CRLF, empty lines skipped), and
// hands each to `entry` as UTF-8, in a string `entry` may change and whose
// storage is used again for the next line. Lists come from other programs: Notepad may
// put a byte-order mark first, PowerShell writes UTF-16, cmd.exe the system's
// code page (converted line by line where the platform has one). Only one line
// is held at a time, and a line longer than the longest path ends the reading,
// so no list, however long (or endless, like /dev/zero), takes more memory than
// its entries. A line holding a NUL ends it too: the path would be cut there.
// `nulSeparated` (--null): each path is ended by a NUL instead, as find
// -print0 writes them, and an empty one ends the reading. Empty when the
// whole list was read; otherwise why not.
std::string ReadPathList(std::istream& in, const std::function<void(std::string&)>& entry,
                         bool nulSeparated = false);

}  // namespace datacheck::cli
