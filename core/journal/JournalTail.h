// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/journal/JournalFile.h"
#include "core/journal/JournalRecord.h"

namespace datacheck {

// The part of a journal that an undo of one run needs: everything from the
// run's first line to the journal's end, where that run's renames and any
// undo of them stand.
struct JournalTail {
    std::optional<std::string> run;      // the run meant; nothing when none is
    std::vector<JournalRecord> records;  // in the order written
    std::size_t unreadable = 0;          // lines after the run's start that hold no record
};

// Which run an undo of `selector` means: the last one whose id begins with
// `selector` (an id, or the beginning of a start time such as
// "2026-12-15T16:05"); for an empty selector the last run that renamed
// something and is no undo itself, so that a run that renamed nothing, or an
// undo that was stopped half way, does not hide it. With `skipUndone` an empty
// selector passes over a run that later undos put wholly back (unless an undo
// was undone in turn), so that the run offered is one not yet undone; a run
// whose undo stopped half way is offered again, to be finished. The records
// are passed newest first, as the tail is read.
class RunChooser {
public:
    explicit RunChooser(std::string selector, bool skipUndone = false)
        : selector_(std::move(selector)), skipUndone_(skipUndone) {}
    // Takes the next record back; true when it is the first line of the run meant.
    bool Take(const JournalRecord& record);
    // For journals whose runs have no first line: the run meant among `records`.
    std::optional<std::string> ChooseAmong(const std::vector<JournalRecord>& records) const;
    // Whether the undos that stand put back every rename `run` made, once every
    // record from its first line on was taken (as a plain undo that passes
    // over undone runs judges; only with `skipUndone`).
    bool PutWhollyBack(const std::string& run) const { return Undone(run); }

private:
    struct Seen {
        std::uint64_t intents = 0;
        std::uint64_t refused = 0;
        bool undo = false;
    };
    struct StandingUndo {
        std::string run;     // the undo's own id
        std::string undoes;  // the run it puts back
    };
    bool Renamed(const std::string& run) const;
    std::uint64_t Made(const std::string& run) const;
    bool Targeted(const std::string& run) const;
    bool Undone(const std::string& run) const;
    void NoteUndo(const JournalRecord& record);
    std::string selector_;
    bool skipUndone_ = false;
    std::vector<StandingUndo> undos_;                 // undos not put back in turn
    std::vector<std::pair<std::string, Seen>> seen_;  // few runs in a tail: a list will do
};

// Reads `sources` (the rotated journal first, then the journal) from the end
// backwards, only as far as the first line of the run that `selector` means.
// False, with the reason in `error`, when a source could not be read.
// `skipUndone` as for RunChooser.
bool ReadJournalTail(const std::vector<JournalSource*>& sources, const std::string& selector,
                     JournalTail& tail, Reason& error, bool skipUndone = false);

}  // namespace datacheck
