// SPDX-License-Identifier: GPL-3.0-or-later
// The platform's rename refuses in every way the file system can, and then
// nothing moves: the file keeps its name and bytes, whatever is at the new
// name stays as it was.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "core/platform/FileSystem.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempDir.h"

namespace datacheck {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

const std::string kBytes = "the file's own bytes";

// What lies at `path`, without following a link; "none" also for a name too long.
fs::file_type TypeOf(const std::string& path) {
    std::error_code ignored;
    return fs::symlink_status(path, ignored).type();
}

TEST(RenameFailure, NothingMovesAndNothingIsReplaced) {
    const struct {
        const char* name;
        // Prepares the folder and gives the new name to rename "file" to.
        std::function<std::string(const TempDir&)> target;
        RenameResult::Kind kind;
    } cases[] = {
        {"TargetIsAFile",
         [](const TempDir& d) {
             WriteFile(d.Str("taken"), "another file");
             return d.Str("taken");
         },
         RenameResult::Kind::TargetExists},
        {"TargetIsTheFileItself", [](const TempDir& d) { return d.Str("file"); },
         RenameResult::Kind::TargetExists},
        {"TargetIsAFolder",
         [](const TempDir& d) {
             fs::create_directory(d.path() / "taken");
             return d.Str("taken");
         },
         RenameResult::Kind::TargetExists},
        {"TargetIsADanglingLink",
         [](const TempDir& d) {
             fs::create_symlink(d.Str("nowhere"), d.path() / "taken");
             return d.Str("taken");
         },
         RenameResult::Kind::TargetExists},
        {"NameTooLong", [](const TempDir& d) { return d.Str(std::string(300, 'n')); },
         RenameResult::Kind::Failed},
        {"TargetFolderMissing", [](const TempDir& d) { return d.Str("none/taken"); },
         RenameResult::Kind::Failed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteFile(dir.Str("file"), kBytes);
        const std::string to = c.target(dir);
        const auto typeBefore = TypeOf(to);
        const std::string bytesBefore =
            typeBefore == fs::file_type::regular ? ReadFile(to) : std::string();

        const RenameResult result = NativeFileSystem().RenameNoReplace(dir.Str("file"), to);

        EXPECT_EQ(result.kind, c.kind);
        EXPECT_FALSE(result.error.empty());
        EXPECT_EQ(ReadFile(dir.Str("file")), kBytes);
        EXPECT_EQ(TypeOf(to), typeBefore);
        if (typeBefore == fs::file_type::regular) {
            EXPECT_EQ(ReadFile(to), bytesBefore);
        }
    }
}

TEST(RenameFailure, VanishedFileIsNotRenamed) {
    TempDir dir;
    const RenameResult result = NativeFileSystem().RenameNoReplace(dir.Str("gone"), dir.Str("new"));
    EXPECT_EQ(result.kind, RenameResult::Kind::Failed);
    EXPECT_FALSE(fs::exists(dir.path() / "new"));
}

// A new name on another file system: the rename is refused, never turned into
// a copy that could leave two files or half of one.
TEST(RenameFailure, OtherFileSystemIsRefused) {
    TempDir dir;
    const fs::path other = "/dev/shm";
    struct stat here {
    }, there{};
    if (::stat(dir.path().c_str(), &here) != 0 || ::stat(other.c_str(), &there) != 0 ||
        here.st_dev == there.st_dev || ::access(other.c_str(), W_OK) != 0) {
        GTEST_SKIP() << "no second writable file system at " << other;
    }
    WriteFile(dir.Str("file"), kBytes);
    const std::string to = (other / ("datacheck-" + dir.path().filename().string())).string();

    const RenameResult result = NativeFileSystem().RenameNoReplace(dir.Str("file"), to);

    EXPECT_EQ(result.kind, RenameResult::Kind::Failed);
    EXPECT_FALSE(fs::exists(to));
    EXPECT_EQ(ReadFile(dir.Str("file")), kBytes);
    fs::remove(to);
}

}  // namespace
}  // namespace datacheck
