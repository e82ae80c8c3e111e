// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "core/platform/Reason.h"

namespace datacheck::cli {

// The program's arguments without its name, as UTF-8. On Windows they are taken
// from the UTF-16 command line: `argv` there holds them in the ANSI code page,
// which cannot spell most file names.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

// Standard input as the bytes that were sent. Windows opens it in text mode,
// which ends it at a Ctrl-Z byte and would garble a UTF-16 list.
void ReadStandardInputAsBytes();

// Makes every failure of the standard streams visible as an error of the call:
// a broken pipe gives EPIPE instead of ending the program silently, and a
// standard descriptor that was closed gets one on which every transfer fails
// (EBADF), so that no file the run opens takes its number and receives the
// report.
void GuardStandardStreams();

// True when standard error is a terminal (a console on Windows).
bool StandardErrorIsTerminal();

// While it lives, the console shows the UTF-8 the program writes. Output that
// goes to a file or pipe is UTF-8 on every platform anyway.
class Utf8ConsoleOutput {
public:
    Utf8ConsoleOutput();
    ~Utf8ConsoleOutput();
    Utf8ConsoleOutput(const Utf8ConsoleOutput&) = delete;
    Utf8ConsoleOutput& operator=(const Utf8ConsoleOutput&) = delete;

private:
    [[maybe_unused]] unsigned int previousCodePage_ = 0;  // Windows only
};

}  // namespace datacheck::cli
