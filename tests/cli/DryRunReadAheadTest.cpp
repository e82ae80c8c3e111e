// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <tuple>

#include "core/run/ReadAheadChecker.h"
#include "core/run/VerificationRun.h"
#include "core/run/dryrun/DryRunFileSystem.h"
#include "report/ReasonText.h"
#include "tests/support/ForwardingFileSystem.h"
#include "tests/support/MemoryFileList.h"
#include "tests/support/StandInHost.h"
#include "tests/support/TempDir.h"
#include "tools/datafile/DataHeader.h"

namespace datacheck::cli {
namespace {

using dataheader::HeaderBytes;
using dataheader::SizeFor;
using test::TempDir;

const std::int64_t kSize = SizeFor(9, 100);

std::string Header(int nameNumber) {
    return HeaderBytes({"XY", std::to_string(nameNumber), "0", "100", "9"});
}

// The disk under the overlay: the native one (so that a ring reads it too),
// counting the existence tests and look-ups that the run's own thread makes.
class DiskCountingTurns final : public test::ForwardingFileSystem {
public:
    bool IsRegularFile(const std::string& path) override {
        CountTurn();
        return ForwardingFileSystem::IsRegularFile(path);
    }
    Existence Examine(const std::string& path) override {
        CountTurn();
        return NativeFileSystem().Examine(path);
    }
    std::optional<std::string> NativePath(const std::string& path) override {
        return NativeFileSystem().NativePath(path);
    }
    std::atomic<int> atTurns{0};

private:
    void CountTurn() {
        if (std::this_thread::get_id() == runThread_) {
            ++atTurns;
        }
    }

    std::thread::id runThread_ = std::this_thread::get_id();
};

// Each file's report and each missing entry's reason, in the order of the turns.
class Turns final : public RunObserver {
public:
    void Verified(int index, FileReport report) override {
        lines.push_back(std::to_string(index) + " verified " +
                        std::to_string(static_cast<int>(report.rename)) + " " +
                        report.judgement.newName + " " + ReasonText(report.renameError));
    }
    void Missing(int index, const Reason& reason) override {
        lines.push_back(std::to_string(index) + " missing " + ReasonText(reason));
    }
    std::vector<std::string> lines;
};

struct Outcome {
    std::vector<std::pair<std::string, EntryStatus>> rows;
    std::vector<std::string> turns;
    std::string caption;
};

Outcome WalkWith(FileChecker& checker, const std::vector<std::string>& paths) {
    test::MemoryFileList list(paths);
    test::StandInHost host;
    Turns turns;
    WalkFileList(list, host, checker, &turns);
    return {list.Rows(), turns.lines, host.caption};
}

// Names that the run's own renames take and free, and names that stand taken
// on the disk: a dangling link, a folder.
std::vector<std::string> MakeTrickyFolder(const TempDir& d) {
    d.WriteFile("XY~0234.05", Header(234), kSize);         // passes
    d.WriteFile("XY~234.05", Header(234), kSize);          // renamed to XY~0234.05WN_
    d.WriteFile("XY~235.05", Header(235), kSize);          // its new name is a dangling link
    d.WriteFile("XY~236.05", Header(236), kSize);          // its new name is a folder
    d.WriteFile("XY~0237.05WN_", Header(237), kSize + 1);  // moves on, freeing its name
    d.WriteFile("XY~237.05", Header(237), kSize);          // takes the name just freed
    d.WriteFile("XY~238.05", Header(238), kSize);          // takes XY~0238.05WN_ ...
    d.WriteFile("XY~00238.05", Header(238), kSize);        // ... which this one wants too
#ifndef _WIN32
    std::filesystem::create_symlink("nowhere", d.Str("XY~0235.05WN_"));
#else
    d.WriteFile("XY~0235.05WN_", "taken");
#endif
    std::filesystem::create_directories(d.Str("XY~0236.05WN_"));
    std::vector<std::string> listed = {
        "XY~0234.05",  "XY~234.05",     "nothing",       "XY~235.05",     "XY~0235.05WN_",
        "XY~236.05",   "XY~0236.05WN_", "XY~0237.05WN_", "XY~237.05",     "XY~238.05",
        "XY~00238.05", "XY~0234.05WN_", "XY~234.05",     "XY~0237.05WN_", "XY~0238.05WN_",
    };
    // Far enough below that the readers have read them before the renames.
    listed.insert(listed.end(), 300, "XY~0234.05");
    listed.insert(listed.end(), {"XY~234.05", "XY~0234.05WN_", "nothing", "XY~0237.05WN_WS_-1",
                                 "XY~0238.05WN_", "XY~00238.05", "XY~0235.05WN_"});
    std::vector<std::string> paths;
    for (const auto& name : listed) {
        paths.push_back(d.Str(name));
    }
    return paths;
}

// Wrongly named files whose new names nothing else uses, and missing entries
// no rename concerns: nothing here needs a second look at its turn.
std::vector<std::string> MakeUntouchedFolder(const TempDir& d) {
    std::vector<std::string> paths;
    for (int k = 1; k <= 60; ++k) {
        paths.push_back(d.WriteFile("XY~" + std::to_string(k) + ".05", Header(k), kSize + k % 2));
        paths.push_back(d.Str("gone-" + std::to_string(k)));
        paths.push_back(d.WriteFile("XY~0" + std::to_string(k) + ".05", Header(k), kSize));
    }
    return paths;
}

struct Case {
    const char* name;
    std::vector<std::string> (*makeFolder)(const TempDir&);
    bool untouched;  // no entry and no new name is touched by an earlier rename
};

class DryRunReadAhead : public testing::TestWithParam<std::tuple<Case, int, ReaderKind, bool>> {};

TEST_P(DryRunReadAhead, FindsWhatReadingAtEachTurnFinds) {
    const auto& [c, readers, kind, readAllFirst] = GetParam();
    TempDir dir;
    const std::vector<std::string> paths = c.makeFolder(dir);

    DryRunFileSystem atTurnOverlay(NativeFileSystem());
    DataFileChecker atTurn(atTurnOverlay);
    const Outcome expected = WalkWith(atTurn, paths);

    DiskCountingTurns disk;
    DryRunFileSystem overlay(disk);
    ReadAheadChecker checker(overlay, paths, {}, readers, {}, kind);
    if (kind == ReaderKind::Ring && !checker.OnRing()) {
        GTEST_SKIP() << "no io_uring here: the ring reader cannot run";
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (readAllFirst && checker.ReadAheadCount() < paths.size()) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the readers stopped early";
        std::this_thread::yield();
    }
    const Outcome actual = WalkWith(checker, paths);

    EXPECT_EQ(actual.turns, expected.turns);
    EXPECT_EQ(actual.rows, expected.rows);
    EXPECT_EQ(actual.caption, expected.caption);
    if (readAllFirst && c.untouched) {
        // Every answer came from the readers: no existence test and no
        // look-up of a new name on the run's own thread.
        EXPECT_EQ(checker.ReadAgainCount(), 0);
        EXPECT_EQ(disk.atTurns.load(), 0);
    }
}

const Case kCases[] = {
    {"Tricky", MakeTrickyFolder, false},
    {"Untouched", MakeUntouchedFolder, true},
};

INSTANTIATE_TEST_SUITE_P(Overlay, DryRunReadAhead,
                         testing::Combine(testing::ValuesIn(kCases), testing::Values(1, 16),
                                          testing::Values(ReaderKind::Threads, ReaderKind::Ring),
                                          testing::Bool()),
                         [](const auto& info) {
                             return std::get<0>(info.param).name + std::string("_") +
                                    std::to_string(std::get<1>(info.param)) + "Readers_" +
                                    std::string(ReaderKindName(std::get<2>(info.param))) +
                                    (std::get<3>(info.param) ? "_AllReadFirst" : "_Alongside");
                         });

}  // namespace
}  // namespace datacheck::cli
