// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <ostream>

// The two arguments the desktop program answers before it opens a window, so
// that they work without a display: a first argument --help (or -h) writes a
// short usage, --version the program's version, both to `out`. The result is
// the exit status then (0, or 4 when `out` could not be written); without
// either the program starts as always and ignores its arguments.
std::optional<int> AnswerDesktopArguments(int argc, const char* const* argv, std::ostream& out);
