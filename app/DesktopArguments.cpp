// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DesktopArguments.h"

#include <string_view>

// Only the first argument counts and must match exactly, so `datacheck x --help` gets nullopt and
// the window opens. The flush comes before the stream is tested, so that a write failing only then
// still yields 4.
std::optional<int> AnswerDesktopArguments(int argc, const char* const* argv, std::ostream& out) {
    if (argc < 2) {
        return std::nullopt;
    }
    const std::string_view first = argv[1];
    if (first == "--version") {
        out << "datacheck " DATACHECK_VERSION "\n";
    } else if (first == "--help" || first == "-h") {
        out << "Usage: datacheck\n"
               "Verifies data files by their headers in a window, and renames wrong ones.\n"
               "It takes no other arguments; datacheck-cli verifies from the command line,\n"
               "also without a display.\n";
    } else {
        return std::nullopt;
    }
    out.flush();
    return out ? 0 : 4;
}
