// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>

namespace datacheck::cli {

// Ctrl+C, SIGTERM and SIGHUP (on Windows: Ctrl+C, Ctrl+Break and closing the console)
// ask the run to stop after the current file rather than end the program: the
// renames made so far are then reported. A second Ctrl+C ends it at once.
void InstallStopHandlers();

// 0, or the number of the signal that asked to stop (SIGHUP 1, SIGINT 2,
// SIGTERM 15; closing the console counts as SIGTERM).
const std::atomic<int>& StopSignal();

// Tells a handler that holds the closing console open that the report is out.
void StopHandlersDone();

}  // namespace datacheck::cli
