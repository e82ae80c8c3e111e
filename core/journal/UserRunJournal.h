#pragma once

#include <memory>
#include <optional>

#include "core/journal/JournalWriter.h"
#include "core/journal/LineSink.h"

namespace datacheck {

// One run's part of the user's rename journal (DefaultJournalPath), opened
// and begun when the run starts. The desktop program shows no messages of its
// own, so where the journal cannot be opened the run goes on without one.
class UserRunJournal {
public:
    explicit UserRunJournal(char separator);
    // Nothing when no journal could be opened.
    RenameJournal* Journal() { return writer_ ? &*writer_ : nullptr; }

private:
    std::unique_ptr<LineSink> sink_;
    std::optional<JournalWriter> writer_;
};

}  // namespace datacheck
