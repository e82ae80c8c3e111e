// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/commands/Undo.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <ostream>

#include "cli/app/WriteError.h"
#include "core/journal/UndoFromJournal.h"
#include "report/ReasonText.h"
#include "report/ShownPath.h"
#include "report/json/JsonReport.h"

namespace datacheck::cli {

using report::AddJsonPath;
using report::JsonText;
using report::ShownPath;

namespace {

// Undoes the renames of an earlier run as its journal has them, and turns the result into output
// and an exit status. Undo::Run hands the options and context to UndoFromJournalFile, which calls
// UndoFromJournal, returns early when no undo took place, and otherwise writes the steps to out
// and its messages to err. Text and JSON share the status words of StepWord, and the JSON and the
// messages share the count of NotUndone. Refusal has to come before Run, which dereferences the
// journal path without a check.
const char* StepWord(UndoStep::Kind kind) {
    switch (kind) {
        case UndoStep::Kind::Restored:
            return "restored";
        case UndoStep::Kind::AlreadyUndone:
            return "undone";
        case UndoStep::Kind::NotRenamed:
            return "unchanged";
        // These three share the word "kept"; the reason written beside it is what tells them
        // apart.
        case UndoStep::Kind::Changed:
        case UndoStep::Kind::TargetExists:
        case UndoStep::Kind::Failed:
            break;
    }
    return "kept";
}

void WriteTextStep(const UndoStep& step, std::ostream& out) {
    const std::string word = StepWord(step.kind);
    // Pads the word to ten columns: "restored" gets two spaces, "unchanged" one. A word longer
    // than ten letters would wrap the unsigned subtraction around.
    out << word << std::string(10 - word.size(), ' ');
    switch (step.kind) {
        case UndoStep::Kind::Restored:
            out << ShownPath(step.to) << ": back from " << ShownPath(step.from);
            break;
        case UndoStep::Kind::AlreadyUndone:
            out << ShownPath(step.to) << ": put back already by undo " << ShownPath(step.undoneBy);
            break;
        case UndoStep::Kind::NotRenamed:
            out << ShownPath(step.to) << ": the run stopped before renaming it";
            break;
        // The kinds StepWord calls "kept" land here. The line leads with step.from, the name the
        // run gave, where the cases above lead with the old name.
        default:
            out << ShownPath(step.from) << ": not renamed back to " << ShownPath(step.to) << ": "
                << ReasonText(step.error);
            break;
    }
    out << '\n';
    // This is a second line for the same step, its word padded by hand to the same ten columns.
    if (!step.privateNameKept.empty()) {
        // A name a killed rename left: the user decides about it.
        out << "kept      " << ShownPath(step.privateNameKept) << ": left by a stopped rename, "
            << (step.privateNameError.empty() ? std::string("another file")
                                              : ReasonText(step.privateNameError))
            << '\n';
    }
}

// "path" is the name from before the run and "renamed_to" the one the run gave, whatever the
// outcome. The optional keys are left out when empty, and ordered_json keeps the keys in the order
// they are added here.
nlohmann::ordered_json JsonStep(const UndoStep& step) {
    nlohmann::ordered_json file;
    AddJsonPath(file, "path", step.to);
    AddJsonPath(file, "renamed_to", step.from);
    file["status"] = StepWord(step.kind);
    if (!step.undoneBy.empty()) {
        file["undone_by"] = step.undoneBy;
    }
    if (!step.error.empty()) {
        file["reason"] = ReasonText(step.error);
    }
    if (!step.privateNameKept.empty()) {
        AddJsonPath(file, "private_name_kept", step.privateNameKept);
        file["private_name_reason"] = step.privateNameError.empty()
                                          ? std::string("another file")
                                          : ReasonText(step.privateNameError);
    }
    return file;
}

// The renames left not put back: when stopped, those not reached whose file
// lacks its old name; when memory ran out, every one not reached.
std::uint64_t NotUndone(const UndoResult& result) {
    if (result.stopped && !result.outOfMemory) {
        return result.notPutBack;
    }
    // The min keeps the unsigned subtraction from wrapping: 5 renames with 3 steps leave 2, while
    // 5 renames with 6 steps leave 0.
    return result.run.renames - std::min<std::uint64_t>(result.steps.size(), result.run.renames);
}

// Writes the object piece by piece, so only one step's JSON is built at a time. Keys added after
// the files must bring their own leading comma, and the closing brace is written by hand at the
// end.
void WriteJson(const UndoResult& result, std::ostream& out) {
    nlohmann::ordered_json head;
    head["undone_run"] = result.run.run;
    head["started"] = result.run.started;
    head["renames"] = result.run.renames;
    head["run"] = result.undoRun;
    std::string text = JsonText(head);
    text.pop_back();  // the object goes on with the files
    out << text << ", \"files\": [";
    bool first = true;
    for (const UndoStep& step : result.steps) {
        out << (first ? "\n  " : ",\n  ") << JsonText(JsonStep(step));
        first = false;
    }
    // With no steps, `first` is still true and the array closes as [] on the same line.
    out << (first ? "" : "\n") << "]";
    if (result.unreadableLines > 0) {
        out << ", \"unreadable_lines\": " << result.unreadableLines;
    }
    // Running out of memory also counts as stopped here, so a reader that checks only "stopped"
    // still learns that the undo is incomplete.
    if (result.stopped || result.outOfMemory) {
        out << ", \"stopped\": true, \"not_undone\": " << NotUndone(result);
    }
    if (result.outOfMemory) {
        out << ", \"out_of_memory\": true";
    }
    out << "}\n";
}

// Puts back the names a run gave, as the journal at `journalPath` has them
// (UndoFromJournal), and reports each file the way a run's report shows paths.
// A signal number in `stop` ends it after the current file.
ExitStatus UndoFromJournalFile(const std::string& journalPath, const std::string& selector,
                               bool json, std::ostream& out, std::ostream& err, FileSystem& fs,
                               const std::atomic<int>* stop) {
    // A null `stop` means that no stop is ever requested.
    const auto stopRequested = [stop] { return stop && stop->load() != 0; };
    const UndoResult result = UndoFromJournal(fs, journalPath, selector, stopRequested);
    const std::string journalShown = ShownPath(journalPath);
    // An empty run name means memory ran out before a run was known, so there are no steps to
    // report. Once the run is known, the function goes on, reports the steps taken and returns
    // kOutOfMemory further down.
    if (result.outOfMemory && result.run.run.empty()) {
        err << "datacheck-cli: out of memory while reading the rename journal " << journalShown
            << "; nothing was renamed\n";
        return kOutOfMemory;
    }
    switch (result.kind) {
        case UndoResult::Kind::CannotRead:
            err << "datacheck-cli: cannot read the rename journal " << journalShown << ": "
                << ReasonText(result.error) << '\n';
            return kUsageError;
        case UndoResult::Kind::NoRun:
            if (selector.empty()) {
                err << "datacheck-cli: no run in the rename journal " << journalShown << '\n';
            } else {
                err << "datacheck-cli: no run starting with " << ShownPath(selector)
                    << " in the rename journal " << journalShown << '\n';
            }
            return kUsageError;
        case UndoResult::Kind::NothingRenamed:
            err << "datacheck-cli: no run in the rename journal " << journalShown
                << " renamed anything; nothing to undo\n";
            // Having nothing to undo counts as success, unlike a selector that matches no run.
            return kAllPassed;
        case UndoResult::Kind::CannotWrite:
            err << "datacheck-cli: cannot write the rename journal " << journalShown << ": "
                << ReasonText(result.error) << "; nothing was renamed\n";
            return kUsageError;
        case UndoResult::Kind::Undone:
            break;
    }
    err << "datacheck-cli: undoing run " << ShownPath(result.run.run);
    if (!result.run.started.empty()) {
        err << ", started " << result.run.started;
    }
    err << ", " << result.run.renames << (result.run.renames == 1 ? " rename" : " renames");
    if (!result.run.undoes.empty()) {
        err << " (it undid run " << ShownPath(result.run.undoes) << ")";
    }
    err << '\n';
    // Only a note: the report is still written, and the status is worked out below as usual.
    if (result.run.renames == 0) {
        err << "datacheck-cli: run " << ShownPath(result.run.run) << " renamed nothing\n";
    }

    // Cleared so that a code left by the undo itself is not given as the reason for a failed
    // write.
    errno = 0;
    if (json) {
        WriteJson(result, out);
    } else {
        for (const UndoStep& step : result.steps) {
            WriteTextStep(step, out);
        }
    }
    // The stream stays failed after an earlier bad write, so this one test covers the whole
    // report. The renames are already done by now, and kOutputFailed takes precedence over every
    // status below.
    if (!out.flush()) {
        err << "datacheck-cli: cannot write the output: " << WriteError(errno) << '\n';
        return kOutputFailed;
    }

    bool allPutBack = true;
    // Starts false when there are no steps, so the message below can rely on steps.front()
    // existing.
    bool allAlreadyUndone = !result.steps.empty();
    for (const UndoStep& step : result.steps) {
        allPutBack = allPutBack && PutBack(step);
        allAlreadyUndone = allAlreadyUndone && step.kind == UndoStep::Kind::AlreadyUndone;
    }
    if (allAlreadyUndone && !result.stopped && !result.outOfMemory) {
        err << "datacheck-cli: run " << ShownPath(result.run.run) << " was already undone by undo "
            << ShownPath(result.steps.front().undoneBy) << '\n';
    }
    if (result.unreadableLines > 0) {
        err << "datacheck-cli: " << result.unreadableLines
            << (result.unreadableLines == 1 ? " line" : " lines")
            << " of the rename journal after the run's start cannot be read; renames written "
               "there are not undone\n";
        // Those lines may hold renames nobody put back, so the run can't end in kAllPassed even if
        // each step succeeded.
        allPutBack = false;
    }
    const std::uint64_t notDone = NotUndone(result);
    // Tested before `stopped`, the same precedence NotUndone uses, so the count and the message
    // agree when both are set.
    if (result.outOfMemory) {
        err << "datacheck-cli: out of memory; " << notDone
            << " renames not put back (the journal is intact: --undo again finishes)\n";
        return kOutOfMemory;
    }
    if (result.stopped) {
        const int signal = stop ? stop->load() : 0;
        err << "datacheck-cli: stopped by signal " << signal << "; ";
        // A signal can arrive when nothing is left to rename; the status still tells of the
        // signal.
        if (notDone == 0) {
            err << "no rename is left to put back\n";
        } else {
            err << notDone << " renames not put back (--undo again finishes)\n";
        }
        return StoppedBy(signal);
    }
    return allPutBack ? kAllPassed : kSomeFailed;
}

}  // namespace

std::string_view Undo::Name() const {
    return "undo";
}

bool Undo::Chosen(const CliOptions& options) const {
    return options.undo;
}

bool Undo::NeedsJournal(const CliOptions&) const {
    return true;
}

// The first conflict found is the one reported, and a missing journal comes last, so a wrong
// combination of options is named even when there is no journal either.
std::string Undo::Refusal(const CliOptions& options,
                          const std::optional<std::string>& journal) const {
    if (!options.paths.empty() || !options.listFiles.empty() || options.dryRun) {
        return "--undo takes no paths, lists or --dry-run";
    }
    if (options.recursive) {
        return "--undo takes no --recursive";
    }
    if (options.failuresOnly) {
        return "--undo takes no --failures-only";
    }
    if (options.resume) {
        return "--undo takes no --resume (an undo stopped is finished by --undo again)";
    }
    if (!journal) {
        return "--undo needs a journal (see --journal)";
    }
    return {};
}

ExitStatus Undo::Run(const CliOptions& options, const CommandContext& context) const {
    return UndoFromJournalFile(*context.journal, options.undoRun, options.json, context.out,
                               context.err, context.fs, context.host.stop);
}

}  // namespace datacheck::cli
