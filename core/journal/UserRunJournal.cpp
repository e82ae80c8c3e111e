// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/journal/UserRunJournal.h"

#include "core/journal/JournalFile.h"

namespace datacheck {

UserRunJournal::UserRunJournal(char separator) {
    const auto path = DefaultJournalPath();
    if (!path) {
        return;
    }
    path_ = *path;
    sink_ = OpenJournalFile(path_, error_);
    if (!sink_) {
        return;
    }
    // sink_ is declared before writer_, so it is destroyed after the writer that was given it.
    writer_.emplace(*sink_, NewRunId(std::chrono::system_clock::now()), CurrentFolder(), separator);
    // A writer that could not begin is dropped, so Journal() returns null.
    if (!writer_->Begin(error_)) {
        writer_.reset();
    }
}

}  // namespace datacheck
