// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "core/journal/JournalRecord.h"
#include "core/journal/LineSink.h"
#include "core/rename/RenameJournal.h"

namespace datacheck {

// Writes one run's renames into a journal: each rename's intent before it is
// made, and an outcome line after it only when it was not made. Relative paths
// are taken from `workingFolder`.
class JournalWriter final : public RenameJournal {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    JournalWriter(LineSink& sink, std::string run, std::string workingFolder, char separator,
                  Clock clock = std::chrono::system_clock::now);

    // Marks the records of this run as putting back those of run `undone`.
    void SetUndoes(std::string undone) { undoes_ = std::move(undone); }
    // Which list the run walks, for its first line (JournalRecord::list).
    void SetList(std::string fingerprint, std::uint64_t entries, std::string shard) {
        list_ = std::move(fingerprint);
        entries_ = entries;
        shard_ = std::move(shard);
    }
    // Goes on with a run cut short whose last rename written down was
    // number `n`: its first line is written already, so Begin is not called.
    void ContinueAfter(std::uint64_t n) { n_ = n; }
    const std::string& Run() const { return run_; }
    // Writes the run's first line, before any rename.
    bool Begin(Reason& error);
    // Renames written down so far.
    std::uint64_t Count() const { return n_; }

    bool BeforeRename(const std::string& from, const std::string& to,
                      const std::optional<FileIdentity>& identity, Reason& error) override;
    void AfterRename(bool renamed) override;
    std::string PrivateNameOfLast() const override;

    // That the first `judged` entries are judged, their outcomes the first
    // `bytes` bytes of the run's checkpoint file, and that the first
    // `renames` renames written down were theirs.
    bool Checkpoint(std::uint64_t judged, std::uint64_t bytes, const std::string& digest,
                    std::uint64_t renames, Reason& error);
    // That the run ended, its report written: with exit status `status` and
    // the report's digest.
    bool Finished(std::uint64_t judged, std::uint64_t bytes, const std::string& digest, int status,
                  const std::string& report, Reason& error);
    // That rename `n`, written down by the run cut short, was not made.
    void NotMade(std::uint64_t n);

private:
    // The checkpoint line both of the above write.
    JournalRecord CheckpointRecord(std::uint64_t judged, std::uint64_t bytes,
                                   const std::string& digest, std::uint64_t renames) const;

    LineSink& sink_;
    std::string run_;
    std::string workingFolder_;
    char separator_;
    Clock clock_;
    std::string undoes_;
    std::string list_;
    std::uint64_t entries_ = 0;
    std::string shard_;
    std::uint64_t n_ = 0;
};

// `path` as the journal writes it: relative paths taken from `workingFolder`.
std::string AbsoluteInFolder(const std::string& path, const std::string& workingFolder,
                             char separator);

// The folder part of `path` (without its last separator; Windows takes "/"
// too) and its file name.
std::pair<std::string, std::string> SplitFolder(const std::string& path, char separator);

}  // namespace datacheck
