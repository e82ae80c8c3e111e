// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <memory>
#include <ostream>
#include <string>

#include "core/journal/JournalLock.h"
#include "core/journal/ResumableRun.h"

namespace datacheck::cli {

// A run over a list holds the list's lock (a byte of the lock file beside its
// journal) for as long as it may rename. A run resuming the list waits for
// it first: a run stopped by Ctrl+C or SIGTERM still finishes the file at
// hand, and one whose shell or xargs has gone already may still be renaming,
// so a resume that read the journal meanwhile would judge files the other
// still moves.

// Holds the lock of `list` if no other run holds it; nothing otherwise, or
// where the file system takes no locks: the run goes on without it, as two
// runs over one list always could.
std::unique_ptr<JournalLock> TryListLock(const std::string& journalPath, const ListOfRun& list);

// Waits until the lock of `list` is free and holds it, telling `err` once
// that it waits. Nothing where it cannot be held at all; nothing, with
// `stopped` set, when a stop was asked for (`stop` not 0) meanwhile.
std::unique_ptr<JournalLock> WaitForListLock(const std::string& journalPath, const ListOfRun& list,
                                             const std::atomic<int>* stop, std::ostream& err,
                                             bool& stopped);

}  // namespace datacheck::cli
