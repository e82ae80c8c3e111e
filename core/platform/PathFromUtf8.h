// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>

namespace datacheck {

// A path to open with the standard library, from UTF-8. A narrow name would be
// read in the ANSI code page on Windows.
std::filesystem::path PathFromUtf8(const std::string& utf8);

}  // namespace datacheck
