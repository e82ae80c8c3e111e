// SPDX-License-Identifier: GPL-3.0-or-later
// The command line's rename journal, --undo, and runs stopped by a signal.

#include <gtest/gtest.h>

#include <atomic>
#include <nlohmann/json.hpp>

#include "cli/CliApp.h"
#include "core/journal/JournalRecord.h"
#include "tests/support/CliRunner.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ForwardingFileSystem.h"
#include "tests/support/TempDir.h"
#include "tools/datafile/DataHeader.h"

namespace datacheck::cli {
namespace {

using dataheader::HeaderBytes;
using dataheader::HeaderText;
using dataheader::SizeFor;
using test::CliOutcome;
using test::RunCliInProcess;
using test::TempDir;

// A name the journal must keep exactly: bytes that are not UTF-8 where names
// are bytes, Chinese where they are UTF-16.
#ifdef _WIN32
const std::string kOddName = "XY~\xe6\x95\xb0\xe6\x8d\xae.05";
#else
// Neither byte can occur in valid UTF-8, so a journal that wrote names as plain JSON text could
// not bring this one back unchanged.
const std::string kOddName = "XY~\xff\xfe.05";
#endif

// Asks to stop, as a signal would, when the run makes its first rename.
class StoppingFileSystem final : public test::ForwardingFileSystem {
public:
    explicit StoppingFileSystem(std::atomic<int>& stop, int signal)
        : stop_(stop), signal_(signal) {}
    // The stop is set before the rename is forwarded, so the request arrives while a rename is
    // under way. That rename still goes ahead, and the run must count the file as done.
    RenameResult RenameNoReplace(const std::string& from, const std::string& to) override {
        stop_.store(signal_);
        return ForwardingFileSystem::RenameNoReplace(from, to);
    }

private:
    std::atomic<int>& stop_;
    int signal_;
};

class CliJournalTest : public testing::Test {
protected:
    // Files with a wrong name, a wrong size and both, one named in bytes that
    // are not UTF-8, one that passes.
    std::vector<std::string> MakeFiles() {
        const auto size = SizeFor(9, 0);  // small: every test reads them all back
        const auto header = [](const char* number) {
            return HeaderBytes(HeaderText{.nameNumber = number, .recordCount = "0"});
        };
        // Tests pick entries by index, so the order counts: 0 has a wrong name, 1 is 5 bytes
        // short, 2 has both faults, 3 has the odd name and 4 passes. A full run renames the first
        // four.
        return {
            dir.WriteFile("XY~234.05", header("234"), size),
            dir.WriteFile("XY~0235.05", header("235"), size - 5),
            dir.WriteFile("ab~236.05", header("236"), size + 7),
            dir.WriteFile(kOddName, header("237"), size),
            dir.WriteFile("XY~0238.05", header("238"), size),
        };
    }
    std::vector<std::string> With(std::vector<std::string> args,
                                  const std::vector<std::string>& more) {
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }
    std::string Journal() const { return state.Str("journal.jsonl"); }
    // Reads the file afresh at each call, so the result reflects the runs made up to then. A
    // journal that cannot be read counts as empty text.
    std::vector<JournalRecord> Records() const {
        return DecodeJournal(test::FileContent(Journal()).value_or(""));
    }
    // The records of runs and renames, without the checkpoints of runs.
    std::vector<JournalRecord> RenameRecords() const {
        auto records = Records();
        std::erase_if(records, [](const JournalRecord& r) {
            return r.kind == JournalRecord::Kind::Checkpoint;
        });
        return records;
    }

    TempDir dir;
    // The journal lives here, apart from the data files, so that snapshots of the other folder can
    // be compared before and after a run.
    TempDir state;
};

TEST_F(CliJournalTest, UndoPutsBackNamesAndContentsAndCanItselfBeUndone) {
    const auto files = MakeFiles();
    const auto before = dir.Snapshot();
    const CliOutcome run = RunCliInProcess(With({"--journal", Journal()}, files));
    ASSERT_EQ(run.status, kSomeFailed) << run.err;
    const auto renamed = dir.Snapshot();
    ASSERT_EQ(renamed.size(), before.size());
    ASSERT_NE(renamed, before);

    const CliOutcome undo = RunCliInProcess({"--undo", "--journal", Journal()});
    EXPECT_EQ(undo.status, kAllPassed) << undo.err;
    EXPECT_EQ(dir.Snapshot(), before);
    // One line per file put back, the run's last rename first.
    const std::string firstRename =
        "restored  " + files[0] + ": back from " + dir.Str("XY~0234.05WN_") + "\n";
    // Without this check a short output would make the subtraction below wrap round, as sizes are
    // unsigned, and substr would throw.
    ASSERT_GE(undo.out.size(), firstRename.size());
    EXPECT_EQ(undo.out.substr(undo.out.size() - firstRename.size()), firstRename);
    EXPECT_EQ(std::count(undo.out.begin(), undo.out.end(), '\n'), 4);

    // The undo is a run of the journal too: undoing it, named, renames again.
    const CliOutcome redo =
        RunCliInProcess({"--undo", Records().back().run, "--journal", Journal()});
    // The last record at that point belonged to the undo, so its id names the undo and not the
    // first run.
    EXPECT_EQ(redo.status, kAllPassed) << redo.err;
    EXPECT_EQ(dir.Snapshot(), renamed);
}

TEST_F(CliJournalTest, UndoTakesARunByTheBeginningOfItsId) {
    const auto files = MakeFiles();
    const auto before = dir.Snapshot();
    ASSERT_EQ(RunCliInProcess({"--journal", Journal(), files[0]}).status, kSomeFailed);
    ASSERT_EQ(RunCliInProcess({"--journal", Journal(), files[1]}).status, kSomeFailed);
    const std::string firstRun = Records().front().run;

    // The id loses its last three characters, so the run has to be found by prefix. Taking the
    // older of two runs shows that the id decides, not recency.
    const CliOutcome undo = RunCliInProcess(
        {"--undo", firstRun.substr(0, firstRun.size() - 3), "--journal", Journal(), "--json"});

    EXPECT_EQ(undo.status, kAllPassed) << undo.err;
    // Only files[0] goes back. The second run stands: files[1] is 5 bytes short and keeps the mark
    // WS_5 with its contents unchanged.
    auto expected = before;
    expected.erase("XY~0235.05");
    expected["XY~0235.05WS_5"] = before.at("XY~0235.05");
    EXPECT_EQ(dir.Snapshot(), expected);
    const auto json = nlohmann::json::parse(undo.out);
    EXPECT_EQ(json["undone_run"], firstRun);
    ASSERT_EQ(json["files"].size(), 1u);
    EXPECT_EQ(json["files"][0]["status"], "restored");
    EXPECT_EQ(json["files"][0]["path"], files[0]);
}

TEST_F(CliJournalTest, UndoLeavesFilesThatAreNoLongerTheOnesRenamed) {
    const auto files = MakeFiles();
    ASSERT_EQ(RunCliInProcess(With({"--journal", Journal()}, files)).status, kSomeFailed);
    // A new version under one new name; a new file under another old name.
    test::WriteFile(dir.Str("replacement.tmp"), "a new version");
    // The new text is written elsewhere and then moved over the renamed file. Writing to that name
    // directly could leave the same file in place with other contents, and the undo must notice a
    // different file.
    std::filesystem::rename(dir.path() / "replacement.tmp", dir.path() / "XY~0234.05WN_");
    test::WriteFile(files[1], "took the old name");
    const auto before = dir.Snapshot();

    const CliOutcome undo = RunCliInProcess({"--undo", "--journal", Journal()});

    EXPECT_EQ(undo.status, kSomeFailed);
    EXPECT_NE(undo.out.find("kept      " + dir.Str("XY~0234.05WN_") + ": not renamed back to " +
                            files[0] + ": another file bears the new name now\n"),
              std::string::npos)
        << undo.out;
    // The platform's own words follow ("File exists" on Linux).
    EXPECT_NE(undo.out.find("kept      " + dir.Str("XY~0235.05WS_5") + ": not renamed back to " +
                            files[1] + ": "),
              std::string::npos)
        << undo.out;
    auto after = dir.Snapshot();
    EXPECT_EQ(after.at("XY~0234.05WN_"), "a new version");
    EXPECT_EQ(after.at("XY~0235.05"), "took the old name");
    EXPECT_EQ(after.at("XY~0235.05WS_5"), before.at("XY~0235.05WS_5"));
    // Five files and the newcomer under the old name make six. Putting back the remaining files
    // would change names but not this number.
    EXPECT_EQ(after.size(), before.size());
}

TEST_F(CliJournalTest, NoJournalNoRenames) {
    const auto files = MakeFiles();
    const auto before = dir.Snapshot();
    // Serves two cases: as a journal path that cannot be written as a file, and as a step in
    // "folder/../empty", which leads to a file that does not exist.
    std::filesystem::create_directory(state.path() / "folder");
    const struct {
        const char* name;
        std::vector<std::string> args;
        CliHost host;
        const char* error;
    } cases[] = {
        {"JournalIsAFolder",
         With({"--journal", state.Str("folder")}, files),
         {},
         "cannot write the rename journal"},
        {"NoStateFolder",
         files,
         {.journal = true, .defaultJournal = std::nullopt},
         "no state folder for the rename journal"},
        {"UndoWithoutJournal", {"--undo"}, {}, "--undo needs a journal"},
        {"UndoWithPaths", With({"--undo", "--journal", Journal()}, files), {}, "takes no paths"},
        {"UndoWithNothingWritten",
         {"--undo", "--journal", state.Str("none")},
         {},
         "cannot read the rename journal"},
        {"UndoOfNoSuchRun",
         {"--undo", "1999", "--journal", state.Str("folder/../empty")},
         {},
         "cannot read the rename journal"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CliOutcome r = RunCliInProcess(c.args, {.host = c.host});
        EXPECT_EQ(r.status, kUsageError);
        EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
        // The list holds files that a normal run would rename, so an equal snapshot shows that the
        // refusal came before the first rename.
        EXPECT_EQ(dir.Snapshot(), before);
    }
    // An empty journal can be read but holds no run, which has a message of its own.
    test::WriteFile(Journal(), "");
    const CliOutcome none = RunCliInProcess({"--undo", "--journal", Journal()});
    EXPECT_EQ(none.status, kUsageError);
    EXPECT_NE(none.err.find("no run in the rename journal"), std::string::npos) << none.err;
}

TEST_F(CliJournalTest, TheUsersJournalIsUsedWhenNoneIsNamed) {
    const auto files = MakeFiles();
    const CliHost host{nullptr, true, Journal()};
    ASSERT_EQ(RunCliInProcess({files[0]}, {.host = host}).status, kSomeFailed);
    ASSERT_EQ(RenameRecords().size(), 2u);  // the run's start and the rename
    EXPECT_EQ(RunCliInProcess({"--undo"}, {.host = host}).status, kAllPassed);
    EXPECT_TRUE(std::filesystem::exists(files[0]));
    // A dry run renames nothing and writes nothing.
    EXPECT_EQ(RunCliInProcess({"--dry-run", files[0]}, {.host = host}).status, kSomeFailed);
    // Two records came from the first run and two from its undo; the dry run still reports the bad
    // file but adds none.
    EXPECT_EQ(RenameRecords().size(), 4u);
}

TEST_F(CliJournalTest, AStoppedRunReportsWhatItDidAndWhatItDidNotReach) {
    const auto files = MakeFiles();
    // The exit status is 128 plus the signal: 2 gives 130 and 15 gives 143. The order of the cases
    // matters: the first renames nothing and so leaves the files intact for the second, which
    // renames files[0].
    const struct {
        const char* name;
        int signal;
        bool fromTheStart;
        int status;
    } cases[] = {
        {"SigintBeforeTheFirstFile", 2, true, 130},
        {"SigtermDuringTheFirstRename", 15, false, 143},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = dir.Snapshot();
        // Zero means that no stop was asked for. In the second case the file system changes it
        // during the rename, which works because the run watches the same variable.
        std::atomic<int> stop{c.fromTheStart ? c.signal : 0};
        StoppingFileSystem fs(stop, c.signal);
        const CliOutcome r = RunCliInProcess(
            With({"--json", "--journal", Journal()}, files),
            {.fs = &fs, .host = {.stop = &stop, .journal = false, .defaultJournal = std::nullopt}});

        EXPECT_EQ(r.status, c.status) << r.out << r.err;
        const auto json = nlohmann::json::parse(r.out);
        const std::size_t done = c.fromTheStart ? 0 : 1;
        ASSERT_EQ(json["files"].size(), files.size());
        for (std::size_t i = 0; i < files.size(); ++i) {
            EXPECT_EQ(json["files"][i]["status"], std::string(i < done ? "failed" : "unchecked"));
        }
        EXPECT_EQ(json["stopped"], true);
        // Of five files, 5 stay unchecked in the first case and 4 in the second, where files[0]
        // was finished before the run stopped.
        EXPECT_EQ(json["not_checked"], files.size() - done);
        EXPECT_NE(r.err.find("stopped by signal " + std::to_string(c.signal) + "; " +
                             std::to_string(files.size() - done) + " entries not checked"),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(dir.Snapshot().size(), before.size());
        EXPECT_EQ(dir.Snapshot() != before, done > 0);
    }
}

}  // namespace
}  // namespace datacheck::cli
