// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/platform/Reason.h"

namespace datacheck {

// One byte of the lock file beside a journal ("<journal>.lock"), held by one
// program at a time. The system lets it go however the program ends, a kill
// -9 or a lost node included, so that a lock never outlives its holder.
class JournalLock {
public:
    virtual ~JournalLock() = default;
};

struct JournalLockAttempt {
    enum class State {
        Held,         // `lock` holds the byte
        Busy,         // another program holds it
        Unavailable,  // no lock file, or one whose file system takes no locks: `error`
    };
    State state = State::Unavailable;
    std::unique_ptr<JournalLock> lock;
    Reason error;
};

// Tries once, without waiting, to hold byte `key` of the lock file beside the
// journal at `journalPath`, creating the file (for the user alone) in the
// journal's folder when it is missing; the folder itself is not made. A link
// or anything but a regular file at the lock file's path is Unavailable.
JournalLockAttempt TryJournalLock(const std::string& journalPath, std::uint64_t key);

// The path of that lock file.
std::string JournalLockPath(const std::string& journalPath);

}  // namespace datacheck
