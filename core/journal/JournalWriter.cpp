// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/journal/JournalWriter.h"

#include "core/rename/PrivateName.h"

namespace datacheck {
namespace {

// Turns the steps of one run into journal lines: each writing method fills a JournalRecord, stamps
// it with the clock's time and the run's id, encodes it and hands it to the sink as one line.
// Begin comes first, unless a run cut short is continued; then BeforeRename and AfterRename come
// in pairs around each rename, tied together only by the counter n_. Old names are made absolute
// before they are split into folder and file name, so a later reader needs no working folder to
// find them.
bool IsSeparator(char c, char separator) {
    return c == separator || (separator == '\\' && c == '/');
}

bool IsAbsolute(const std::string& path, char separator) {
    if (separator != '\\') {
        return !path.empty() && path[0] == '/';
    }
    // "\\server\share", "\\?\C:\", "\folder" and "C:\folder"; only names
    // without any root are taken from the working folder.
    return (!path.empty() && IsSeparator(path[0], separator)) ||
           (path.size() >= 2 && path[1] == ':');
}

}  // namespace

std::string AbsoluteInFolder(const std::string& path, const std::string& workingFolder,
                             char separator) {
    if (IsAbsolute(path, separator)) {
        return path;
    }
    std::string absolute = workingFolder;
    // The separator is added only where it is lacking: "/data" and "a.txt" give "/data/a.txt",
    // while "/" and "a.txt" give "/a.txt" and not "//a.txt".
    if (absolute.empty() || !IsSeparator(absolute.back(), separator)) {
        absolute += separator;
    }
    absolute += path;
    return absolute;
}

std::pair<std::string, std::string> SplitFolder(const std::string& path, char separator) {
    // Here `i` is one past the character looked at, so the unsigned index never drops below zero.
    // For "/data/a.txt" the last separator is found at i = 6, giving "/data" and "a.txt"; for
    // "/a.txt" the folder is empty.
    for (std::size_t i = path.size(); i > 0; --i) {
        if (IsSeparator(path[i - 1], separator)) {
            return {path.substr(0, i - 1), path.substr(i)};
        }
    }
    return {std::string(), path};
}

JournalWriter::JournalWriter(LineSink& sink, std::string run, std::string workingFolder,
                             char separator, Clock clock)
    : sink_(sink),
      run_(std::move(run)),
      workingFolder_(std::move(workingFolder)),
      separator_(separator),
      clock_(std::move(clock)) {}

// SetUndoes and SetList must be called before this, as their values are copied into the line here.
// The list, its entries and the shard are written nowhere else.
bool JournalWriter::Begin(Reason& error) {
    JournalRecord record;
    record.kind = JournalRecord::Kind::Start;
    record.time = JournalTime(clock_());
    record.run = run_;
    record.folder = workingFolder_;
    record.undoes = undoes_;
    record.list = list_;
    record.entries = entries_;
    record.shard = shard_;
    return sink_.AppendLine(EncodeJournalRecord(record), error);
}

JournalRecord JournalWriter::CheckpointRecord(std::uint64_t judged, std::uint64_t bytes,
                                              const std::string& digest,
                                              std::uint64_t renames) const {
    JournalRecord record;
    record.kind = JournalRecord::Kind::Checkpoint;
    record.time = JournalTime(clock_());
    record.run = run_;
    // In a checkpoint `n` is a count of renames, not the number of one; LastRunOverList reads it
    // back as renamesThen.
    record.n = renames;
    record.judged = judged;
    record.bytes = bytes;
    record.digest = digest;
    return record;
}

bool JournalWriter::Checkpoint(std::uint64_t judged, std::uint64_t bytes, const std::string& digest,
                               std::uint64_t renames, Reason& error) {
    return sink_.AppendLine(EncodeJournalRecord(CheckpointRecord(judged, bytes, digest, renames)),
                            error);
}

bool JournalWriter::Finished(std::uint64_t judged, std::uint64_t bytes, const std::string& digest,
                             int status, const std::string& report, Reason& error) {
    // At the end each rename written down is covered, so n_ itself is the count, where Checkpoint
    // needs it from its caller. The line is of the Checkpoint kind too, so a reader that keeps the
    // last checkpoint also gets the status and the report.
    JournalRecord record = CheckpointRecord(judged, bytes, digest, n_);
    record.finished = status;
    record.report = report;
    return sink_.AppendLine(EncodeJournalRecord(record), error);
}

void JournalWriter::NotMade(std::uint64_t n) {
    JournalRecord record;
    record.kind = JournalRecord::Kind::Outcome;
    record.time = JournalTime(clock_());
    record.run = run_;
    // The number comes from the caller because n_ follows this writer's own renames.
    // ResumableRun::RenamesAfter drops the intent with this number when it meets the line.
    record.n = n;
    record.renamed = false;
    Reason ignored;  // without it, the file's identity still tells the undo
    sink_.AppendLine(EncodeJournalRecord(record), ignored);
}

bool JournalWriter::BeforeRename(const std::string& from, const std::string& to,
                                 const std::optional<FileIdentity>& identity, Reason& error) {
    const std::string absoluteFrom = AbsoluteInFolder(from, workingFolder_, separator_);
    JournalRecord record;
    record.kind = JournalRecord::Kind::Intent;
    record.time = JournalTime(clock_());
    record.run = run_;
    // Counted up before the write, so the first rename is number 1 and 0 means none. A failed
    // append still uses up its number, and after ContinueAfter(7) the next intent is number 8.
    record.n = ++n_;
    std::tie(record.folder, record.oldName) = SplitFolder(absoluteFrom, separator_);
    // The record has one folder, that of the old name, so only the file name of `to` is kept.
    record.newName = SplitFolder(to, separator_).second;
    record.identity = identity;
    record.undoes = undoes_;
    return sink_.AppendLine(EncodeJournalRecord(record), error);
}

std::string JournalWriter::PrivateNameOfLast() const {
    // Built from the last number given out, so it must be asked for before the next BeforeRename
    // moves n_ on.
    return n_ == 0 ? std::string() : PrivateName(run_, n_);
}

void JournalWriter::AfterRename(bool renamed) {
    // A rename that was made needs no second line: the intent says all, and
    // the file's identity at the new name tells that it happened. One write
    // per rename keeps the journal's cost small.
    if (renamed) {
        return;
    }
    JournalRecord record;
    record.kind = JournalRecord::Kind::Outcome;
    record.time = JournalTime(clock_());
    record.run = run_;
    // Still the number BeforeRename gave, which is what ties this outcome to its intent.
    record.n = n_;
    record.renamed = renamed;
    Reason ignored;  // without it, the intent and the file's identity still tell
    sink_.AppendLine(EncodeJournalRecord(record), ignored);
}

}  // namespace datacheck
