// SPDX-License-Identifier: GPL-3.0-or-later
// An undo against real files: a stopped rename's second name, a new file that
// got the renamed file's inode, folders deeper than one system call takes,
// names that would lead out of the folder, a folder reached through a link, and
// the rename fallback within the folder.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "core/journal/JournalRecord.h"
#include "core/journal/UndoFromJournal.h"
#include "core/journal/UndoRun.h"
#include "core/platform/posix/PosixFileSystem.h"
#include "report/ReasonText.h"
#include "tests/support/FileBytes.h"
#include "tests/support/PrintReason.h"
#include "tests/support/TempDir.h"

namespace datacheck {
namespace {

using test::TempDir;

JournalRecord Intent(const std::string& folder, const std::string& oldName,
                     const std::string& newName, std::optional<FileIdentity> identity) {
    JournalRecord r;
    r.time = "2026-12-15T16:05:39.123Z";
    r.run = "r";
    r.n = 1;
    r.folder = folder;
    r.oldName = oldName;
    r.newName = newName;
    r.identity = identity;
    return r;
}

TEST(UndoOnDisk, ARenameStoppedBetweenLinkAndRemovalIsFinishedBack) {
    TempDir dir;
    test::WriteFile(dir.Str("xy-1000.05"), "judged");
    PosixFileSystem fs;
    const auto identity = fs.IdentityAt(dir.Str("xy-1000.05"));
    // The run linked the new name and was stopped before removing the old one.
    ASSERT_EQ(::link(dir.Str("xy-1000.05").c_str(), dir.Str("XY-1000.05WN_").c_str()), 0);
    const std::string folder = dir.Str("");

    const auto steps = UndoRun(
        fs, {Intent(folder.substr(0, folder.size() - 1), "xy-1000.05", "XY-1000.05WN_", identity)},
        "r", nullptr);

    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].kind, UndoStep::Kind::Restored) << steps[0].error;
    EXPECT_EQ(dir.Snapshot(), (std::map<std::string, std::string>{{"xy-1000.05", "judged"}}));
}

TEST(UndoOnDisk, ANewFileThatGotTheRenamedFilesInodeIsNotMovedBack) {
    TempDir dir;
    PosixFileSystem fs;
    const std::string renamed = dir.Str("XY-1000.05WN_");
    const std::string folder = dir.path().native();
    test::WriteFile(renamed, "renamed by the run");
    const auto identity = fs.IdentityAt(renamed);
    ASSERT_TRUE(identity);
    // The user deletes the file, and a stranger's file gets its inode.
    bool reused = false;
    for (int attempt = 0; attempt < 200 && !reused; ++attempt) {
        ASSERT_EQ(::unlink(renamed.c_str()), 0);
        // Later, as a user would: the clock that stamps a file's birth moves
        // in ticks of a few milliseconds.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        test::WriteFile(renamed, "a stranger's file!");  // of the same size
        const auto now = fs.IdentityAt(renamed);
        reused = now && now->device == identity->device && now->file == identity->file;
    }
    if (!reused) {
        GTEST_SKIP() << "the file system handed out no inode twice";
    }

    const auto steps =
        UndoRun(fs, {Intent(folder, "xy-1000.05", "XY-1000.05WN_", identity)}, "r", nullptr);

    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].kind, UndoStep::Kind::Changed);
    EXPECT_EQ(dir.Snapshot(),
              (std::map<std::string, std::string>{{"XY-1000.05WN_", "a stranger's file!"}}));
}

// A folder whose absolute path is longer than PATH_MAX, made step by step.
std::string MakeDeepFolder(const TempDir& dir) {
    const std::string name(200, 'd');
    std::string path = dir.path().native();
    int folder = ::open(path.c_str(), O_PATH | O_DIRECTORY);
    while (path.size() <= PATH_MAX + 200) {
        ::mkdirat(folder, name.c_str(), 0700);
        const int next = ::openat(folder, name.c_str(), O_PATH | O_DIRECTORY);
        ::close(folder);
        folder = next;
        path += "/" + name;
    }
    ::close(folder);
    return path;
}

TEST(UndoOnDisk, ARenameInAFolderDeeperThanOneCallTakesIsUndone) {
    TempDir dir;
    const std::string deep = MakeDeepFolder(dir);
    ASSERT_GT(deep.size(), static_cast<std::size_t>(PATH_MAX));
    PosixFileSystem fs;
    // Written through a relative path from a deep working folder, as a run does.
    const int folder = [&] {
        int fd = ::open(dir.path().c_str(), O_PATH | O_DIRECTORY);
        const std::string name(200, 'd');
        for (std::size_t depth = dir.path().native().size(); depth < deep.size(); depth += 201) {
            const int next = ::openat(fd, name.c_str(), O_PATH | O_DIRECTORY);
            ::close(fd);
            fd = next;
        }
        return fd;
    }();
    const int file = ::openat(folder, "XY-1000.05WN_", O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(file, 0);
    ASSERT_EQ(::write(file, "judged", 6), 6);
    ::close(file);
    const auto identity = fs.IdentityAt(deep + "/XY-1000.05WN_");
    ASSERT_TRUE(identity);

    const auto steps =
        UndoRun(fs, {Intent(deep, "xy-1000.05", "XY-1000.05WN_", identity)}, "r", nullptr);

    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].kind, UndoStep::Kind::Restored) << steps[0].error;
    struct stat st {};
    EXPECT_EQ(::fstatat(folder, "xy-1000.05", &st, 0), 0);
    EXPECT_NE(::fstatat(folder, "XY-1000.05WN_", &st, 0), 0);
    ::close(folder);
}

TEST(UndoOnDisk, ANewNameThatCannotBeExaminedGivesTheSystemsWords) {
    TempDir dir;
    PosixFileSystem fs;
    // A folder name longer than any file system takes: not "no file there".
    const std::string folder = dir.Str(std::string(NAME_MAX + 1, 'n'));
    const auto steps = UndoRun(
        fs, {Intent(folder, "xy-1000.05", "XY-1000.05WN_", FileIdentity{1, 2})}, "r", nullptr);
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].kind, UndoStep::Kind::Failed);
    EXPECT_EQ(ReasonText(steps[0].error), "the new name cannot be examined: File name too long");
}

// A journal of one run, "r", that made the renames `intents`.
std::string WriteJournal(const TempDir& dir, std::vector<JournalRecord> intents) {
    JournalRecord start;
    start.kind = JournalRecord::Kind::Start;
    start.time = "2026-12-15T16:05:39.100Z";
    start.run = "r";
    start.folder = dir.path().native();
    std::string text = EncodeJournalRecord(start) + "\n";
    std::uint64_t n = 0;
    for (JournalRecord& intent : intents) {
        intent.n = ++n;
        text += EncodeJournalRecord(intent) + "\n";
    }
    const std::string path = dir.Str("journal.jsonl");
    test::WriteFile(path, text);
    return path;
}

TEST(UndoOnDisk, ARenameWhoseNamesAreNoPlainNamesIsRefusedAndItsFileStays) {
    TempDir dir;
    // The run's folder, holding a link to another folder, and one beside it.
    dir.WriteFile("in/XY-1000.05WN_", "renamed by the run");
    for (const char* name : {"in/x", "in/z", "in/w", "other/y"}) {
        dir.WriteFile(name, name);
    }
    std::filesystem::create_directory(dir.path() / "out");
    std::filesystem::create_directory_symlink("../other", dir.path() / "in" / "sub");
    PosixFileSystem fs;
    const std::string in = dir.Str("in");
    const auto identity = [&](const char* name) { return fs.IdentityAt(dir.Str(name)); };
    // Lines no run writes, each naming the file at its new name truly.
    const std::string journal =
        WriteJournal(dir, {Intent(in, "xy-1000.05", "XY-1000.05WN_", identity("in/XY-1000.05WN_")),
                           Intent(in, "../out/stolen", "x", identity("in/x")),
                           Intent(in, "sub/stolen", "z", identity("in/z")),
                           Intent(in, "y.05", "sub/y", identity("other/y")),
                           Intent(in, dir.Str("out/w"), "w", identity("in/w"))});
    auto before = dir.Snapshot();

    const UndoResult result = UndoFromJournal(fs, journal, "");

    ASSERT_EQ(result.kind, UndoResult::Kind::Undone) << result.error;
    EXPECT_EQ(result.unreadableLines, 4u);
    ASSERT_EQ(result.steps.size(), 1u);
    EXPECT_EQ(result.steps[0].kind, UndoStep::Kind::Restored) << result.steps[0].error;
    before.erase("in/XY-1000.05WN_");
    before["in/xy-1000.05"] = "renamed by the run";
    before.erase("journal.jsonl");
    auto after = dir.Snapshot();
    after.erase("journal.jsonl");
    EXPECT_EQ(after, before);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "out"));
}

// A run given its files through a linked folder (~/data -> /mnt/disk) is
// undone through the same path; a link inside the folder is still no way out.
TEST(UndoOnDisk, ARunThroughALinkedFolderIsUndoneAndNoLinkInsideItIsFollowed) {
    TempDir dir;
    dir.WriteFile("disk/XY-1000.05WN_", "renamed by the run");
    dir.WriteFile("disk/z", "beside it");
    dir.WriteFile("elsewhere/y", "another folder's");
    std::filesystem::create_directory_symlink("disk", dir.path() / "data");
    std::filesystem::create_directory_symlink("../elsewhere", dir.path() / "disk" / "sub");
    PosixFileSystem fs;
    const std::string data = dir.Str("data");
    const auto identity = [&](const char* name) { return fs.IdentityAt(dir.Str(name)); };
    const std::string journal = WriteJournal(
        dir, {Intent(data, "xy-1000.05", "XY-1000.05WN_", identity("disk/XY-1000.05WN_")),
              Intent(data, "sub/x", "z", identity("disk/z")),
              Intent(data, "y.05", "sub/y", identity("elsewhere/y"))});
    auto before = dir.Snapshot();

    const UndoResult result = UndoFromJournal(fs, journal, "");

    ASSERT_EQ(result.kind, UndoResult::Kind::Undone) << result.error;
    EXPECT_EQ(result.unreadableLines, 2u);
    ASSERT_EQ(result.steps.size(), 1u);
    EXPECT_EQ(result.steps[0].kind, UndoStep::Kind::Restored) << result.steps[0].error;
    before.erase("disk/XY-1000.05WN_");
    before["disk/xy-1000.05"] = "renamed by the run";
    before.erase("journal.jsonl");
    auto after = dir.Snapshot();
    after.erase("journal.jsonl");
    EXPECT_EQ(after, before);
}

// Each path a folder's view is asked about must be a plain name in it.
TEST(UndoOnDisk, AFolderHeldOpenRefusesEveryPathButAPlainNameInIt) {
    TempDir dir;
    dir.WriteFile("in/x", "x");
    dir.WriteFile("other/y", "y");
    std::filesystem::create_directory_symlink("../other", dir.path() / "in" / "sub");
    PosixFileSystem fs;
    Reason error;
    const auto folder = fs.OpenFolder(dir.Str("in"), error);
    ASSERT_TRUE(folder) << error;
    EXPECT_TRUE(folder->LookUpIdentity(dir.Str("in/x")).identity);
    for (const std::string& path :
         {dir.Str("in/sub/y"), dir.Str("in/../other/y"), dir.Str("other/y"), dir.Str("in/")}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(folder->LookUpIdentity(path).error, Reason(ReasonKind::NameNotPlain));
        EXPECT_EQ(folder->RenameNoReplace(dir.Str("in/x"), path).error,
                  Reason(ReasonKind::NameNotPlain));
    }
    // A link inside the folder is the link itself, not what it points to.
    EXPECT_NE(folder->LookUpIdentity(dir.Str("in/sub")).identity, fs.IdentityAt(dir.Str("other")));
    EXPECT_FALSE(folder->IsRegularFile(dir.Str("in/sub")));
}

TEST(UndoOnDisk, WithoutRenameNoReplaceTheFallbackActsWithinTheFolder) {
    TempDir dir;
    dir.WriteFile("XY-1000.05WN_", "judged");
    std::vector<std::string> linked;  // the names the fallback's link was given
    PosixFileSystem fs(PosixCalls::System(), [&linked](int folder) {
        PosixCalls calls = PosixCalls::InFolder(folder);
        calls.renameNoReplace = [](const char*, const char*) {
            errno = EINVAL;
            return -1;
        };
        calls.link = [&linked, inFolder = calls.link](const char* from, const char* to) {
            linked.insert(linked.end(), {from, to});
            return inFolder(from, to);
        };
        return calls;
    });
    const auto identity = fs.IdentityAt(dir.Str("XY-1000.05WN_"));

    const auto steps = UndoRun(
        fs, {Intent(dir.path().native(), "xy-1000.05", "XY-1000.05WN_", identity)}, "r", nullptr);

    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].kind, UndoStep::Kind::Restored) << steps[0].error;
    EXPECT_EQ(linked, (std::vector<std::string>{"XY-1000.05WN_", "xy-1000.05"}));
    EXPECT_EQ(dir.Snapshot(), (std::map<std::string, std::string>{{"xy-1000.05", "judged"}}));
}

}  // namespace
}  // namespace datacheck
