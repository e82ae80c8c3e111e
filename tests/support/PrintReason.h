// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ostream>

#include "core/platform/Reason.h"
#include "report/ReasonText.h"

namespace datacheck {

// A reason in a test's message (and in GoogleTest's own), in the reports' words.
inline std::ostream& operator<<(std::ostream& out, const Reason& reason) {
    return out << ReasonText(reason);
}

}  // namespace datacheck
