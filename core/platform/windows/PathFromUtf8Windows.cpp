// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform/PathFromUtf8.h"

namespace datacheck {

// A char8_t string is taken as UTF-8 and converted to the wide native form.
std::filesystem::path PathFromUtf8(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

}  // namespace datacheck
