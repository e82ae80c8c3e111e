// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>

#include "core/platform/RenameRefusal.h"

namespace datacheck {

// MoveFileExW without MOVEFILE_REPLACE_EXISTING answers so for a taken name.
Reason TargetTakenReason() {
    return Reason::Windows(ERROR_ALREADY_EXISTS);
}

bool RenamesOntoItself() {
    return true;
}

}  // namespace datacheck
