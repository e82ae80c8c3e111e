// SPDX-License-Identifier: GPL-3.0-or-later
// --failures-only: the text report of a run, a shard and a merge lists only
// the entries that did not pass, in their order, the summary kept; a JSON
// report and every exit status stay as they are; --undo refuses it.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "cli/CliApp.h"
#include "tests/support/CliRunner.h"
#include "tests/support/TempDir.h"
#include "tools/datafile/DataHeader.h"

namespace datacheck::cli {
namespace {

using dataheader::HeaderBytes;
using dataheader::SizeFor;
using test::CliOutcome;
using test::RunCliInProcess;
using test::TempDir;

// Runs the command line in process over small data files and compares status, output and error
// text with exact expectations. The fixture supplies a temporary folder and a helper that writes a
// file which passes under the names used here, while a path never written stands for a missing
// entry. The tests follow one flag through a direct run, a shard, a JSON report, a merge of shard
// reports and an undo.
class ReportFilterTest : public testing::Test {
protected:
    std::string Good(const std::string& name) {
        return dir.WriteFile(name, HeaderBytes(), SizeFor(9, 100));
    }
    TempDir dir;
};

// The failed entry is expected before the missing one although `gone` precedes `wrong` in the
// arguments. The closing count covers failures alone: one failed and one missing give 1, and a run
// with only a missing file prints no count.
TEST_F(ReportFilterTest, TheTextListsWhatDidNotPass) {
    const std::string good = Good("XY~0234.05");
    const std::string other = Good("b/XY~0234.05");
    // The name lacks the leading zero of 0235, which is enough to fail. Its case passes --dry-run,
    // so the file keeps this name.
    const std::string wrong =
        dir.WriteFile("XY~235.05", HeaderBytes({.nameNumber = "235"}), SizeFor(9, 100));
    const std::string gone = dir.Str("gone");
    const std::string renamed = dir.Str("XY~0235.05WN_");
    const struct {
        const char* name;
        std::vector<std::string> args;
        int status;
        std::string out;
    } cases[] = {
        {"failed and missing among passed",
         {"--failures-only", good, gone, "--dry-run", wrong, other},
         kSomeFailed,
         "failed   " + wrong + ": wrong name; would be renamed to " + renamed +
             " (dry run)\nmissing  " + gone + "\n   1个文件有问题!\n"},
        {"only missing", {good, gone, "--failures-only"}, kSomeMissing, "missing  " + gone + "\n"},
        {"all passed: nothing at all", {"--failures-only", good, other}, kAllPassed, ""},
        {"a shard's text",
         {"--shard", "0/1", "--failures-only", good, gone},
         kSomeMissing,
         "missing  " + gone + "\n"},
    };
    for (const auto& c : cases) {
        const CliOutcome r = RunCliInProcess(c.args);
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_EQ(r.out, c.out) << c.name;
        EXPECT_EQ(r.err, "") << c.name;
    }
}

// The JSON report is for programs, which filter it themselves; a shard's
// must list every entry for the merge.
TEST_F(ReportFilterTest, AJsonReportListsEveryEntry) {
    const std::string good = Good("XY~0234.05");
    const std::string gone = dir.Str("gone");
    const CliOutcome with = RunCliInProcess({"--json", "--failures-only", good, gone});
    const CliOutcome without = RunCliInProcess({"--json", good, gone});
    EXPECT_EQ(with.status, kSomeMissing);
    EXPECT_EQ(with.out, without.out);
    // Equal outputs alone would also fit two reports that both dropped the passed entry.
    EXPECT_EQ(nlohmann::json::parse(with.out)["files"].size(), 2u);
}

TEST_F(ReportFilterTest, TheMergedTextListsWhatDidNotPass) {
    const std::string good = Good("XY~0234.05");
    const std::string gone = dir.Str("gone");
    std::vector<std::string> reports;
    for (const char* shard : {"0/2", "1/2"}) {
        const CliOutcome r = RunCliInProcess({"--shard", shard, "--json", good, gone});
        ASSERT_EQ(r.err, "");
        // The digit before the slash keeps the names apart: shard-0.json and shard-1.json.
        reports.push_back(dir.WriteFile(std::string("shard-") + shard[0] + ".json", r.out));
    }
    std::vector<std::string> args = {"--merge", reports[0], reports[1], "--failures-only"};
    const CliOutcome merged = RunCliInProcess(args);
    EXPECT_EQ(merged.status, kSomeMissing);
    EXPECT_EQ(merged.out, "missing  " + gone + "\n");
    // Drops --failures-only, which must therefore stay last in `args`; the same two reports then
    // merge in full.
    args.pop_back();
    EXPECT_EQ(RunCliInProcess(args).out, "passed   " + good + "\nmissing  " + gone + "\n");
}

// The journal named here is never created, yet the exact error is about the pair of options.
TEST_F(ReportFilterTest, UndoRefusesIt) {
    const CliOutcome r =
        RunCliInProcess({"--undo", "--failures-only", "--journal", dir.Str("journal.jsonl")});
    EXPECT_EQ(r.status, kUsageError);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "datacheck-cli: --undo takes no --failures-only\n");
}

}  // namespace
}  // namespace datacheck::cli
