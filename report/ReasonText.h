// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "core/platform/Reason.h"

namespace datacheck {

// The English words for a reason, as the reports, the undo's messages and the
// error lines give it: the system's own words for its error numbers (the C
// library's strerror, Windows' message for a Win32 code), fixed words for the
// core's own reasons. Empty for no reason.
std::string ReasonText(const Reason& reason);

}  // namespace datacheck
