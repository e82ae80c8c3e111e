// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/platform/FileSystem.h"

namespace datacheck::test {

// What goes wrong for one file.
struct Faults {
    std::optional<Reason> openRefused{};    // open fails for this reason
    bool vanishesBeforeOpen = false;        // gone right after the existence test
    std::optional<int> failingRead{};       // this read (counted from 0) fails
    Reason readError{};                     // ... with this reason (none: the system said nothing)
    std::optional<std::uint64_t> endsAt{};  // reads end here, though the length says more
    std::optional<RenameResult> renameFails{};  // a rename away from this file answers so
};

// An in-memory folder tree of files that fails chosen calls the way a real
// disk or file system can. It records every call that would change anything.
class FaultyFileSystem final : public FileSystem {
public:
    void AddFile(const std::string& path, std::string content, Faults faults = {});
    // Another program puts a new file at `path`, as an atomic replacement does.
    void ReplaceFile(const std::string& path, std::string content);
    void RemoveFile(const std::string& path) { files_.erase(path); }
    // Runs at the start of every rename, before anything is moved: another
    // program acting between a test and the rename.
    std::function<void(const std::string& from)> beforeRename;

    bool IsRegularFile(const std::string& path) override;
    OpenResult OpenForReading(const std::string& path) override;
    RenameResult RenameNoReplace(const std::string& from, const std::string& to) override;
    std::optional<FileIdentity> IdentityAt(const std::string& path) override;
    char FolderSeparator() const override { return '/'; }

    const std::map<std::string, std::string>& Files() const { return files_; }
    const std::vector<std::pair<std::string, std::string>>& RenameCalls() const {
        return renameCalls_;
    }
    // Renames asked for while a file was still open (none may be).
    int RenamesWhileOpen() const { return renamesWhileOpen_; }
    int OpenNow() const { return openNow_; }

private:
    friend class FaultyOpenFile;
    std::map<std::string, std::string> files_;
    std::map<std::string, Faults> faults_;
    std::map<std::string, std::uint64_t> identities_;
    std::uint64_t nextIdentity_ = 1;
    std::vector<std::pair<std::string, std::string>> renameCalls_;
    int renamesWhileOpen_ = 0;
    int openNow_ = 0;
};

}  // namespace datacheck::test
