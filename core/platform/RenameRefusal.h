// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/platform/Reason.h"

namespace datacheck {

// Why the platform's rename that never replaces refuses when the new name is
// taken, and whether it renames a file to the name it already has (Windows
// does, as a no-op; POSIX refuses, the name being taken). A dry run reports
// what the real run would.
Reason TargetTakenReason();
bool RenamesOntoItself();

}  // namespace datacheck
