// SPDX-License-Identifier: GPL-3.0-or-later
// The run's report when a signal comes after the last file, when the
// terminal closes (SIGHUP, see hangup.sh), and a dry run where the
// environment names no state folder (cron, env -i).

#include <gtest/gtest.h>

#include <atomic>
#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/CliApp.h"
#include "tests/support/CliRunner.h"
#include "tests/support/ForwardingFileSystem.h"
#include "tests/support/StoppingFileSystem.h"
#include "tests/support/TempDir.h"
#include "tools/datafile/DataHeader.h"

namespace datacheck::cli {
namespace {

using dataheader::HeaderBytes;
using dataheader::HeaderText;
using dataheader::SizeFor;
using test::StoppingFileSystem;
using test::TempDir;

class RunStopTest : public testing::Test {
protected:
    test::CliOutcome Run(const std::vector<std::string>& args, const CliHost& host = {},
                         FileSystem& fs = NativeFileSystem()) {
        return test::RunCliInProcess(args, {.fs = &fs, .host = host});
    }
    // Three files the run renames.
    std::vector<std::string> ThreeWrongNames() {
        std::vector<std::string> files;
        for (const char* number : {"1", "2", "3"}) {
            files.push_back(dir.WriteFile(
                std::string("x") + number + ".05",
                HeaderBytes(HeaderText{.nameNumber = number, .recordCount = "0"}), SizeFor(9, 0)));
        }
        return files;
    }
    std::vector<std::string> With(std::vector<std::string> args,
                                  const std::vector<std::string>& more) {
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }
    std::string Journal() const { return state.Str("journal.jsonl"); }

    TempDir dir;
    TempDir state;
};

TEST_F(RunStopTest, AStopAfterTheLastFileShowsInTheJson) {
    const auto files = ThreeWrongNames();
    std::atomic<int> stop{0};
    // SIGINT comes while the last file is renamed: every file was checked.
    StoppingFileSystem stopping(stop, 3);
    CliHost host;
    host.stop = &stop;
    const test::CliOutcome run =
        Run(With({"--json", "--journal", Journal()}, files), host, stopping);
    EXPECT_EQ(run.status, 130);
    const auto report = nlohmann::json::parse(run.out);
    EXPECT_EQ(report.value("stopped", false), true) << run.out;
    EXPECT_EQ(report.value("not_checked", -1), 0);
}

TEST_F(RunStopTest, ADryRunNeedsNoStateFolder) {
    const auto files = ThreeWrongNames();
    const auto before = dir.Snapshot();
    const test::CliOutcome r =
        Run(With({"--dry-run"}, files), {.journal = true, .defaultJournal = {}});
    EXPECT_EQ(r.status, kSomeFailed) << r.err;
    EXPECT_EQ(dir.Snapshot(), before);
}

}  // namespace
}  // namespace datacheck::cli
