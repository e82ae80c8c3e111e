// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/run/ReadAheadChecker.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <tuple>
#include <utility>

#include "core/run/VerificationRun.h"
#include "tests/support/ForwardingFileSystem.h"
#include "tests/support/MemoryFileList.h"
#include "tests/support/StandInHost.h"
#include "tests/support/TempDir.h"
#include "tools/datafile/DataHeader.h"

#ifdef __linux__
#include <unistd.h>
#endif

namespace datacheck {
namespace {

using dataheader::HeaderBytes;
using dataheader::HeaderText;
using dataheader::SizeFor;
using test::TempDir;

// The native file system, counting existence tests so that a test can wait
// until the readers have read every entry before the run renames anything:
// the case in which reading ahead is most likely to see a stale file system.
// On a ring, and on reader threads that look files up in their folders, the
// readers call the platform directly once they have its path for an entry:
// only the existence tests at the turns are counted then, and the paths asked.
class CountingFileSystem final : public test::ForwardingFileSystem {
public:
    bool IsRegularFile(const std::string& path) override {
        ++existenceTests;
        return ForwardingFileSystem::IsRegularFile(path);
    }
    std::optional<std::string> NativePath(const std::string& path) override {
        ++nativePaths;
        return NativeFileSystem().NativePath(path);
    }
    std::atomic<int> existenceTests{0};
    std::atomic<int> nativePaths{0};
};

// Each reader the platform has; a test for a ring where none can be set up
// (an old kernel, a policy that refuses io_uring) is skipped.
const auto kReaders = testing::Values(ReaderKind::Threads, ReaderKind::Ring);

std::string ReaderName(ReaderKind kind) {
    return std::string(ReaderKindName(kind));
}

#define SKIP_WITHOUT_RING(checker, kind)                                \
    if ((kind) == ReaderKind::Ring && !(checker).OnRing()) {            \
        GTEST_SKIP() << "no io_uring here: the ring reader cannot run"; \
    }

// A folder in which the run's own renames change what later entries find: the
// same file listed twice and under another spelling of its path, a name that
// an earlier rename creates, and a new name already taken.
std::vector<std::string> MakeFolder(const TempDir& dir) {
    const std::int64_t size = SizeFor(9, 100);
    dir.WriteFile("XY~0234.05", HeaderBytes(), size);  // passes
    dir.WriteFile("XY~234.05", HeaderBytes(), size);   // wrong name
    dir.WriteFile("sub/XY~0235.05", HeaderBytes({"XY", "235", "0", "100", "9"}), size + 1);
    dir.WriteFile("odd", HeaderBytes({"XY", "1", "0", "0", "10"}), 300);  // unknown format
    dir.WriteFile("AB~0001.05", HeaderBytes({"CD", "1", "0", "100", "9"}), size);
    dir.WriteFile("CD~01.05WN_", "taken");  // blocks a rename
    // New names that stand taken by no regular file: a folder, a dangling link.
    dir.WriteFile("XY~236.05", HeaderBytes({"XY", "236", "0", "100", "9"}), size);
    std::filesystem::create_directories(dir.Str("XY~0236.05WN_"));
    std::vector<std::string> paths = {
        dir.Str("XY~0234.05"),          dir.Str("XY~234.05"), dir.Str("nothing"),
        dir.Str("sub/XY~0235.05"),      dir.Str("XY~234.05"), dir.Str("sub/./XY~0235.05"),
        dir.Str("XY~0234.05WN_"),       dir.Str("odd"),       dir.Str("AB~0001.05"),
        dir.Str("sub/XY~0235.05WS_-1"), dir.Str("XY~236.05"), dir.Str("XY~0236.05WN_"),
    };
#ifndef _WIN32
    dir.WriteFile("XY~237.05", HeaderBytes({"XY", "237", "0", "100", "9"}), size);
    std::filesystem::create_symlink("nowhere", dir.Str("XY~0237.05WN_"));
    paths.insert(paths.end(), {dir.Str("XY~237.05"), dir.Str("XY~0237.05WN_")});
    // A link that the rename of XY~234.05 brings to life under another name.
    std::filesystem::create_symlink("XY~0234.05WN_", dir.Str("alias"));
    paths.push_back(dir.Str("alias"));
#endif
    // Enough passing entries after them that the readers run far ahead.
    for (int i = 0; i < 300; ++i) {
        paths.push_back(dir.Str("XY~0234.05"));
    }
    return paths;
}

struct Outcome {
    std::vector<std::pair<std::string, EntryStatus>> list;  // captions relative to the folder
    int failed;
    int missing;
    std::string caption;
    std::map<std::string, std::string> files;
};

Outcome RunOver(const TempDir& dir, FileChecker& checker, const std::vector<std::string>& paths) {
    test::MemoryFileList list(paths);
    test::StandInHost host;
    const RunResult result = WalkFileList(list, host, checker);
    Outcome outcome{{}, result.failed, result.missing, host.caption, dir.Snapshot()};
    const std::size_t prefix = dir.Str("").size();
    for (int i = 0; i < list.Count(); ++i) {
        outcome.list.emplace_back(list.Caption(i).substr(prefix), list.Status(i));
    }
    return outcome;
}

// What reading each file at its turn gives over a folder that `make` makes.
Outcome AtEachTurn(std::vector<std::string> (*make)(const TempDir&)) {
    TempDir dir;
    DataFileChecker plain(NativeFileSystem());
    return RunOver(dir, plain, make(dir));
}

void ExpectSameOutcome(const Outcome& actual, const Outcome& expected) {
    EXPECT_EQ(actual.list, expected.list);
    EXPECT_EQ(actual.failed, expected.failed);
    EXPECT_EQ(actual.missing, expected.missing);
    EXPECT_EQ(actual.caption, expected.caption);
    EXPECT_EQ(actual.files, expected.files);
}

// Waits until the readers have read as far as they may (the whole list, or a
// window's worth); a reader that stops short fails the test instead of
// hanging it.
void WaitUntilReadAhead(const ReadAheadChecker& checker, std::size_t listSize) {
    const std::size_t reach = std::min<std::size_t>(listSize, 1024);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (checker.ReadAheadCount() < reach) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline)
            << "the readers stopped after " << checker.ReadAheadCount() << " of " << reach
            << " entries";
        std::this_thread::yield();
    }
}

// A longer folder in which renames reach entries far below: each wrongly named
// file is listed again further down, and its new name twice, once close by and
// once beyond the readers' reach when the run starts.
std::vector<std::string> MakeLongFolder(const TempDir& dir) {
    constexpr int kFiles = 150;
    const std::int64_t size = SizeFor(9, 0);  // small: the test reads every file back
    std::vector<std::string> paths;
    std::vector<std::string> later;
    for (int k = 1; k <= kFiles; ++k) {
        const std::string number = std::to_string(k);
        const auto header = HeaderBytes({"XY", number, "0", "0", "9"});
        const std::string good = "XY~0" + number + ".05";
        const std::string wrong = "XY~" + number + ".05";
        dir.WriteFile(good, header, size);
        dir.WriteFile(wrong, header, k % 3 == 0 ? size + 1 : size);
        const std::string renamed = dir.Str(good + (k % 3 == 0 ? "WN_WS_-1" : "WN_"));
        paths.insert(paths.end(), {dir.Str(good), dir.Str(wrong), renamed, dir.Str(wrong)});
        later.insert(later.end(), {renamed, dir.Str(wrong), dir.Str(good)});
    }
    for (int i = 0; i < 1500; ++i) {
        paths.push_back(dir.Str("XY~01.05"));
    }
    paths.insert(paths.end(), later.begin(), later.end());
    return paths;
}

struct ReadAheadCase {
    const char* name;
    std::vector<std::string> (*makeFolder)(const TempDir&);
    int readers;
    bool readAllFirst;  // wait until the readers have read as far as they may
    int failedAtTurn;   // what reading at each turn finds, when known exactly
    int maxReadAgain;   // read again at the turn, at most, when all was read first
};

#ifndef _WIN32
constexpr int kFolderFailed = 9;  // the live link and the one onto a dangling link included
#else
constexpr int kFolderFailed = 7;
#endif

class ReadAheadOutcome : public testing::TestWithParam<std::tuple<ReadAheadCase, ReaderKind>> {};

TEST_P(ReadAheadOutcome, IsTheSameAsReadingAtEachTurn) {
    const ReadAheadCase& c = std::get<0>(GetParam());
    const ReaderKind kind = std::get<1>(GetParam());
    const Outcome expected = AtEachTurn(c.makeFolder);
    ASSERT_GT(expected.failed, 5) << "the folder is not what this test means it to be";
    if (c.failedAtTurn >= 0) {
        ASSERT_EQ(expected.failed, c.failedAtTurn);
    }

    TempDir ahead;
    const std::vector<std::string> paths = c.makeFolder(ahead);
    CountingFileSystem fs;
    ReadAheadChecker checker(fs, paths, {}, c.readers, {}, kind);
    SKIP_WITHOUT_RING(checker, kind);
    if (kind == ReaderKind::Ring) {
        // A ring per processor, four at most, each with its thread.
        ASSERT_GE(checker.ReaderCount(), 1);
        ASSERT_LE(checker.ReaderCount(), 4);
    } else {
        ASSERT_EQ(checker.ReaderCount(), std::min<int>(c.readers, static_cast<int>(paths.size())));
    }
    if (c.readAllFirst) {
        ASSERT_NO_FATAL_FAILURE(WaitUntilReadAhead(checker, paths.size()));
    }
    ExpectSameOutcome(RunOver(ahead, checker, paths), expected);
    if (c.readAllFirst) {
        // The entries that the renames touched were read again, the others were not.
        EXPECT_GE(checker.ReadAgainCount(), 4);
        EXPECT_LT(checker.ReadAgainCount(), c.maxReadAgain);
    }
}

INSTANTIATE_TEST_SUITE_P(
    ReadAheadChecker, ReadAheadOutcome,
    testing::Combine(
        testing::Values(
            ReadAheadCase{"TwoReadersAllReadFirst", MakeFolder, 2, true, kFolderFailed, 20},
            ReadAheadCase{"OneReader", MakeFolder, 1, true, kFolderFailed, 20},
            ReadAheadCase{"SixteenReadersAllReadFirst", MakeFolder, 16, true, kFolderFailed, 20},
            ReadAheadCase{"SixtyFourReadersAlongsideTheRun", MakeFolder, 64, false, kFolderFailed,
                          0},
            ReadAheadCase{"LongFolderSixteenReadersFirst", MakeLongFolder, 16, true, -1, 1000},
            ReadAheadCase{"LongFolderSixteenReadersAlongside", MakeLongFolder, 16, false, -1, 0},
            ReadAheadCase{"LongFolderThreeReadersAlongside", MakeLongFolder, 3, false, -1, 0}),
        kReaders),
    [](const testing::TestParamInfo<std::tuple<ReadAheadCase, ReaderKind>>& info) {
        return std::get<0>(info.param).name + std::string("_") +
               ReaderName(std::get<1>(info.param));
    });

#ifdef __linux__
// Where the system's temporary folder is on a disk and /dev/shm in memory
// (tmpfs, without a block device of its own), a ring asks a disk's look-ups at
// once and hands those of a file system like tmpfs to the kernel's workers.
// Entries of both, in short runs one after the other, make it change ways
// again and again with files of both kinds in flight.
struct TwoFolders {
    TempDir disk;
    TempDir memory{"/dev/shm", ""};
};

std::vector<std::string> Alternating(const TwoFolders& folders) {
    const std::vector<std::string> disk = MakeLongFolder(folders.disk);
    const std::vector<std::string> memory = MakeLongFolder(folders.memory);
    constexpr std::size_t kRun = 7;
    std::vector<std::string> paths;
    for (std::size_t k = 0; k < disk.size(); k += kRun) {
        for (const auto* side : {&disk, &memory}) {
            const std::size_t end = std::min(k + kRun, side->size());
            paths.insert(paths.end(), side->begin() + static_cast<std::ptrdiff_t>(k),
                         side->begin() + static_cast<std::ptrdiff_t>(end));
        }
    }
    return paths;
}

Outcome RunOverBoth(const TwoFolders& folders, FileChecker& checker,
                    const std::vector<std::string>& paths) {
    test::MemoryFileList list(paths);
    test::StandInHost host;
    const RunResult result = WalkFileList(list, host, checker);
    Outcome outcome{{}, result.failed, result.missing, host.caption, {}};
    const std::pair<std::string, const TempDir*> sides[] = {{"disk/", &folders.disk},
                                                            {"memory/", &folders.memory}};
    for (int i = 0; i < list.Count(); ++i) {
        std::string caption = list.Caption(i);
        for (const auto& [side, dir] : sides) {
            const std::string prefix = dir->Str("");
            if (caption.rfind(prefix, 0) == 0) {
                caption = side + caption.substr(prefix.size());
                break;
            }
        }
        outcome.list.emplace_back(caption, list.Status(i));
    }
    for (const auto& [side, dir] : sides) {
        for (auto& [name, bytes] : dir->Snapshot()) {
            outcome.files[side + name] = std::move(bytes);
        }
    }
    return outcome;
}

TEST(ReadAheadChecker, FilesOnADiskAndInMemoryTurnByTurnGiveTheSameOutcome) {
    if (!std::filesystem::is_directory("/dev/shm")) {
        GTEST_SKIP() << "no /dev/shm here";
    }
    Outcome expected{};
    {
        TwoFolders folders;
        DataFileChecker plain(NativeFileSystem());
        expected = RunOverBoth(folders, plain, Alternating(folders));
    }
    ASSERT_GT(expected.failed, 100) << "the folders are not what this test means them to be";
    TwoFolders folders;
    const std::vector<std::string> paths = Alternating(folders);
    CountingFileSystem fs;
    ReadAheadChecker checker(fs, paths, {}, 16, {}, ReaderKind::Ring);
    SKIP_WITHOUT_RING(checker, ReaderKind::Ring);
    ExpectSameOutcome(RunOverBoth(folders, checker, paths), expected);
}
#endif

#ifndef _WIN32
// Moves a folder away and gives its name to a link to another folder when the
// run is about to take its first entry, after the readers have read ahead.
class SwappingHost final : public RunHost {
public:
    explicit SwappingHost(std::function<void()> swap) : swap_(std::move(swap)) {}
    void AppendFailureSummary(int) override {}
    void AddCommand() override {}
    bool StopRequested() const override {
        if (swap_) {
            std::exchange(swap_, {})();
        }
        return false;
    }

private:
    mutable std::function<void()> swap_;
};

class FolderSwap : public testing::TestWithParam<ReaderKind> {};

// The readers have read a folder's wrongly named files, through the folder
// (a ring, or threads on POSIX) or by their paths, when the folder is moved away and a
// link to a copy of it takes its name. The paths now lead into the copy: the
// run renames nothing in the folder moved away.
TEST_P(FolderSwap, RenamesNothingInAFolderMovedAwayMidRun) {
    TempDir dir;
    std::vector<std::string> paths;
    for (int k = 200; k < 240; ++k) {
        const std::string name = "XY~" + std::to_string(k) + ".05";
        const std::string header = HeaderBytes({"XY", std::to_string(k), "0", "100", "9"});
        dir.WriteFile("a/" + name, header, SizeFor(9, 100));
        dir.WriteFile("copy/" + name, header, SizeFor(9, 100));
        paths.push_back(dir.Str("a/" + name));
    }
    const std::map<std::string, std::string> before = dir.Snapshot();
    CountingFileSystem fs;
    ReadAheadChecker checker(fs, paths, {}, 16, {}, GetParam());
    SKIP_WITHOUT_RING(checker, GetParam());
    ASSERT_NO_FATAL_FAILURE(WaitUntilReadAhead(checker, paths.size()));
    test::MemoryFileList list(paths);
    SwappingHost host([&] {
        std::filesystem::rename(dir.Str("a"), dir.Str("moved"));
        std::filesystem::create_directory_symlink("copy", dir.Str("a"));
    });
    WalkFileList(list, host, checker);

    std::map<std::string, std::string> moved;
    for (auto& [name, bytes] : dir.Snapshot()) {
        if (name.rfind("moved/", 0) == 0) {
            moved["a/" + name.substr(6)] = std::move(bytes);
        }
    }
    std::map<std::string, std::string> original;
    for (const auto& [name, bytes] : before) {
        if (name.rfind("a/", 0) == 0) {
            original[name] = bytes;
        }
    }
    EXPECT_EQ(moved, original);
}

// The native file system, whose folder is moved away and replaced by a link
// to an empty one as a reader asks for the platform's path of one entry: the
// readers hold the folder open for that entry and those after it.
class SwapOnNativePath final : public test::ForwardingFileSystem {
public:
    SwapOnNativePath(std::string at, std::function<void()> swap)
        : at_(std::move(at)), swap_(std::move(swap)) {}
    std::optional<std::string> NativePath(const std::string& path) override {
        if (path == at_) {
            std::call_once(once_, swap_);
        }
        return NativeFileSystem().NativePath(path);
    }

private:
    std::string at_;
    std::function<void()> swap_;
    std::once_flag once_;
};

// What a reader finds in a folder while the folder is swapped for a link
// counts for nothing: from the swap on, each path names nothing, and the run
// finds each entry missing at its turn.
TEST_P(FolderSwap, FindsNothingWhereAFolderSwappedWhileReadingWas) {
    TempDir dir;
    std::vector<std::string> paths;
    for (int k = 200; k < 240; ++k) {
        const std::string name = "XY~" + std::to_string(k) + ".05";
        dir.WriteFile("a/" + name, HeaderBytes({"XY", std::to_string(k), "0", "100", "9"}),
                      SizeFor(9, 100));
        paths.push_back(dir.Str("a/" + name));
    }
    std::filesystem::create_directories(dir.Str("empty"));
    constexpr std::size_t kSwapAt = 2;
    SwapOnNativePath fs(paths[kSwapAt], [&] {
        std::filesystem::rename(dir.Str("a"), dir.Str("moved"));
        std::filesystem::create_directory_symlink("empty", dir.Str("a"));
    });
    ReadAheadChecker checker(fs, paths, {}, 1, {}, GetParam());
    SKIP_WITHOUT_RING(checker, GetParam());
    test::MemoryFileList list(paths);
    test::StandInHost host;
    WalkFileList(list, host, checker);

    ASSERT_TRUE(std::filesystem::is_symlink(dir.Str("a"))) << "the folder was never swapped";
    // The first entries may have been read and judged before the swap.
    for (std::size_t k = kSwapAt; k < paths.size(); ++k) {
        EXPECT_EQ(list.Status(static_cast<int>(k)), EntryStatus::Missing) << paths[k];
    }
}

INSTANTIATE_TEST_SUITE_P(ReadAheadChecker, FolderSwap, kReaders,
                         [](const testing::TestParamInfo<ReaderKind>& info) {
                             return ReaderName(info.param);
                         });
#endif

// What the system may leave untold of an open file's identity: its volume
// (Windows gives a volume serial number of 0 when the volume cannot be asked
// at that moment), or all of it (a file system without file numbers); at the
// first opening of a path or at the later ones.
enum class Untold { Volume, Identity, IdentityLater };

class UntoldFile final : public OpenFile {
public:
    UntoldFile(std::unique_ptr<OpenFile> file, Untold untold)
        : file_(std::move(file)), untold_(untold) {}
    std::int64_t Size() const override { return file_->Size(); }
    std::optional<FileIdentity> Identity() const override {
        std::optional<FileIdentity> identity = file_->Identity();
        if (identity && untold_ != Untold::Volume) {
            identity.reset();
        } else if (identity) {
            identity->device = 0;
        }
        return identity;
    }
    std::optional<std::size_t> ReadAt(std::uint64_t offset, std::span<char> buffer) override {
        return file_->ReadAt(offset, buffer);
    }

private:
    std::unique_ptr<OpenFile> file_;
    Untold untold_;
};

// The first opening of each path leaves that part untold and later ones tell
// it, or the other way round.
class UntoldFileSystem final : public test::ForwardingFileSystem {
public:
    explicit UntoldFileSystem(Untold untold) : untold_(untold) {}
    OpenResult OpenForReading(const std::string& path) override {
        OpenResult opened = ForwardingFileSystem::OpenForReading(path);
        std::lock_guard lock(mutex_);
        const bool first = opened_.insert(path).second;
        if (opened.file && first != (untold_ == Untold::IdentityLater)) {
            opened.file = std::make_unique<UntoldFile>(std::move(opened.file), untold_);
        }
        return opened;
    }

private:
    Untold untold_;
    std::mutex mutex_;
    std::set<std::string> opened_;
};

// A file read ahead and renamed at an earlier entry's turn is still known
// for the same file when one of its two reads did not learn its volume, or
// anything of its identity: otherwise a later entry of the same path takes it
// for untouched. One reader, so that the first opening is the earlier entry's.
class UntoldIdentityTest : public testing::TestWithParam<Untold> {};

TEST_P(UntoldIdentityTest, AFileRenamedIsStillTheFileRenamed) {
    const Outcome expected = AtEachTurn(MakeFolder);

    TempDir dir;
    const std::vector<std::string> paths = MakeFolder(dir);
    UntoldFileSystem fs(GetParam());
    ReadAheadChecker checker(fs, paths, {}, 1, {}, ReaderKind::Threads);
    ASSERT_NO_FATAL_FAILURE(WaitUntilReadAhead(checker, paths.size()));
    ExpectSameOutcome(RunOver(dir, checker, paths), expected);
}

std::string UntoldName(const testing::TestParamInfo<Untold>& info) {
    switch (info.param) {
        case Untold::Volume:
            return "Volume";
        case Untold::Identity:
            return "Identity";
        case Untold::IdentityLater:
            return "IdentityLater";
    }
    return "";
}

INSTANTIATE_TEST_SUITE_P(ReadAheadChecker, UntoldIdentityTest,
                         testing::Values(Untold::Volume, Untold::Identity, Untold::IdentityLater),
                         UntoldName);

// A file system that raises an error for one path, from whichever thread asks.
class RaisingFileSystem final : public test::ForwardingFileSystem {
public:
    explicit RaisingFileSystem(std::string bad) : bad_(std::move(bad)) {}
    bool IsRegularFile(const std::string& path) override {
        if (path == bad_) {
            throw std::runtime_error("refused");
        }
        return ForwardingFileSystem::IsRegularFile(path);
    }

private:
    std::string bad_;
};

TEST(ReadAheadChecker, AnErrorWhileReadingAheadEndsTheRunAtThatEntrysTurn) {
    TempDir dir;
    const std::string wrong = dir.WriteFile("XY~234.05", HeaderBytes(), SizeFor(9, 100));
    const std::string good =
        dir.WriteFile("XY~0235.05", HeaderBytes({"XY", "235", "0", "100", "9"}), SizeFor(9, 100));
    const std::vector<std::string> paths = {good, wrong, dir.Str("bad"), good, good};
    RaisingFileSystem fs(dir.Str("bad"));
    ReadAheadChecker checker(fs, paths, {}, 8);
    test::MemoryFileList list(paths);
    list.SetStatus(4, EntryStatus::Passed);
    test::StandInHost host;
    EXPECT_THROW(WalkFileList(list, host, checker), std::runtime_error);
    EXPECT_EQ(list.Caption(0), wrong);
    EXPECT_EQ(list.Status(0), EntryStatus::Failed);
    EXPECT_EQ(list.Status(1), EntryStatus::Passed);
    EXPECT_EQ(list.Status(2), EntryStatus::Missing);
    EXPECT_EQ(list.Status(3), EntryStatus::None);
    EXPECT_EQ(list.Status(4), EntryStatus::Passed);
    EXPECT_EQ(host.caption, "");
}

#ifdef __linux__
// A header read that the system refuses keeps the system's reason with either
// reader: reading the process's own memory file at offset 0 (no page mapped
// there) fails with EIO, though the file opens as a regular file.
class HeaderReadError : public testing::TestWithParam<ReaderKind> {};

TEST_P(HeaderReadError, KeepsTheSystemsReason) {
    const std::string memory = "/proc/" + std::to_string(::getpid()) + "/mem";
    const std::vector<std::string> paths(8, memory);
    CountingFileSystem fs;
    ReadAheadChecker checker(fs, paths, {.rename = false}, 2, {}, GetParam());
    SKIP_WITHOUT_RING(checker, GetParam());
    ASSERT_NO_FATAL_FAILURE(WaitUntilReadAhead(checker, paths.size()));
    for (const std::string& path : paths) {
        ASSERT_TRUE(checker.Exists(path));
        const FileReport report = checker.Verify(path);
        EXPECT_TRUE(report.opened);
        EXPECT_TRUE(report.readFailed);
        EXPECT_EQ(report.readError, Reason::Posix(EIO));
    }
    EXPECT_EQ(checker.ReadAgainCount(), 0);  // every header read by the readers ahead
}

INSTANTIATE_TEST_SUITE_P(ReadAheadChecker, HeaderReadError, kReaders,
                         [](const auto& info) { return ReaderName(info.param); });
#endif

class ReadAheadEnd : public testing::TestWithParam<ReaderKind> {};

TEST_P(ReadAheadEnd, StopsItsReadersWhenTheRunEndsEarly) {
    TempDir dir;
    std::vector<std::string> paths(5000, dir.Str("XY~0234.05"));
    dir.WriteFile("XY~0234.05", HeaderBytes(), SizeFor(9, 100));
    CountingFileSystem fs;
    std::size_t read = 0;
    {
        ReadAheadChecker checker(fs, paths, {}, kDefaultReaders, {}, GetParam());
        SKIP_WITHOUT_RING(checker, GetParam());
        EXPECT_TRUE(checker.Exists(paths[0]));
        EXPECT_TRUE(checker.Verify(paths[0]).passed);
        read = checker.ReadAheadCount();
    }  // leaving the scope must not wait for the 4,999 others
    EXPECT_LT(read, 5000u);
}

INSTANTIATE_TEST_SUITE_P(ReadAheadChecker, ReadAheadEnd, kReaders,
                         [](const auto& info) { return ReaderName(info.param); });

// A process limit refuses threads: the first of four readers (none reads
// ahead, each file is read at its turn), the second, or the last.
class ReaderRefused : public testing::TestWithParam<int> {};

TEST_P(ReaderRefused, ReadsWithTheReadersThereAreWithTheSameOutcome) {
    const Outcome expected = AtEachTurn(MakeFolder);

    TempDir dir;
    const std::vector<std::string> paths = MakeFolder(dir);
    CountingFileSystem fs;
    int started = 0;
    const auto refuse = [&](std::function<void()> read) {
        if (started++ == GetParam()) {
            throw std::system_error(
                std::make_error_code(std::errc::resource_unavailable_try_again));
        }
        return std::thread(std::move(read));
    };
    ReadAheadChecker checker(fs, paths, {}, 4, refuse, ReaderKind::Threads);
    EXPECT_EQ(checker.ReaderCount(), GetParam());
    ExpectSameOutcome(RunOver(dir, checker, paths), expected);
    // Each entry examined once, ahead or at its turn, and again only when a
    // rename may have changed it: no entry is left to a reader that never came.
    EXPECT_EQ(fs.existenceTests.load() + fs.nativePaths.load(),
              static_cast<int>(paths.size()) + checker.ReadAgainCount());
}

INSTANTIATE_TEST_SUITE_P(FirstSecondOrLast, ReaderRefused, testing::Values(0, 1, 3));

}  // namespace
}  // namespace datacheck
