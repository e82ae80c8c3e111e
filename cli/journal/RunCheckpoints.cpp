// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/journal/RunCheckpoints.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "core/platform/PathFromUtf8.h"
#include "core/run/ShardAssignment.h"
#include "report/shard/PackedEntry.h"

namespace datacheck::cli {
namespace {

// Packs the outcome of each judged entry into a record, appends the records in batches to a file
// beside the journal, and replays them when a cut run is resumed. A fresh outcome waits as the
// current record until a later turn begins or Finish counts it done, and then joins the batch. A
// flush writes the batch first and the journal's line second, with the turns, bytes and digest
// reached. ReadCheckpoint compares a file with those numbers and with the list before it makes a
// CheckpointTurns, which therefore unpacks without checks of its own.
class CheckpointTurns final : public JudgedTurns {
public:
    CheckpointTurns(std::string records, std::uint64_t count)
        : records_(std::move(records)), count_(count) {}
    std::uint64_t Count() const override { return count_; }
    JudgedTurn Next() override {
        // Each call goes on where the last one ended, so turns come in list order; the caller must
        // stop after Count() calls, as nothing here does.
        at_ = report::ReadPackedEntry(records_, at_, entry_);
        JudgedTurn turn;
        turn.exists = entry_.status != EntryStatus::Missing;
        if (entry_.report) {
            if (turn.exists) {
                turn.report = std::move(*entry_.report);
            } else {
                // CheckpointWriter::Missing packed the reason as a report's openError; here it is
                // taken out again.
                turn.whyMissing = std::move(entry_.report->openError);
            }
            // entry_ is used again for the next record, so the moved-from report must not stay in
            // it.
            entry_.report.reset();
        } else {
            turn.report.passed = entry_.status == EntryStatus::Passed;
        }
        return turn;
    }

private:
    std::string records_;
    std::uint64_t count_;
    std::size_t at_ = 0;
    report::ReportedEntry entry_;
};

}  // namespace

std::string CheckpointFilePath(const std::string& journalPath, const std::string& run) {
    // Sixteen zero-padded hex digits of the 64-bit hash and the closing NUL.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(Fnv1a64(run)));
    return journalPath + ".checkpoint-" + hex;
}

std::uint64_t CheckpointInterval(std::uint64_t count) {
    // 1000 entries give 1000 / 16 = 62 turns, 100 give 6 and are raised to 16, 100000 give 6250
    // and are cut to 4096.
    return std::clamp<std::uint64_t>(count / 16, 16, 4096);
}

CheckpointWriter::CheckpointWriter(RunObserver& inner, const CliFileList& list,
                                   JournalWriter& journal, std::string file,
                                   std::uint64_t judgedBefore, std::uint64_t bytes,
                                   ReportDigest digest)
    : inner_(inner),
      list_(list),
      journal_(journal),
      path_(std::move(file)),
      skip_(judgedBefore),
      interval_(CheckpointInterval(list.Size())),
      judged_(judgedBefore),
      bytes_(bytes),
      digest_(digest) {
    std::error_code error;
    const auto native = PathFromUtf8(path_);
    // No bytes kept means no earlier checkpoint, so whatever an old file holds is dropped.
    if (bytes_ == 0) {
        file_.open(native, std::ios::binary | std::ios::trunc);
    } else {
        // What lies beyond the last checkpoint was never named by one.
        std::filesystem::resize_file(native, bytes_, error);
        if (!error) {
            file_.open(native, std::ios::binary | std::ios::app);
        }
    }
    // A stream that was never opened reports no failure, so a failed resize has to be counted by
    // its own error.
    failed_ = error || !file_;
}

void CheckpointWriter::Keep(int index, EntryStatus status, const FileReport* report) {
    report::ReportedEntry entry{list_.Caption(index), status, nullptr,
                                list_.Position(static_cast<std::size_t>(index))};
    if (report) {
        // A copy, because Verified still has to move the report on to inner_.
        entry.report = std::make_unique<FileReport>(*report);
    }
    current_.clear();
    report::AppendPackedEntry(current_, entry);
    currentIndex_ = index;
}

void CheckpointWriter::Verified(int index, FileReport report) {
    // A replayed turn is in the file already, so it is passed on but not kept again.
    if (static_cast<std::uint64_t>(index) >= skip_ && !failed_) {
        Keep(index, report.passed ? EntryStatus::Passed : EntryStatus::Failed, &report);
    }
    inner_.Verified(index, std::move(report));
}

void CheckpointWriter::Missing(int index, const Reason& reason) {
    if (static_cast<std::uint64_t>(index) >= skip_ && !failed_) {
        FileReport report;
        report.openError = reason;
        // Without a reason the status alone says it all, and the record carries no report.
        Keep(index, EntryStatus::Missing, reason.empty() ? nullptr : &report);
    }
    inner_.Missing(index, reason);
}

void CheckpointWriter::TurnBegins(int index, int count) {
    // A later turn beginning shows that the kept one is done, so its record joins the batch.
    if (currentIndex_ >= 0 && currentIndex_ < index) {
        records_ += current_;
        ++held_;
        currentIndex_ = -1;
    }
    const auto turn = static_cast<std::uint64_t>(index);
    turnBegun_ = true;
    lastTurn_ = turn;
    renamesBeforeLastTurn_ = journal_.Count();
    // The sum check lets a batch out only if it has a record for each turn since the last
    // checkpoint. With 100 entries the interval is 16: a new run flushes as turn 16 begins, one
    // resumed after 40 turns as turn 56 begins.
    if (!failed_ && turn > judged_ && turn == judged_ + held_ && held_ >= interval_) {
        Flush(turn, renamesBeforeLastTurn_);
    }
    inner_.TurnBegins(index, count);
}

bool CheckpointWriter::Flush(std::uint64_t judged, std::uint64_t renames) {
    if (failed_) {
        return false;
    }
    file_.write(records_.data(), static_cast<std::streamsize>(records_.size()));
    file_.flush();
    // On a failed write judged_, bytes_ and digest_ stay as they were, so they do not count
    // records the file may lack.
    if (!file_) {
        failed_ = true;
        return false;
    }
    digest_.Add(records_);
    bytes_ += records_.size();
    judged_ = judged;
    records_.clear();
    held_ = 0;
    Reason error;
    if (!journal_.Checkpoint(judged_, bytes_, digest_.Hex(), renames, error)) {
        failed_ = true;
        return false;
    }
    return true;
}

bool CheckpointWriter::Finish(std::uint64_t judged) {
    // No turn begins after the last one, so its record is taken over here; one at or beyond
    // `judged` was not finished and stays out.
    if (currentIndex_ >= 0 && static_cast<std::uint64_t>(currentIndex_) < judged) {
        records_ += current_;
        ++held_;
        currentIndex_ = -1;
    }
    if (failed_ || judged != judged_ + held_) {
        return false;
    }
    // A turn begun but not done may have written a rename down: it is not
    // the checkpoint's.
    const std::uint64_t renames =
        turnBegun_ && judged == lastTurn_ ? renamesBeforeLastTurn_ : journal_.Count();
    // With nothing held, the file already covers these turns and no new line is needed.
    const bool written = held_ == 0 || Flush(judged, renames);
    // Closed, so that the file can be removed once the run is finished
    // (Windows removes no file that is open).
    file_.close();
    // Keeps any later call from writing to the closed file.
    failed_ = true;
    return written;
}

std::unique_ptr<JudgedTurns> ReadCheckpoint(const std::string& path, std::uint64_t judged,
                                            std::uint64_t bytes, const std::string& digest,
                                            const CliFileList& list) {
    if (judged == 0 || judged > list.Size()) {
        return nullptr;
    }
    std::ifstream in(PathFromUtf8(path), std::ios::binary);
    std::string records(bytes, '\0');
    // A file shorter than `bytes` fails the read; a longer one passes, since its tail is not
    // covered by the checkpoint.
    if (!in || !in.read(records.data(), static_cast<std::streamsize>(bytes))) {
        return nullptr;
    }
    ReportDigest read;
    read.Add(records);
    if (read.Hex() != digest) {
        return nullptr;
    }
    // The records are this program's own, whole as the digest shows; each
    // must be the entry that had that turn.
    std::size_t at = 0;
    for (std::uint64_t i = 0; i < judged; ++i) {
        if (at >= records.size()) {
            return nullptr;
        }
        const report::PackedHead head = report::ReadPackedHead(records, at);
        std::string scratch;
        // The digest shows the bytes are whole, not that they belong to this list: position and
        // caption must both match.
        if (head.position != list.Position(i) ||
            head.path != list.CaptionView(static_cast<int>(i), scratch)) {
            return nullptr;
        }
        at = report::SkipPackedEntry(records, at);
    }
    // Bytes left over mean the file holds more than the `judged` turns claimed for it.
    if (at != records.size()) {
        return nullptr;
    }
    return std::make_unique<CheckpointTurns>(std::move(records), judged);
}

}  // namespace datacheck::cli
