// SPDX-License-Identifier: GPL-3.0-or-later
// Which command a set of options runs, and which of its needs is told first:
// --merge before --undo before --shard before the plain run, the journal
// resolved before a command's refusal of options it does not take.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/CliApp.h"
#include "tests/support/CliRunner.h"
#include "tests/support/TempDir.h"

namespace datacheck::cli {
namespace {

using test::CliOutcome;
using test::RunCliInProcess;

// The paths in `args` name "$gone", a path of a fresh folder that holds nothing.
struct ChoiceCase {
    const char* name;
    std::vector<std::string> args;
    bool stateFolder;  // false: the program keeps a journal but finds no folder for it
    int status;
    std::string err;  // the whole of standard error, or its start when `errStartOnly`
    bool errStartOnly;
    bool shardReport;  // the JSON report is a shard's (it has the list's fingerprint)
};

void PrintTo(const ChoiceCase& c, std::ostream* out) {
    *out << c.name;
}

const std::string kNoStateFolder =
    "datacheck-cli: no state folder for the rename journal (set XDG_STATE_HOME or HOME, or name "
    "a file with --journal)\n";

class CommandChoiceTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(CommandChoiceTest, TheOptionsRunTheirCommand) {
    const ChoiceCase& c = GetParam();
    const test::TempDir dir;
    std::vector<std::string> args = c.args;
    for (std::string& arg : args) {
        if (arg == "$gone") {
            arg = dir.Str("gone");
        }
    }
    CliHost host;
    if (!c.stateFolder) {
        host.journal = true;
        host.defaultJournal = std::nullopt;
    }
    const CliOutcome r = RunCliInProcess(args, {.host = host});
    EXPECT_EQ(r.status, c.status);
    if (c.errStartOnly) {
        EXPECT_EQ(r.err.substr(0, c.err.size()), c.err) << r.err;
    } else {
        EXPECT_EQ(r.err, c.err);
    }
    EXPECT_EQ(r.out.find("\"list_fingerprint\"") != std::string::npos, c.shardReport) << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandChoiceTest,
    ::testing::Values(
        ChoiceCase{"MergeBeforeUndo",
                   {"--merge", "$gone", "--undo"},
                   true,
                   kUsageError,
                   "datacheck-cli: --merge takes only reports and --json\n",
                   false,
                   false},
        ChoiceCase{"MergeBeforeShard",
                   {"--merge", "$gone", "--shard", "0/2"},
                   true,
                   kUsageError,
                   "datacheck-cli: --merge takes only reports and --json\n",
                   false,
                   false},
        ChoiceCase{"MergeNeedsNoJournal",
                   {"--merge", "$gone"},
                   false,
                   kUsageError,
                   "datacheck-cli: --merge: ",
                   true,
                   false},
        ChoiceCase{"UndoBeforeShard",
                   {"--undo", "--shard", "0/2"},
                   true,
                   kUsageError,
                   "datacheck-cli: --undo needs a journal (see --journal)\n",
                   false,
                   false},
        ChoiceCase{"UndoRefusesPathsBeforeWantingAJournal",
                   {"$gone", "--undo"},
                   true,
                   kUsageError,
                   "datacheck-cli: --undo takes no paths, lists or --dry-run\n",
                   false,
                   false},
        ChoiceCase{"JournalResolvedBeforeUndosRefusal",
                   {"$gone", "--undo"},
                   false,
                   kUsageError,
                   kNoStateFolder,
                   false,
                   false},
        ChoiceCase{"RunNeedsAJournal", {"$gone"}, false, kUsageError, kNoStateFolder, false, false},
        ChoiceCase{"ShardNeedsAJournal",
                   {"--shard", "0/1", "$gone"},
                   false,
                   kUsageError,
                   kNoStateFolder,
                   false,
                   false},
        ChoiceCase{"DryRunNeedsNoJournal",
                   {"--dry-run", "--json", "$gone"},
                   false,
                   kSomeMissing,
                   "",
                   false,
                   false},
        ChoiceCase{"ShardBeforeThePlainRun",
                   {"--shard", "0/1", "--dry-run", "--json", "$gone"},
                   false,
                   kSomeMissing,
                   "",
                   false,
                   true}),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace datacheck::cli
