// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "core/run/ReadAheadChecker.h"
#include "core/run/VerificationRun.h"
#include "report/FailureSummary.h"
#include "tests/support/ForwardingFileSystem.h"
#include "tests/support/MemoryFileList.h"
#include "tests/support/StandInHost.h"
#include "tests/support/TempDir.h"
#include "tools/datafile/DataHeader.h"

namespace datacheck {
namespace {

using dataheader::HeaderBytes;
using dataheader::SizeFor;
using test::TempDir;

// Allocation fails whenever one path is examined, on whichever thread.
class StarvedFileSystem final : public test::ForwardingFileSystem {
public:
    explicit StarvedFileSystem(std::string starved) : starved_(std::move(starved)) {}
    bool IsRegularFile(const std::string& path) override {
        if (path == starved_) {
            throw std::bad_alloc();
        }
        return ForwardingFileSystem::IsRegularFile(path);
    }

private:
    std::string starved_;
};

// On a reader thread that reads the entry ahead, or on the run's own thread
// at the entry's turn.
class OutOfMemory : public testing::TestWithParam<bool> {};

// The run ends at the starved entry's turn as if asked to stop there: the
// entries before it are judged (a wrong one renamed and moved up), the entry
// and those after it keep their status, and the caller hears why.
TEST_P(OutOfMemory, EndsTheRunLikeAStopRequest) {
    TempDir dir;
    const std::int64_t size = SizeFor(9, 100);
    const std::string good =
        dir.WriteFile("XY~0235.05", HeaderBytes({"XY", "235", "0", "100", "9"}), size);
    const std::string wrong = dir.WriteFile("XY~234.05", HeaderBytes(), size);
    const std::vector<std::string> paths = {good, wrong, dir.Str("starved"), good, good};
    StarvedFileSystem fs(dir.Str("starved"));
    test::MemoryFileList list(paths);
    list.SetStatus(3, EntryStatus::Passed);
    test::StandInHost host;
    DataFileChecker atTurn(fs);
    const RunResult result =
        GetParam() ? RunVerification(list, host, fs, {}, nullptr, 4, ReaderKind::Threads)
                   : WalkFileList(list, host, atTurn);

    EXPECT_TRUE(result.stopped);
    EXPECT_TRUE(result.outOfMemory);
    EXPECT_EQ(result.notReached, 3);
    EXPECT_EQ(result.failed, 1);
    EXPECT_EQ(list.Caption(0), wrong);
    EXPECT_EQ(list.Status(0), EntryStatus::Failed);
    EXPECT_EQ(list.Status(1), EntryStatus::Passed);
    EXPECT_EQ(list.Status(2), EntryStatus::None);
    EXPECT_EQ(list.Status(3), EntryStatus::Passed);
    EXPECT_EQ(list.Status(4), EntryStatus::None);
    EXPECT_TRUE(std::filesystem::exists(dir.Str("XY~0234.05WN_")));
    EXPECT_EQ(host.caption, report::FailureSummary(1));
}

INSTANTIATE_TEST_SUITE_P(Run, OutOfMemory, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "OnAReader" : "OnTheRunsThread";
                         });

}  // namespace
}  // namespace datacheck
