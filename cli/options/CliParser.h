// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include "cli/options/CliOptions.h"

namespace CLI {
class App;
}

namespace datacheck::cli {

// The one declaration of the command line's options, with their help texts:
// parsing fills `options`, which must outlive the parser. The manual page,
// the completion and the documentation are checked against it.
std::unique_ptr<CLI::App> MakeCliParser(CliOptions& options);

}  // namespace datacheck::cli
