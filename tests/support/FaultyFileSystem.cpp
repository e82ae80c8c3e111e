// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/FaultyFileSystem.h"

#include <algorithm>
#include <cerrno>

namespace datacheck::test {

// A file opened from the double: serves its content as it was at opening,
// with the read faults of its path.
class FaultyOpenFile final : public OpenFile {
public:
    // The content arrives by value, so a later replacement or removal of the path leaves an open
    // file unchanged. The file system is held by reference and must outlive this object.
    FaultyOpenFile(FaultyFileSystem& fs, std::string content, Faults faults, std::uint64_t identity)
        : fs_(fs), content_(std::move(content)), faults_(std::move(faults)), identity_(identity) {
        ++fs_.openNow_;
    }
    ~FaultyOpenFile() override { --fs_.openNow_; }
    // A copy would lower the count of open files on destruction without ever having raised it.
    FaultyOpenFile(const FaultyOpenFile&) = delete;
    FaultyOpenFile& operator=(const FaultyOpenFile&) = delete;

    // The full length, even when `endsAt` cuts the reads short, so a reader can meet a file that
    // ends before its stated size.
    std::int64_t Size() const override { return static_cast<std::int64_t>(content_.size()); }
    std::optional<FileIdentity> Identity() const override { return FileIdentity{1, identity_}; }

    std::optional<std::size_t> ReadAt(std::uint64_t offset, std::span<char> buffer) override {
        // The count runs only while a failing read is set, and exactly one call fails: with 0 the
        // first read fails and a retry succeeds.
        if (faults_.failingRead && reads_++ == *faults_.failingRead) {
            return std::nullopt;
        }
        // With 100 bytes of content and `endsAt` 60, a 20-byte read at 50 returns 10 bytes and a
        // read at 60 returns 0, the end of the file.
        const std::uint64_t end =
            std::min<std::uint64_t>(content_.size(), faults_.endsAt.value_or(content_.size()));
        if (offset >= end) {
            return 0;
        }
        const auto n =
            static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), end - offset));
        std::copy_n(content_.data() + offset, n, buffer.data());
        return n;
    }
    Reason ReadError() const override { return faults_.readError; }

private:
    FaultyFileSystem& fs_;
    std::string content_;
    Faults faults_;
    std::uint64_t identity_;
    int reads_ = 0;
};

void FaultyFileSystem::AddFile(const std::string& path, std::string content, Faults faults) {
    files_[path] = std::move(content);
    faults_[path] = std::move(faults);
    // Every call gives a fresh identity, even for a path already present, so a replaced file can
    // be told from the one opened before.
    identities_[path] = nextIdentity_++;
}

void FaultyFileSystem::ReplaceFile(const std::string& path, std::string content) {
    AddFile(path, std::move(content), faults_[path]);
}

std::optional<FileIdentity> FaultyFileSystem::IdentityAt(const std::string& path) {
    if (!files_.contains(path)) {
        return std::nullopt;
    }
    return FileIdentity{1, identities_[path]};
}

bool FaultyFileSystem::IsRegularFile(const std::string& path) {
    // Taken before the erase: the caller hears that the file exists, and the open that follows
    // then answers ENOENT.
    const bool exists = files_.contains(path);
    if (exists && faults_[path].vanishesBeforeOpen) {
        files_.erase(path);
    }
    return exists;
}

OpenResult FaultyFileSystem::OpenForReading(const std::string& path) {
    const auto file = files_.find(path);
    if (file == files_.end()) {
        return {nullptr, Reason::Posix(ENOENT)};
    }
    const Faults& faults = faults_[path];
    if (faults.openRefused) {
        return {nullptr, *faults.openRefused};
    }
    return {std::make_unique<FaultyOpenFile>(*this, file->second, faults, identities_[path]), {}};
}

RenameResult FaultyFileSystem::RenameNoReplace(const std::string& from, const std::string& to) {
    // Runs before any lookup below, so the hook may add or remove either path and the rename sees
    // the result.
    if (beforeRename) {
        beforeRename(from);
    }
    renameCalls_.emplace_back(from, to);
    if (openNow_ > 0) {
        ++renamesWhileOpen_;
    }
    // A set failure wins over the state of both paths. The call has already been recorded by then,
    // so refused renames show in RenameCalls() too.
    if (const auto& fails = faults_[from].renameFails) {
        return *fails;
    }
    if (files_.contains(to)) {
        return {RenameResult::Kind::TargetExists, Reason::Posix(EEXIST)};
    }
    const auto file = files_.find(from);
    if (file == files_.end()) {
        return {RenameResult::Kind::Failed, Reason::Posix(ENOENT)};
    }
    // Inserting into a std::map keeps `file` valid for the erase. Faults and identity follow the
    // file to its new name.
    files_[to] = std::move(file->second);
    files_.erase(file);
    faults_[to] = faults_[from];
    identities_[to] = identities_[from];
    return {RenameResult::Kind::Renamed, {}};
}

}  // namespace datacheck::test
