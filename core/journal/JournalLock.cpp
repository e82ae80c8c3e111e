// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/journal/JournalLock.h"

namespace datacheck {

// "journal.jsonl" gives "journal.jsonl.lock", so both share one folder.
std::string JournalLockPath(const std::string& journalPath) {
    return journalPath + ".lock";
}

}  // namespace datacheck
