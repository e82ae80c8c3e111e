// SPDX-License-Identifier: GPL-3.0-or-later
#include <cerrno>

#include "core/platform/RenameRefusal.h"

namespace datacheck {

Reason TargetTakenReason() {
    // Built from the constant itself, so no failed call need set errno first.
    return Reason::Posix(EEXIST);
}

bool RenamesOntoItself() {
    return false;
}

}  // namespace datacheck
