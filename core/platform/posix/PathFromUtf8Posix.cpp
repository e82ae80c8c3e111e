// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform/PathFromUtf8.h"

namespace datacheck {

// File names are bytes: the UTF-8 is the name.
std::filesystem::path PathFromUtf8(const std::string& utf8) {
    return utf8;
}

}  // namespace datacheck
