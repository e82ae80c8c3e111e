// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

#include "core/rule/HeaderFields.h"

namespace datacheck::fuzz {

// The header fields read the plain way: the whole file in memory, each field
// read from its offset by a fresh text-mode stream, without windows, without
// skipping ahead. The fuzzer compares the real reader against it.
HeaderFields ReadHeaderPlainly(std::string_view file);

}  // namespace datacheck::fuzz
