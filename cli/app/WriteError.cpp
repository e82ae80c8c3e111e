// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/app/WriteError.h"

#include <cstring>

namespace datacheck::cli {

// Puts an error number into words, with a fixed text for zero.
std::string WriteError(int code) {
    return code != 0 ? std::strerror(code) : "write error";
}

}  // namespace datacheck::cli
