#include <iostream>

#include "CliApp.h"
#include "CommandLine.h"

int main(int argc, char** argv) {
    datacheck::cli::GuardStandardStreams();
    std::ios::sync_with_stdio(false);
    datacheck::cli::ReadStandardInputAsBytes();
    const datacheck::cli::Utf8ConsoleOutput console;
    return datacheck::cli::RunCli(datacheck::cli::CommandLineArguments(argc, argv), std::cin,
                                  std::cout, std::cerr, datacheck::NativeFileSystem(),
                                  {.errIsTerminal = datacheck::cli::StandardErrorIsTerminal()});
}
