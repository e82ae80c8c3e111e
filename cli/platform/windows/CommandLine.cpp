// SPDX-License-Identifier: GPL-3.0-or-later
// The command line on Windows: UTF-16 arguments, binary standard input, a
// console switched to UTF-8.
#include "cli/platform/CommandLine.h"

#include <windows.h>
// after windows.h, which it builds on
#include <shellapi.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "core/platform/windows/WideText.h"

namespace datacheck::cli {

std::vector<std::string> CommandLineArguments(int, char**) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> args;
    for (int i = 1; wide && i < count; ++i) {
        // An argument holding an unpaired surrogate has no UTF-8 form and could
        // not be opened through the UTF-8 layer anyway: it becomes a single
        // replacement character, which names no file.
        args.push_back(Utf8FromWide(wide[i]).value_or("\xEF\xBF\xBD"));
    }
    LocalFree(wide);
    return args;
}

void ReadStandardInputAsBytes() {
    _setmode(_fileno(stdin), _O_BINARY);
}

bool StandardErrorIsTerminal() {
    return _isatty(_fileno(stderr)) != 0;
}

// Windows has no SIGPIPE, and its C runtime reports closed handles itself.
void GuardStandardStreams() {}

Utf8ConsoleOutput::Utf8ConsoleOutput() : previousCodePage_(GetConsoleOutputCP()) {
    if (previousCodePage_ != 0) {
        SetConsoleOutputCP(CP_UTF8);
    }
}

// The code page belongs to the console, which outlives the program.
Utf8ConsoleOutput::~Utf8ConsoleOutput() {
    if (previousCodePage_ != 0) {
        SetConsoleOutputCP(previousCodePage_);
    }
}

}  // namespace datacheck::cli
