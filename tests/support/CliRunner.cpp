// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/CliRunner.h"

#include <sstream>

namespace datacheck::test {

// Each option left null falls back to the string streams here or to the native file system, while
// errors are always captured. A caller's own streams must outlive the call.
CliOutcome RunCliInProcess(const std::vector<std::string>& args, const CliRunOptions& options) {
    std::istringstream input(options.input);
    std::ostringstream out;
    std::ostringstream err;
    const int status =
        cli::RunCli(args, options.in ? *options.in : input, options.out ? *options.out : out, err,
                    options.fs ? *options.fs : NativeFileSystem(), options.host);
    return {status, out.str(), err.str()};
}

}  // namespace datacheck::test
