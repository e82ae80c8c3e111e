// SPDX-License-Identifier: GPL-3.0-or-later
// The native file system's folder reading on real folders: what a walk
// enters, lists and passes over, links above all, and a folder it cannot read.
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "core/platform/FileSystem.h"
#include "tests/support/TempDir.h"

namespace datacheck {
namespace {

using Kind = FolderEntry::Kind;
using test::TempDir;

// Keyed by name, so a comparison does not depend on the order in which the system lists a folder;
// of two entries with one name, the later kind would win.
std::map<std::string, Kind> Kinds(const FolderReading& reading) {
    std::map<std::string, Kind> kinds;
    for (const FolderEntry& entry : reading.entries) {
        kinds[entry.name] = entry.kind;
    }
    return kinds;
}

// Each test builds its own tree, so a test that changes modes cannot disturb the next.
class FolderReadingTest : public testing::Test {
protected:
    FolderReadingTest() {
        dir.WriteFile("d/file", "x");
        dir.WriteFile("d/sub/inner", "x");
        // A link's relative target is resolved from the folder that holds the link, so "file"
        // leads to d/file.
        std::filesystem::create_symlink("file", dir.path() / "d/link-to-file");
        std::filesystem::create_directory_symlink("sub", dir.path() / "d/link-to-folder");
        std::filesystem::create_symlink("nowhere", dir.path() / "d/dangling");
        ::mkfifo(dir.Str("d/fifo").c_str(), 0600);
    }
    TempDir dir;
    FileSystem& fs = NativeFileSystem();
};

TEST_F(FolderReadingTest, ListsFilesAndLinksEntersOnlyFolders) {
    const FolderReading reading = fs.ReadFolder(dir.Str("d"), false);
    EXPECT_TRUE(reading.folder);
    EXPECT_TRUE(reading.error.empty());
    const std::map<std::string, Kind> expected = {
        {"file", Kind::File},
        {"sub", Kind::Folder},
        {"link-to-file", Kind::File},     // judged as the file it leads to
        {"dangling", Kind::File},         // judged missing
        {"link-to-folder", Kind::Other},  // never followed
        {"fifo", Kind::Other},
    };
    EXPECT_EQ(Kinds(reading), expected);
}

TEST_F(FolderReadingTest, ALinkToAFolderIsOneOnlyWhenFollowed) {
    const std::string link = dir.Str("d/link-to-folder");
    // The flag decides about the path asked for itself: unfollowed, the link counts as no folder,
    // though its target is one.
    EXPECT_FALSE(fs.ReadFolder(link, false).folder);
    const FolderReading followed = fs.ReadFolder(link, true);
    EXPECT_TRUE(followed.folder);
    EXPECT_EQ(Kinds(followed), (std::map<std::string, Kind>{{"inner", Kind::File}}));
}

TEST_F(FolderReadingTest, WhatIsNoFolderIsNoneWithoutError) {
    // The FIFO also guards against a blocking open: opened for reading without O_NONBLOCK, it
    // would wait for a writer and hang the test.
    for (const char* name : {"d/file", "d/nothing", "d/file/below", "d/fifo", "d/dangling"}) {
        const FolderReading reading = fs.ReadFolder(dir.Str(name), true);
        EXPECT_FALSE(reading.folder) << name;
        EXPECT_TRUE(reading.error.empty()) << name;
        EXPECT_TRUE(reading.entries.empty()) << name;
    }
}

TEST_F(FolderReadingTest, AFolderThatCannotBeReadSaysWhy) {
    // Root passes the permission bits by, so the chmod below would not bring about EACCES.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root reads every folder";
    }
    const std::string locked = dir.Str("d/sub");
    // Mode 0300 leaves the owner write and search but not read, so listing fails. The mode is put
    // back before the checks, so even a failed one leaves a folder that can be cleaned up.
    ASSERT_EQ(::chmod(locked.c_str(), 0300), 0);  // searchable, not readable
    const FolderReading reading = fs.ReadFolder(locked, false);
    ::chmod(locked.c_str(), 0700);
    // Still reported as a folder: together with the error this tells an unreadable folder from a
    // path that is none.
    EXPECT_TRUE(reading.folder);
    EXPECT_EQ(reading.error.kind, ReasonKind::PosixError);
    EXPECT_EQ(reading.error.code, static_cast<std::uint32_t>(EACCES));
    EXPECT_TRUE(reading.entries.empty());
}

}  // namespace
}  // namespace datacheck
