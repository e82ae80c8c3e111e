// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "core/platform/FileSystem.h"

namespace datacheck::test {

// Hands every call to another file system, the native one unless told
// otherwise. Test doubles derive from it and override only the calls they
// watch or change.
class ForwardingFileSystem : public FileSystem {
public:
    explicit ForwardingFileSystem(FileSystem& inner = NativeFileSystem()) : inner_(inner) {}

    bool IsRegularFile(const std::string& path) override { return inner_.IsRegularFile(path); }
    OpenResult OpenForReading(const std::string& path) override {
        return inner_.OpenForReading(path);
    }
    RenameResult RenameNoReplace(const std::string& from, const std::string& to) override {
        return inner_.RenameNoReplace(from, to);
    }
    std::optional<FileIdentity> IdentityAt(const std::string& path) override {
        return inner_.IdentityAt(path);
    }
    IdentityLookup LookUpIdentity(const std::string& path) override {
        return inner_.LookUpIdentity(path);
    }
    RenameResult FinishStoppedRename(const std::string& from, const std::string& to) override {
        return inner_.FinishStoppedRename(from, to);
    }
    char FolderSeparator() const override { return inner_.FolderSeparator(); }
    FolderReading ReadFolder(const std::string& path, bool followLink) override {
        return inner_.ReadFolder(path, followLink);
    }

private:
    FileSystem& inner_;
};

}  // namespace datacheck::test
