// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace datacheck {

// The system's own words for a Windows error code, in the user's language,
// without the final full stop and line break; "Windows error N" when it has none.
std::string SystemMessage(unsigned long code);

}  // namespace datacheck
