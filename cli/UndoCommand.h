// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <iosfwd>
#include <string>

#include "core/platform/FileSystem.h"

namespace datacheck::cli {

// `--undo [RUN]`: puts back the names a run gave, as the journal at
// `journalPath` has them (UndoFromJournal), and reports each file the way a
// run's report shows paths. A signal number in `stop` ends it after the
// current file. Returns the exit status.
int UndoCommand(const std::string& journalPath, const std::string& selector, bool json,
                std::ostream& out, std::ostream& err, FileSystem& fs,
                const std::atomic<int>* stop = nullptr);

}  // namespace datacheck::cli
