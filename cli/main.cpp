// SPDX-License-Identifier: GPL-3.0-or-later
#include <iostream>

#include "cli/CliApp.h"
#include "cli/platform/CommandLine.h"
#include "cli/platform/StopSignals.h"
#include "core/journal/JournalFile.h"
#include "core/platform/SmallStackThread.h"

// Prepares the process (heap, standard streams, stop handlers, console) and then leaves the work
// to RunCli, whose result becomes the exit status.
int main(int argc, char** argv) {
    datacheck::ShareOneHeapUnderAddressLimit();  // before any thread starts
    datacheck::cli::GuardStandardStreams();
    // Has to come before the first use of the standard streams, since the effect of a later call
    // is implementation-defined.
    std::ios::sync_with_stdio(false);
    datacheck::cli::InstallStopHandlers();
    datacheck::cli::ReadStandardInputAsBytes();
    const datacheck::cli::Utf8ConsoleOutput console;
    const datacheck::cli::CliHost host{
        .stop = &datacheck::cli::StopSignal(),
        .journal = true,
        .defaultJournal = datacheck::DefaultJournalPath(),
        .errIsTerminal = datacheck::cli::StandardErrorIsTerminal(),
        .endsWithProcess = true,
    };
    const int status =
        datacheck::cli::RunCli(datacheck::cli::CommandLineArguments(argc, argv), std::cin,
                               std::cout, std::cerr, datacheck::NativeFileSystem(), host);
    // The status is kept in a variable so that this can run between the work and the return.
    datacheck::cli::StopHandlersDone();
    return status;
}
