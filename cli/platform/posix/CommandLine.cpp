// The command line on POSIX systems: arguments and file names are bytes, and
// nothing needs switching.
#include "CommandLine.h"

namespace datacheck::cli {

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

std::filesystem::path PathFromUtf8(const std::string& utf8) {
    return utf8;
}

void ReadStandardInputAsBytes() {}

Utf8ConsoleOutput::Utf8ConsoleOutput() = default;
Utf8ConsoleOutput::~Utf8ConsoleOutput() = default;

}  // namespace datacheck::cli
