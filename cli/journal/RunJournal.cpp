// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/journal/RunJournal.h"

#include <chrono>
#include <ostream>

#include "core/journal/JournalFile.h"
#include "report/ReasonText.h"

namespace datacheck::cli {

// Settles which file a run's renames are written down in, opens it and hands back the sink
// together with its writer. A new run gets an id of its own and a first line, while a resumed one
// keeps the id of the run that was cut. A failure is told on `err` and gives false or nothing.
bool ResolveJournalPath(const std::string& journalOption, const CliHost& host, std::ostream& err,
                        std::optional<std::string>& path) {
    path.reset();
    if (!journalOption.empty()) {
        path = journalOption;
    } else if (host.journal) {
        if (!host.defaultJournal) {
            err << "datacheck-cli: no state folder for the rename journal (set XDG_STATE_HOME "
                   "or HOME, or name a file with --journal)\n";
            return false;
        }
        path = host.defaultJournal;
    }
    // Also reached with `path` empty, when no file was named and the host keeps no journal: that
    // is no error.
    return true;
}

std::optional<RunJournal> OpenRunJournal(const std::string& path, char separator,
                                         const std::string* undoes, std::ostream& err,
                                         const ListOfRun* list) {
    RunJournal journal;
    Reason error;
    journal.file = OpenJournalFile(path, error);
    if (journal.file) {
        journal.writer = std::make_unique<JournalWriter>(
            *journal.file, NewRunId(std::chrono::system_clock::now()), CurrentFolder(), separator);
        // What the run undoes and which list it covers must be set before Begin, which writes the
        // first line.
        if (undoes) {
            journal.writer->SetUndoes(*undoes);
        }
        if (list) {
            journal.writer->SetList(list->fingerprint, list->entries, list->shard);
        }
        if (journal.writer->Begin(error)) {
            return journal;
        }
    }
    // Reached when either the opening or the first line failed; `error` holds the reason from
    // whichever it was.
    err << "datacheck-cli: cannot write the rename journal " << path << ": " << ReasonText(error)
        << '\n';
    return std::nullopt;
}

}  // namespace datacheck::cli

namespace datacheck::cli {

std::optional<RunJournal> ContinueRunJournal(const std::string& path, char separator,
                                             const ResumableRun& cut, std::ostream& err) {
    RunJournal journal;
    Reason error;
    journal.file = OpenJournalFile(path, error);
    if (!journal.file) {
        err << "datacheck-cli: cannot write the rename journal " << path << ": "
            << ReasonText(error) << '\n';
        return std::nullopt;
    }
    journal.writer =
        std::make_unique<JournalWriter>(*journal.file, cut.run, CurrentFolder(), separator);
    // Begin is not called here, so the numbering has to be carried over from the cut run.
    journal.writer->ContinueAfter(cut.lastRename);
    return journal;
}

}  // namespace datacheck::cli
