#pragma once

#include "../../FileSystem.h"

namespace datacheck {

class PosixFileSystem final : public FileSystem {
public:
    bool IsRegularFile(const std::string& path) override;
    Existence Examine(const std::string& path) override;
    OpenResult OpenForReading(const std::string& path) override;
    RenameResult RenameNoReplace(const std::string& from, const std::string& to) override;
    char FolderSeparator() const override { return '/'; }
};

}  // namespace datacheck
