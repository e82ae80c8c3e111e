#include "ReadAheadChecker.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <atomic>
#include <chrono>
#include <system_error>
#include <thread>

#include "DataHeader.h"
#include "VerificationRun.h"
#include "support/ForwardingFileSystem.h"
#include "support/MemoryFileList.h"
#include "support/StandInHost.h"
#include "support/TempDir.h"

namespace datacheck {
namespace {

using dataheader::HeaderBytes;
using dataheader::HeaderText;
using dataheader::SizeFor;
using test::TempDir;

// The native file system, counting existence tests so that a test can wait
// until the readers have read every entry before the run renames anything:
// the case in which reading ahead is most likely to see a stale file system.
class CountingFileSystem final : public test::ForwardingFileSystem {
public:
    bool IsRegularFile(const std::string& path) override {
        ++existenceTests;
        return ForwardingFileSystem::IsRegularFile(path);
    }
    std::atomic<int> existenceTests{0};
};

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
    std::vector<std::string> paths = {
        dir.Str("XY~0234.05"),          dir.Str("XY~234.05"), dir.Str("nothing"),
        dir.Str("sub/XY~0235.05"),      dir.Str("XY~234.05"), dir.Str("sub/./XY~0235.05"),
        dir.Str("XY~0234.05WN_"),       dir.Str("odd"),       dir.Str("AB~0001.05"),
        dir.Str("sub/XY~0235.05WS_-1"),
    };
#ifndef _WIN32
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

TEST(ReadAheadChecker, GivesTheSameOutcomeAsReadingAtEachTurn) {
    TempDir atTurn;
    DataFileChecker plain(NativeFileSystem());
    const Outcome expected = RunOver(atTurn, plain, MakeFolder(atTurn));
#ifndef _WIN32
    constexpr int kFailed = 7;  // the live link included
#else
    constexpr int kFailed = 6;
#endif
    ASSERT_EQ(expected.failed, kFailed) << "the folder is not what this test means it to be";

    TempDir ahead;
    const std::vector<std::string> paths = MakeFolder(ahead);
    CountingFileSystem fs;
    ReadAheadChecker checker(fs, paths);
    // Wait until the readers have read every entry; a reader that stops short
    // (a window smaller than the list) fails the test instead of hanging it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (fs.existenceTests < static_cast<int>(paths.size())) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline)
            << "the readers stopped after " << fs.existenceTests << " of " << paths.size()
            << " entries";
        std::this_thread::yield();
    }
    const Outcome actual = RunOver(ahead, checker, paths);

    EXPECT_EQ(actual.list, expected.list);
    EXPECT_EQ(actual.failed, expected.failed);
    EXPECT_EQ(actual.missing, expected.missing);
    EXPECT_EQ(actual.caption, expected.caption);
    EXPECT_EQ(actual.files, expected.files);
    // The entries that the renames touched were read again, the others were not.
    EXPECT_GE(checker.ReadAgainCount(), 4);
    EXPECT_LT(checker.ReadAgainCount(), 20);
}

TEST(ReadAheadChecker, StopsItsReadersWhenTheRunEndsEarly) {
    TempDir dir;
    std::vector<std::string> paths(5000, dir.Str("XY~0234.05"));
    dir.WriteFile("XY~0234.05", HeaderBytes(), SizeFor(9, 100));
    CountingFileSystem fs;
    {
        ReadAheadChecker checker(fs, paths);
        EXPECT_TRUE(checker.Exists(paths[0]));
        EXPECT_TRUE(checker.Verify(paths[0]).passed);
    }  // leaving the scope must not wait for the 4,999 others
    EXPECT_LT(fs.existenceTests.load(), 5000);
}

// A process limit refuses threads: the first reader, or only the second.
class ReaderRefused : public testing::TestWithParam<int> {};

TEST_P(ReaderRefused, ReadsEachFileAtItsTurnWithTheSameOutcome) {
    TempDir atTurn;
    DataFileChecker plain(NativeFileSystem());
    const Outcome expected = RunOver(atTurn, plain, MakeFolder(atTurn));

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
    ReadAheadChecker checker(fs, paths, {}, refuse);
    EXPECT_TRUE(checker.ReadsAtTurn());
    const int testedBefore = fs.existenceTests.load();  // no reader is left running
    const Outcome actual = RunOver(dir, checker, paths);

    EXPECT_EQ(actual.list, expected.list);
    EXPECT_EQ(actual.failed, expected.failed);
    EXPECT_EQ(actual.caption, expected.caption);
    EXPECT_EQ(actual.files, expected.files);
    EXPECT_EQ(fs.existenceTests.load() - testedBefore, static_cast<int>(paths.size()));
}

INSTANTIATE_TEST_SUITE_P(FirstOrSecond, ReaderRefused, testing::Values(0, 1));

}  // namespace
}  // namespace datacheck
