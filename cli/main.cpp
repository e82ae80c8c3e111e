#include <iostream>

#include "CliApp.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    return datacheck::cli::RunCli(args, std::cin, std::cout, std::cerr,
                                  datacheck::NativeFileSystem());
}
