// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/platform/FileSystem.h"

namespace datacheck {

// One line of the rename journal. A run begins with a Start line, so that the
// last run is known even when it renamed nothing. A rename is written down
// before it is made (Intent: where and which file); an Outcome line follows
// only when it was not made after all. An intent without one was made, or the
// run stopped before making it: the file's identity at the new name tells.
// A run over a list writes a Checkpoint every so often: how many entries it
// has judged, so that a run cut short can be finished from there (--resume),
// and a last one when it finished.
struct JournalRecord {
    enum class Kind { Start, Intent, Outcome, Checkpoint };
    Kind kind = Kind::Intent;
    std::string time;     // UTC, "2026-12-15T16:05:39.123Z"
    std::string run;      // the run's id
    std::uint64_t n = 0;  // the rename's number within its run
    std::string folder;   // absolute; the rename never leaves it
    std::string oldName;  // file names within the folder
    std::string newName;
    std::optional<FileIdentity> identity;
    std::string undoes;    // Start, Intent: the run an undo puts back, if this run is one
    bool renamed = false;  // Outcome only

    // Start of a run over a list: which list (ListFingerprint::Hex), how many
    // entries it has, and which shard ("K/N", empty for the whole list).
    // Empty list: written by a version that did not tell, or by the window.
    std::string list;
    std::uint64_t entries = 0;
    std::string shard;

    // Checkpoint: `n` renames written down so far, `judged` entries judged
    // in the list's order, whose outcomes are the first `bytes` bytes of the
    // run's checkpoint file (`digest`); `finished` once the run ended with its report
    // written: its exit status and `report`, a digest of the report's bytes.
    std::uint64_t judged = 0;
    std::uint64_t bytes = 0;
    std::string digest;  // of those bytes, so that a file not as written is not read
    std::optional<int> finished;
    std::string report;

    bool operator==(const JournalRecord&) const = default;
};

// One line of JSON, without the line feed. Texts that are not valid UTF-8
// (file names are bytes on Linux) go in hex under the key with "_hex" added,
// so every path comes back byte for byte.
std::string EncodeJournalRecord(const JournalRecord& record);

// Nothing for a line that is not a record (a line cut off by a crash, say).
std::optional<JournalRecord> DecodeJournalRecord(const std::string& line);

// The record of one line of a journal, also where a line cut short by a failed
// write has the next line glued to it. Nothing for a line that holds none.
std::optional<JournalRecord> DecodeJournalLine(std::string_view line);

// Whether a line holds nothing at all (a line left empty on purpose: a write
// after a failed one starts on a line of its own).
bool IsBlankLine(std::string_view line);

// Every record of a journal's text, in order; lines that hold none are
// skipped, and counted in `unreadable` when given (blank lines are not).
std::vector<JournalRecord> DecodeJournal(const std::string& text,
                                         std::size_t* unreadable = nullptr);

// "2026-12-15T16:05:39.123Z"
std::string JournalTime(std::chrono::system_clock::time_point time);

// A new run's id: its start time and a random part, so that ids sort by time
// and a time's beginning names the runs started then.
std::string NewRunId(std::chrono::system_clock::time_point start);

}  // namespace datacheck
