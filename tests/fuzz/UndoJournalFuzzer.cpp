// SPDX-License-Identifier: GPL-3.0-or-later
// Reads arbitrary bytes as a rename journal the way an undo reads it (from its
// end, ReadJournalTail), takes out the renames that would leave their folder
// as UndoFromJournal does, and puts back the run's names on a file system
// that trusts every name: each path's identity is the one the journal gives
// its new name, so the undo goes as far as renaming. Every rename asked of a
// folder must then be of plain names of that folder, by the rule of the
// separator chosen.
//
//   byte 0     the separator: '\' when odd, else '/'
//   the rest   the journal's text

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/journal/JournalFile.h"
#include "core/journal/JournalTail.h"
#include "core/journal/UndoRun.h"
#include "core/platform/FileSystem.h"
#include "core/platform/PlainName.h"

namespace {

using namespace datacheck;

class MemorySource final : public JournalSource {
public:
    explicit MemorySource(std::string text) : text_(std::move(text)) {}
    std::uint64_t Size() const override { return text_.size(); }
    bool ReadAt(std::uint64_t offset, char* data, std::size_t count, Reason&) override {
        text_.copy(data, count, static_cast<std::size_t>(offset));
        return true;
    }

private:
    std::string text_;
};

using Identities = std::map<std::string, FileIdentity>;

// Takes every name; a folder it opens checks the names it is asked to rename.
class TrustingFileSystem final : public FileSystem {
public:
    TrustingFileSystem(char separator, const Identities& identities,
                       std::optional<std::string> folder = std::nullopt)
        : separator_(separator), identities_(identities), folder_(std::move(folder)) {}

    bool IsRegularFile(const std::string&) override { return true; }
    OpenResult OpenForReading(const std::string&) override {
        return {nullptr, ReasonKind::NotSupported};
    }
    RenameResult RenameNoReplace(const std::string& from, const std::string& to) override {
        Check(from);
        Check(to);
        return {RenameResult::Kind::Renamed, {}};
    }
    RenameResult FinishStoppedRename(const std::string& from, const std::string& to) override {
        Check(from);
        Check(to);
        return {RenameResult::Kind::Renamed, {}};
    }
    std::optional<FileIdentity> IdentityAt(const std::string& path) override {
        return LookUpIdentity(path).identity;
    }
    IdentityLookup LookUpIdentity(const std::string& path) override {
        const auto it = identities_.find(path);
        return {it == identities_.end() ? std::nullopt : std::optional(it->second), {}};
    }
    char FolderSeparator() const override { return separator_; }
    std::unique_ptr<FileSystem> OpenFolder(const std::string& folder, Reason& error) override {
        error.clear();
        return std::make_unique<TrustingFileSystem>(separator_, identities_, folder);
    }

private:
    void Check(const std::string& path) const {
        const std::string prefix = folder_.value_or(std::string()) + separator_;
        if (!folder_ || !path.starts_with(prefix) ||
            !IsPlainName(std::string_view(path).substr(prefix.size()), separator_)) {
            std::fprintf(stderr, "a rename of \"%s\" %s\n", path.c_str(),
                         folder_ ? ("in the folder " + *folder_).c_str() : "outside any folder");
            std::abort();
        }
    }

    char separator_;
    const Identities& identities_;
    std::optional<std::string> folder_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    const char separator = (data[0] & 1) != 0 ? '\\' : '/';
    MemorySource source(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    const std::vector<JournalSource*> sources = {&source};
    JournalTail tail;
    Reason error;
    if (!ReadJournalTail(sources, "", tail, error) || !tail.run) {
        return 0;
    }
    DropRenamesLeavingTheFolder(tail.records, separator);
    Identities identities;
    for (const JournalRecord& record : tail.records) {
        if (record.kind == JournalRecord::Kind::Intent && record.identity) {
            identities[record.folder + separator + record.newName] = *record.identity;
        }
    }
    TrustingFileSystem fs(separator, identities);
    std::vector<UndoStep> steps;
    UndoRunSteps(fs, tail.records, *tail.run, nullptr, steps);
    return 0;
}
