/*
 * Puts back the names one recorded run gave and reports on each file. UndoCommand reads and
 * decodes the journal, picks the run by the selector, opens the journal for a run of its own, and
 * only then lets UndoRun rename, so a journal that cannot be read or opened ends the command
 * before any name changes. The steps that come back are printed as text or JSON and together
 * decide the exit status.
 */
#include "cli/UndoCommand.h"

#include <nlohmann/json.hpp>
#include <ostream>

#include "cli/CliApp.h"
#include "cli/RunJournal.h"
#include "core/journal/JournalFile.h"
#include "core/journal/UndoRun.h"

namespace datacheck::cli {
namespace {

const char* StepWord(UndoStep::Kind kind) {
    switch (kind) {
        case UndoStep::Kind::Restored:
            return "restored";
        case UndoStep::Kind::NotRenamed:
            return "unchanged";
        case UndoStep::Kind::Changed:
        case UndoStep::Kind::TargetExists:
        case UndoStep::Kind::Failed:
            break;
    }
    return "kept";
}

// A file the run stopped short of renaming has nothing to put back, so it counts as undone.
bool Undone(const UndoStep& step) {
    return step.kind == UndoStep::Kind::Restored || step.kind == UndoStep::Kind::NotRenamed;
}

}  // namespace

int UndoCommand(const std::string& journalPath, const std::string& selector, bool json,
                std::ostream& out, std::ostream& err, FileSystem& fs) {
    std::string error;
    const auto text = ReadJournalFile(journalPath, error);
    if (!text) {
        err << "datacheck-cli: cannot read the rename journal " << journalPath << ": " << error
            << '\n';
        return kUsageError;
    }
    const auto records = DecodeJournal(*text);
    const auto run = FindRun(records, selector);
    if (!run) {
        err << "datacheck-cli: no run "
            << (selector.empty() ? "" : "starting with " + selector + " ")
            << "in the rename journal " << journalPath << '\n';
        return kUsageError;
    }
    const auto journal = OpenRunJournal(journalPath, fs.FolderSeparator(), &*run, err);
    if (!journal) {
        return kUsageError;
    }
    const auto steps = UndoRun(fs, records, *run, journal->writer.get());
    // Having no steps still ends in kAllPassed, as allUndone then stays true.
    if (steps.empty()) {
        err << "datacheck-cli: run " << *run << " renamed nothing\n";
    }

    bool allUndone = true;
    constexpr auto kReplace = nlohmann::json::error_handler_t::replace;
    if (json) {
        out << "{\"undone_run\": " << nlohmann::json(*run).dump(-1, ' ', false, kReplace)
            << ", \"run\": " << nlohmann::json(journal->writer->Run()).dump() << ", \"files\": [";
    }
    bool first = true;
    for (const UndoStep& step : steps) {
        allUndone = allUndone && Undone(step);
        if (json) {
            nlohmann::ordered_json file;
            // step.to is the name put back, step.from the one the run had given.
            file["path"] = step.to;
            file["renamed_to"] = step.from;
            file["status"] = StepWord(step.kind);
            if (!step.error.empty()) {
                file["reason"] = step.error;
            }
            out << (first ? "\n  " : ",\n  ") << file.dump(-1, ' ', false, kReplace);
            first = false;
            continue;
        }
        const std::string word = StepWord(step.kind);
        // Pads to a column of 10: "restored" gets 2 blanks, "unchanged" 1 and "kept" 6. A word
        // longer than 10 would wrap the unsigned count.
        out << word << std::string(10 - word.size(), ' ');
        if (step.kind == UndoStep::Kind::Restored) {
            out << step.to << ": back from " << step.from;
        } else if (step.kind == UndoStep::Kind::NotRenamed) {
            out << step.to << ": the run stopped before renaming it";
        } else {
            out << step.from << ": not renamed back to " << step.to << ": " << step.error;
        }
        out << '\n';
    }
    if (json) {
        // With no steps `first` is still true and the array closes as "[]".
        out << (first ? "" : "\n") << "]}\n";
    }
    out.flush();
    return allUndone ? kAllPassed : kSomeFailed;
}

}  // namespace datacheck::cli
