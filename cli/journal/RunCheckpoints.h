// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "cli/CliFileList.h"
#include "cli/app/DigestingBuffer.h"
#include "core/journal/JournalWriter.h"
#include "core/run/ResumeChecker.h"
#include "core/run/RunObserver.h"

namespace datacheck::cli {

// Where a run keeps the outcomes of the entries it has judged, so that a run
// cut short can be finished without judging them again: beside its journal,
// named after the run.
std::string CheckpointFilePath(const std::string& journalPath, const std::string& run);

// How many turns pass between checkpoints in a list of `count` entries: a
// few per list, at most every 4096 entries, so that a run cut short loses
// little work and a long run writes few lines.
std::uint64_t CheckpointInterval(std::uint64_t count);

// Hears the run's turns before `inner` does and keeps each outcome as a
// record (report/shard/PackedEntry.h) in the checkpoint file; every
// CheckpointInterval turns it writes the records to the file and then a
// Checkpoint line to the journal, so that the line never names what the file
// does not hold. It fails nothing: where the file cannot be written, it
// writes no more checkpoints and the last one written stands.
class CheckpointWriter final : public RunObserver {
public:
    // `file` holds the outcomes of the first `judgedBefore` turns already
    // (`bytes` of them, `digest`), as a resumed run finds it; turns before
    // those are not written again.
    CheckpointWriter(RunObserver& inner, const CliFileList& list, JournalWriter& journal,
                     std::string file, std::uint64_t judgedBefore, std::uint64_t bytes,
                     ReportDigest digest);

    void Verified(int index, FileReport report) override;
    void TurnBegins(int index, int count) override;
    void Missing(int index, const Reason& reason) override;

    // The run ended with its first `judged` turns done: their outcomes are
    // written, a checkpoint says so and the file is closed. False when the
    // file could not hold them.
    bool Finish(std::uint64_t judged);
    std::uint64_t Judged() const { return judged_; }
    std::uint64_t Bytes() const { return bytes_; }
    std::string Digest() const { return digest_.Hex(); }

private:
    void Keep(int index, EntryStatus status, const FileReport* report);
    bool Flush(std::uint64_t judged, std::uint64_t renames);

    RunObserver& inner_;
    const CliFileList& list_;
    JournalWriter& journal_;
    std::string path_;
    std::ofstream file_;
    bool failed_ = false;
    std::uint64_t skip_;      // turns a resumed run replays
    std::uint64_t interval_;  // turns between checkpoints
    std::uint64_t judged_;    // turns in the file
    std::uint64_t bytes_;     // their bytes
    ReportDigest digest_;     // of those bytes
    std::string records_;     // turns done since, not yet written
    std::uint64_t held_ = 0;  // how many
    std::string current_;     // the turn under way, held until it is done
    int currentIndex_ = -1;
    // The turn begun last, and the renames written down before it: a turn
    // cut short may have written its own.
    bool turnBegun_ = false;
    std::uint64_t lastTurn_ = 0;
    std::uint64_t renamesBeforeLastTurn_ = 0;
};

// The turns a checkpoint holds, read back from its file: the first `judged`
// entries of `list`, checked against them. Nothing when the file does not
// hold them as the journal's line says (cut short, changed, another list).
std::unique_ptr<JudgedTurns> ReadCheckpoint(const std::string& path, std::uint64_t judged,
                                            std::uint64_t bytes, const std::string& digest,
                                            const CliFileList& list);

}  // namespace datacheck::cli
