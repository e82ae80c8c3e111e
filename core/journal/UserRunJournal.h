// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/journal/JournalWriter.h"
#include "core/journal/LineSink.h"

namespace datacheck {

// One run's part of the user's rename journal (DefaultJournalPath), opened
// and begun when the run starts.
class UserRunJournal {
public:
    explicit UserRunJournal(char separator);
    // Nothing when no journal could be opened; Error() then tells why.
    RenameJournal* Journal() { return writer_ ? &*writer_ : nullptr; }
    // The system's reason; empty when the environment names no state folder.
    const Reason& Error() const { return error_; }
    // The journal's path; empty when the environment names no state folder.
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    Reason error_;
    std::unique_ptr<LineSink> sink_;
    std::optional<JournalWriter> writer_;
};

}  // namespace datacheck
