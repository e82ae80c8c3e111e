#include "core/journal/UserRunJournal.h"

#include "core/journal/JournalFile.h"

namespace datacheck {

UserRunJournal::UserRunJournal(char separator) {
    const auto path = DefaultJournalPath();
    if (!path) {
        return;
    }
    std::string error;
    sink_ = OpenJournalFile(*path, error);
    if (!sink_) {
        return;
    }
    writer_.emplace(*sink_, NewRunId(std::chrono::system_clock::now()), CurrentFolder(), separator);
    if (!writer_->Begin(error)) {
        writer_.reset();
    }
}

}  // namespace datacheck
