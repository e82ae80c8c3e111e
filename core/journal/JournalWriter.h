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
    const std::string& Run() const { return run_; }
    // Writes the run's first line, before any rename.
    bool Begin(Reason& error);
    // Renames written down so far.
    std::uint64_t Count() const { return n_; }

    bool BeforeRename(const std::string& from, const std::string& to,
                      const std::optional<FileIdentity>& identity, Reason& error) override;
    void AfterRename(bool renamed) override;
    std::string PrivateNameOfLast() const override;

private:
    LineSink& sink_;
    std::string run_;
    std::string workingFolder_;
    char separator_;
    Clock clock_;
    std::string undoes_;
    std::uint64_t n_ = 0;
};

// The folder part of `path` (without its last separator; Windows takes "/"
// too) and its file name.
std::pair<std::string, std::string> SplitFolder(const std::string& path, char separator);

}  // namespace datacheck
