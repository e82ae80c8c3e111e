// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/RenameUndo.h"

#include <QFileInfo>
#include <QString>

#include "core/journal/UndoFromJournal.h"

namespace {

// No journal yet: no run was written down, which is no error.
bool JournalExists(const std::string& path) {
    return QFileInfo::exists(QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size())));
}

}  // namespace

std::optional<UndoableRun> LastUndoableRun(const std::string& journalPath, datacheck::Reason& error,
                                           bool* allUndone) {
    // Both outputs are reset first, so a missing journal gives nothing, an empty reason and
    // `allUndone` false.
    error.clear();
    if (allUndone) {
        *allUndone = false;
    }
    if (!JournalExists(journalPath)) {
        return std::nullopt;
    }
    const auto candidate = datacheck::FindUndoCandidate(journalPath, {}, error, true);
    if (!candidate || candidate->renames == 0) {
        // An unreadable journal must not pass for one with everything undone, so the second search
        // runs only when the first left no error. That search omits the final `true`: a run with
        // renames found only there means that all such runs were undone.
        if (allUndone && error.empty()) {
            const auto any = datacheck::FindUndoCandidate(journalPath, {}, error);
            *allUndone = any && any->renames > 0;
        }
        return std::nullopt;
    }
    return UndoableRun{candidate->run, candidate->started, static_cast<int>(candidate->renames),
                       candidate->folders};
}

std::optional<std::vector<datacheck::UndoStep>> UndoJournalRun(const std::string& journalPath,
                                                               const std::string& run,
                                                               datacheck::FileSystem& fs,
                                                               datacheck::Reason& error) {
    error.clear();
    datacheck::UndoResult result = datacheck::UndoFromJournal(fs, journalPath, run);
    using Kind = datacheck::UndoResult::Kind;
    // Only these two kinds are failures. Every other kind returns its steps, even an empty list,
    // so having a value does not by itself mean a name was put back.
    if (result.kind == Kind::CannotRead || result.kind == Kind::CannotWrite) {
        error = result.error;
        return std::nullopt;
    }
    // A member is not moved from implicitly; without the move the vector would be copied.
    return std::move(result.steps);
}
