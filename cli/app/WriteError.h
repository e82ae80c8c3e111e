// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace datacheck::cli {

// Where the report could not go: the stream's error, or the system's words
// for the last failed call when the stream was the program's own output.
std::string WriteError(int code);

}  // namespace datacheck::cli
