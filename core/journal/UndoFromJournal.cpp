// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/journal/UndoFromJournal.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <new>

#include "core/journal/JournalFile.h"
#include "core/journal/JournalTail.h"
#include "core/journal/JournalWriter.h"

namespace datacheck {
namespace {

// Reads the tail of the journal at `path`, its rotated file before it.
bool ReadTail(const std::string& path, const std::string& selector, JournalTail& tail,
              Reason& error, bool skipUndone = false) {
    bool missing = false;
    auto current = OpenJournalSource(path, missing, error);
    // A missing journal is no failure yet, because the rotated file may still hold the run.
    if (!current && !missing) {
        return false;
    }
    // Kept apart from `error`, which must go on telling why the current journal did not open in
    // case neither file is there.
    Reason rotatedError;
    bool rotatedMissing = false;
    auto rotated = OpenJournalSource(RotatedJournalPath(path), rotatedMissing, rotatedError);
    if (IsDistrustedJournal(rotatedError)) {
        error = rotatedError;  // the rotated file's lines are as untrusted
        return false;
    }
    if (!current && !rotated) {
        return false;  // no journal at all: `error` says so
    }
    // Oldest first, the order ReadJournalTail expects; it reads them from the end backwards.
    std::vector<JournalSource*> sources;
    if (rotated) {
        sources.push_back(rotated.get());
    }
    if (current) {
        sources.push_back(current.get());
    }
    // When only the rotated file was there, opening the current one may have left a reason here
    // that no longer applies.
    error.clear();
    return ReadJournalTail(sources, selector, tail, error, skipUndone);
}

UndoCandidate Describe(const JournalTail& tail) {
    UndoCandidate candidate;
    // Needs a tail whose run is set; both callers return before this when it is not.
    candidate.run = *tail.run;
    std::uint64_t refused = 0;
    for (const JournalRecord& record : tail.records) {
        if (record.run == candidate.run) {
            if (record.kind == JournalRecord::Kind::Start) {
                candidate.started = record.time;
                candidate.undoes = record.undoes;
            } else if (record.kind == JournalRecord::Kind::Intent) {
                ++candidate.renames;
                // Intents name the undone run as well, so this is known even where the run's first
                // line is not among the records.
                candidate.undoes = record.undoes;
                // A linear search instead of a set keeps the folders in the order first written.
                if (std::find(candidate.folders.begin(), candidate.folders.end(), record.folder) ==
                    candidate.folders.end()) {
                    candidate.folders.push_back(record.folder);
                }
            } else if (record.kind == JournalRecord::Kind::Outcome && !record.renamed) {
                ++refused;
            }
        } else if (record.kind == JournalRecord::Kind::Start && record.undoes == candidate.run) {
            // Overwritten by each later undo of this run, so the last one in the journal stays.
            candidate.lastUndo = record.run;
        }
    }
    // An outcome may stand without its intent when that line was unreadable. The minimum keeps the
    // unsigned count from wrapping: 2 intents and 3 refusals give 0.
    candidate.renames -= std::min(refused, candidate.renames);
    return candidate;
}

}  // namespace

std::optional<UndoCandidate> FindUndoCandidate(const std::string& journalPath,
                                               const std::string& selector, Reason& error,
                                               bool skipUndone) {
    JournalTail tail;
    if (!ReadTail(journalPath, selector, tail, error, skipUndone) || !tail.run) {
        return std::nullopt;
    }
    return Describe(tail);
}

UndoResult UndoFromJournal(FileSystem& fs, const std::string& journalPath,
                           const std::string& selector,
                           const std::function<bool()>& stopRequested) {
    UndoResult result;
    // Memory that runs out ends the undo as a stop does: every rename back
    // was written down whole before it was made, so the journal stays sound.
    try {
        JournalTail tail;
        // Called without `skipUndone`, so an empty selector can mean a run already put back. To
        // undo exactly the run FindUndoCandidate offered with `skipUndone`, pass that run's id as
        // the selector.
        if (!ReadTail(journalPath, selector, tail, result.error)) {
            result.kind = UndoResult::Kind::CannotRead;
            return result;
        }
        if (!tail.run) {
            // Without a selector every record was read, and none renamed.
            result.kind = selector.empty() && !tail.records.empty()
                              ? UndoResult::Kind::NothingRenamed
                              : UndoResult::Kind::NoRun;
            return result;
        }
        // Done before Describe and UndoRunSteps, which both work from tail.records, so the count
        // of renames and the steps rest on the same records. What is dropped here is reported
        // together with the unreadable lines.
        result.unreadableLines =
            tail.unreadable + DropRenamesLeavingTheFolder(tail.records, fs.FolderSeparator());
        result.run = Describe(tail);
        // Set before the work begins: memory running out later leaves Undone with the steps so
        // far, while running out earlier leaves the default NoRun. So `outOfMemory` has to be
        // looked at along with the kind.
        result.kind = UndoResult::Kind::Undone;
        if (result.run.renames == 0) {
            return result;  // nothing to put back, nothing to write down
        }
        // Opened for writing only once there is something to put back, so the returns above add
        // nothing to the journal.
        const auto file = OpenJournalFile(journalPath, result.error);
        if (!file) {
            result.kind = UndoResult::Kind::CannotWrite;
            return result;
        }
        JournalWriter writer(*file, NewRunId(std::chrono::system_clock::now()), CurrentFolder(),
                             fs.FolderSeparator());
        // Must come before Begin, which copies the id into the undo's first line; Describe finds
        // lastUndo by that line.
        writer.SetUndoes(result.run.run);
        if (!writer.Begin(result.error)) {
            result.kind = UndoResult::Kind::CannotWrite;
            return result;
        }
        // Filled in only after the first line was written, so an id here is one the journal holds.
        result.undoRun = writer.Run();
        // The steps are gathered in `result`, outside the try block, so those already there are
        // still returned when memory runs out.
        const auto left =
            UndoRunSteps(fs, tail.records, result.run.run, &writer, result.steps, stopRequested);
        // A value in `left`, even 0, means the undo was stopped; no value means it went through to
        // the end.
        result.stopped = left.has_value();
        result.notPutBack = left.value_or(0);
    } catch (const std::bad_alloc&) {
        result.outOfMemory = true;
    }
    return result;
}

}  // namespace datacheck
