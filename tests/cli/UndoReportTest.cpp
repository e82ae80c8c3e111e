// SPDX-License-Identifier: GPL-3.0-or-later
// What --undo tells: names shown so that none can pass for another line or
// another name, output errors, a run undone already, which run a plain
// --undo takes, an undo that was stopped and is finished, lines of the
// journal that cannot be read, memory that runs out, a FIFO for a journal.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <new>
#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/CliApp.h"
#include "core/journal/JournalRecord.h"
#include "report/ShownPath.h"
#include "tests/support/CliRunner.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ForwardingFileSystem.h"
#include "tests/support/StoppingFileSystem.h"
#include "tests/support/TempDir.h"
#include "tools/datafile/DataHeader.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace datacheck::cli {
namespace {

using dataheader::HeaderBytes;
using dataheader::HeaderText;
using dataheader::SizeFor;
using report::ShownPath;
using test::StoppingFileSystem;
using test::TempDir;

// Memory runs out at the `n`-th look at a file.
class ExhaustedFileSystem final : public test::ForwardingFileSystem {
public:
    // Looks are counted over the whole run and not per file.
    explicit ExhaustedFileSystem(int n) : left_(n) {}
    IdentityLookup LookUpIdentity(const std::string& path) override {
        // Throws once. Later looks take the count below zero and pass through, so code that
        // carries on after the failure sees a working file system again.
        if (--left_ == 0) {
            throw std::bad_alloc();
        }
        return ForwardingFileSystem::LookUpIdentity(path);
    }

private:
    int left_;
};

// Asks to stop, as SIGTERM would, at the first look at a file.
class StopAtFirstLook final : public test::ForwardingFileSystem {
public:
    // Keeps a reference, so the flag must outlive this object; the tests declare it first.
    explicit StopAtFirstLook(std::atomic<int>& stop) : stop_(stop) {}
    IdentityLookup LookUpIdentity(const std::string& path) override {
        // 15 is SIGTERM. The flag is set before the look, which still succeeds, so the undo can
        // finish the file it is at and stop before the next. Later looks merely store the same
        // value.
        stop_.store(15);
        return ForwardingFileSystem::LookUpIdentity(path);
    }

private:
    std::atomic<int>& stop_;
};

// The files under test and the journal live in two separate temporary folders. Snapshots of `dir`
// can therefore be compared for equality while runs and undos add to the journal.
class UndoReportTest : public testing::Test {
protected:
    test::CliOutcome Run(const std::vector<std::string>& args, const CliHost& host = {},
                         FileSystem& fs = NativeFileSystem(), std::ostream* out = nullptr) {
        // Tests that read the output from the outcome leave `out` null; a stream of their own
        // takes its place.
        return test::RunCliInProcess(args, {.out = out, .fs = &fs, .host = host});
    }
    test::CliOutcome Undo(std::vector<std::string> more = {}, const CliHost& host = {},
                          FileSystem& fs = NativeFileSystem()) {
        // The extra arguments go directly behind --undo, so the first of them may be the id of a
        // run: {run, "--json"} becomes --undo <run> --json --journal <path>.
        std::vector<std::string> args = {"--undo"};
        args.insert(args.end(), more.begin(), more.end());
        args.insert(args.end(), {"--journal", Journal()});
        return Run(args, host, fs);
    }
    // A file the run renames (its header says "XY~0<number>.05").
    std::string WrongName(const std::string& name, const char* number) {
        return dir.WriteFile(
            name, HeaderBytes(HeaderText{.nameNumber = number, .recordCount = "0"}), SizeFor(9, 0));
    }
    std::vector<std::string> ThreeWrongNames() {
        // The order matters to the tests: the run renames a, b, c and an undo goes backwards, so
        // c.05, files[2], is the first one it handles.
        return {WrongName("a.05", "1"), WrongName("b.05", "2"), WrongName("c.05", "3")};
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

#ifndef _WIN32
// Left out on Windows, where a file name cannot hold a line feed or an escape character.
TEST_F(UndoReportTest, NamesAreShownAsTheRunShowsThem) {
    // A line feed that would forge a line, a terminal escape, a C1 byte.
    const std::string hostile = "a\nrestored  XY~0001.05: back from x\x1b[2J\x9b.05";
    const std::string path = WrongName(hostile, "7");
    ASSERT_EQ(Run({"--journal", Journal(), path}).status, kSomeFailed);

    // The folder holds this one file, so the first entry of the snapshot is its new name.
    const std::string renamed = dir.Str(dir.Snapshot().begin()->first);

    const test::CliOutcome text = Undo();
    EXPECT_EQ(text.status, kAllPassed) << text.err;
    // The whole output is compared. Were the line feed written raw, the text behind it would stand
    // as a second line that looks like a true "restored" line.
    EXPECT_EQ(text.out,
              "restored  " + ShownPath(path) + ": back from " + ShownPath(renamed) + "\n");

    // The undo gave the file its wrong name back, so the same run can be made again, this time to
    // be undone with JSON output.
    ASSERT_EQ(Run({"--journal", Journal(), path}).status, kSomeFailed);
    const test::CliOutcome json = Undo({"--json"});
    const auto report = nlohmann::json::parse(json.out);
    ASSERT_EQ(report["files"].size(), 1u);
    // The name holds the byte 0x9b, which is not valid UTF-8, and JSON text must be UTF-8. The
    // exact name therefore needs a field of its own, and the new name does not.
    EXPECT_EQ(report["files"][0]["path_bytes"].get<std::string>().empty(), false);
    EXPECT_EQ(report["files"][0].count("renamed_to_bytes"), 0u);  // valid UTF-8
    EXPECT_EQ(report["renames"], 1);
}
#endif

TEST_F(UndoReportTest, AReportThatCannotBeWrittenEndsWithStatusFour) {
    const auto files = ThreeWrongNames();
    ASSERT_EQ(Run(With({"--journal", Journal()}, files)).status, kSomeFailed);
    std::ostream broken(nullptr);  // every write fails
    // The message is still expected in `err`, since only the standard output is replaced by the
    // broken stream.
    const test::CliOutcome r =
        Run({"--undo", "--journal", Journal()}, {}, NativeFileSystem(), &broken);
    EXPECT_EQ(r.status, kOutputFailed);
    EXPECT_NE(r.err.find("cannot write the output"), std::string::npos) << r.err;
}

TEST_F(UndoReportTest, ARunUndoneAlreadySaysByWhichUndo) {
    const auto files = ThreeWrongNames();
    const auto before = dir.Snapshot();
    ASSERT_EQ(Run(With({"--journal", Journal()}, files)).status, kSomeFailed);
    ASSERT_EQ(Undo().status, kAllPassed);
    // The undo wrote to the journal last, so the last record carries its id. Reading it here,
    // before the second undo, matters, as that one might add records too.
    const std::string undoRun = DecodeJournal(test::FileContent(Journal()).value_or("")).back().run;

    const test::CliOutcome again = Undo();

    EXPECT_EQ(again.status, kAllPassed) << again.err;
    EXPECT_EQ(again.out.find("unchanged"), std::string::npos) << again.out;
    // Position 0 asks for the output to begin with this line: the last file renamed is the first
    // one looked at.
    EXPECT_EQ(again.out.find("undone    " + files[2] + ": put back already by undo " + undoRun), 0u)
        << again.out;
    EXPECT_NE(again.err.find("was already undone by undo " + undoRun), std::string::npos)
        << again.err;
    EXPECT_EQ(dir.Snapshot(), before);
}

TEST_F(UndoReportTest, APlainUndoTakesTheLastRunThatRenamedSomething) {
    const auto files = ThreeWrongNames();
    const auto before = dir.Snapshot();
    ASSERT_EQ(Run(With({"--journal", Journal()}, files)).status, kSomeFailed);
    // A later run that finds its one file missing renames nothing.
    ASSERT_EQ(Run({"--journal", Journal(), dir.Str("gone.05")}).status, kSomeMissing);

    // Given no run id, the undo has to pass over the newer run, which is in the journal but has no
    // rename to put back.
    const test::CliOutcome undo = Undo();

    EXPECT_EQ(undo.status, kAllPassed) << undo.err;
    EXPECT_EQ(dir.Snapshot(), before);
    EXPECT_NE(undo.err.find("undoing run "), std::string::npos);
    EXPECT_NE(undo.err.find(", 3 renames"), std::string::npos) << undo.err;
}

TEST_F(UndoReportTest, NothingToUndoWhenNoRunRenamedAnything) {
    ASSERT_EQ(Run({"--journal", Journal(), dir.Str("gone.05")}).status, kSomeMissing);
    const test::CliOutcome undo = Undo();
    // Having nothing to do is a success, so a script may call --undo without looking first.
    EXPECT_EQ(undo.status, kAllPassed);
    EXPECT_NE(undo.err.find("renamed anything; nothing to undo"), std::string::npos) << undo.err;
}

TEST_F(UndoReportTest, AnUndoThatWasStoppedIsFinishedByAPlainUndo) {
    const auto files = ThreeWrongNames();
    const auto before = dir.Snapshot();
    ASSERT_EQ(Run(With({"--journal", Journal()}, files)).status, kSomeFailed);
    std::atomic<int> stop{0};
    // The stop comes with the first rename of the undo. That rename is completed, so c.05 is back
    // while b.05 and a.05 are the two that remain.
    StoppingFileSystem stopping(stop, 1);
    CliHost host;
    host.stop = &stop;
    const test::CliOutcome stopped = Undo({}, host, stopping);
    // 128 plus 2, the number of SIGINT.
    ASSERT_EQ(stopped.status, 130) << stopped.err;
    EXPECT_NE(stopped.err.find("2 renames not put back"), std::string::npos) << stopped.err;

    // The plain undo must choose the original run again, although one of its renames is back and
    // the stopped undo is the newer entry in the journal.
    const test::CliOutcome finish = Undo();

    EXPECT_EQ(finish.status, kAllPassed) << finish.err;
    EXPECT_EQ(dir.Snapshot(), before);
    // c.05 went back before the stop and is reported as undone, without being moved again; a.05 is
    // restored only now.
    EXPECT_EQ(finish.out.find("undone    " + files[2]), 0u) << finish.out;
    EXPECT_NE(finish.out.find("restored  " + files[0]), std::string::npos) << finish.out;
}

TEST_F(UndoReportTest, AStoppedUndoCountsOnlyTheRenamesNotBackYet) {
    // Three files are renamed, so what is left is 3 minus those put back earlier, and not the
    // number of files the stopped undo did not reach.
    const struct {
        const char* name;
        int renamesBackBefore;  // by an earlier undo, stopped after so many
        std::uint64_t notPutBack;
        const char* says;
    } cases[] = {
        {"WhollyUndoneAlready", 3, 0, "stopped by signal 15; no rename is left to put back\n"},
        {"OneOfThreeUndoneAlready", 1, 2,
         "stopped by signal 15; 2 renames not put back (--undo again finishes)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture. Without this the first record of the journal, read below
        // for the run's id, would belong to the case before.
        std::filesystem::remove(Journal());
        const auto files = ThreeWrongNames();
        const auto before = dir.Snapshot();
        ASSERT_EQ(Run(With({"--journal", Journal()}, files)).status, kSomeFailed);
        std::atomic<int> earlierStop{0};
        StoppingFileSystem earlier(earlierStop, c.renamesBackBefore);
        CliHost earlierHost;
        earlierHost.stop = &earlierStop;
        // Rules out only that the undo was refused; how far it got is shown by the counts below.
        ASSERT_NE(Undo({}, earlierHost, earlier).status, kUsageError);

        // The undo of the run, stopped after its first step.
        std::atomic<int> stop{0};
        StopAtFirstLook stopping(stop);
        CliHost host;
        host.stop = &stop;
        // The first record of a new journal belongs to the run. Its id is given to the undo so
        // that the test does not hang on which run a plain --undo would choose.
        const std::string run = DecodeJournal(test::FileContent(Journal()).value_or(""))[0].run;
        const test::CliOutcome stopped = Undo({run, "--json"}, host, stopping);

        // 128 plus 15, the number of SIGTERM.
        EXPECT_EQ(stopped.status, 143) << stopped.err;
        const auto report = nlohmann::json::parse(stopped.out);
        // The file being looked at when the stop came is still reported; the two after it are not.
        EXPECT_EQ(report["files"].size(), 1u);
        EXPECT_EQ(report["stopped"], true);
        // In the first case two files were not reached, yet none is left to do, so the number is
        // 0. In the second, the file looked at is c.05, which was back already, and b.05 and a.05
        // make 2.
        EXPECT_EQ(report["not_undone"], c.notPutBack);
        EXPECT_TRUE(stopped.err.ends_with(c.says)) << stopped.err;
        if (c.notPutBack == 0) {
            EXPECT_EQ(dir.Snapshot(), before);
        }
        // After a stop, the same command without the stop must be able to finish the work.
        ASSERT_EQ(Undo({run}).status, kAllPassed);
        EXPECT_EQ(dir.Snapshot(), before);
    }
}

TEST_F(UndoReportTest, ALineThatCannotBeReadAfterTheRunsStartFailsTheUndo) {
    const auto files = ThreeWrongNames();
    ASSERT_EQ(Run(With({"--journal", Journal()}, {files[0]})).status, kSomeFailed);
    // A rename written down whose line was spoilt (by hand, or a torn write).
    std::string text = test::FileContent(Journal()).value_or("");
    // Cut off in the middle of the JSON but ended with a line feed, so it is a complete line that
    // cannot be read and not just an unfinished end of the file.
    text += "{\"time\":\"2026-12-15T16:05:39.123Z\",\"run\":\n";
    test::WriteFile(Journal(), text);

    const test::CliOutcome undo = Undo();

    // The lost line may have recorded a rename that the undo now knows nothing about, so it may
    // not claim full success even though it put back what it could read.
    EXPECT_EQ(undo.status, kSomeFailed);
    EXPECT_NE(undo.err.find("1 line of the rename journal after the run's start cannot be read"),
              std::string::npos)
        << undo.err;
    EXPECT_TRUE(std::filesystem::exists(files[0]));  // what could be read is put back
}

TEST_F(UndoReportTest, MemoryRunningOutEndsTheUndoWithItsOwnStatus) {
    const auto files = ThreeWrongNames();
    ASSERT_EQ(Run(With({"--journal", Journal()}, files)).status, kSomeFailed);
    // The number depends on how many looks the undo makes for each file. If that changes, the
    // failure moves to another file and the count of renames expected below no longer fits.
    ExhaustedFileSystem exhausted(4);  // during the second file

    const test::CliOutcome undo = Undo({}, {}, exhausted);

    EXPECT_EQ(undo.status, kOutOfMemory);
    // c.05 was finished before the failure. b.05, where it happened, and a.05 are the two left.
    EXPECT_NE(undo.err.find("out of memory; 2 renames not put back"), std::string::npos)
        << undo.err;
    // The journal must still be usable after the failure: an undo on the ordinary file system
    // completes the rest.
    EXPECT_EQ(Undo().status, kAllPassed);
    for (const auto& file : files) {
        EXPECT_TRUE(std::filesystem::exists(file)) << file;
    }
}

#ifndef _WIN32
TEST_F(UndoReportTest, ARenameThatWouldLeaveItsFolderFailsTheUndoAndMovesNothing) {
    const auto files = ThreeWrongNames();
    ASSERT_EQ(Run(With({"--journal", Journal()}, {files[0]})).status, kSomeFailed);
    // A line added to the run that names a file of the folder truly, but
    // would put it back out of the folder.
    std::string text = test::FileContent(Journal()).value_or("");
    const auto records = DecodeJournal(text);
    // Searching from the end finds the run's latest intent. Copying it keeps the run's id and the
    // other fields as the run wrote them, so the record differs from a real one only in what is
    // set below.
    JournalRecord forged = *std::find_if(records.rbegin(), records.rend(), [](const auto& r) {
        return r.kind == JournalRecord::Kind::Intent;
    });
    // A number of its own, so that the line does not stand for the same rename as the record it
    // was copied from.
    forged.n = 99;
    const TempDir outside;  // beside the folder, so that nothing strays for long
    // Taken from the folder of the files, this goes up one level and down into the neighbouring
    // temporary folder.
    forged.oldName = "../" + outside.path().filename().string() + "/stolen";
    forged.newName = "b.05";
    // The true identity of b.05, so a check that the file is the recorded one would pass. What has
    // to stop the rename is the old name, which leads out of the folder.
    forged.identity = NativeFileSystem().IdentityAt(files[1]);
    test::WriteFile(Journal(), text + EncodeJournalRecord(forged) + "\n");

    const test::CliOutcome undo = Undo();

    EXPECT_EQ(undo.status, kSomeFailed);
    // A record with such a name is counted like a line that cannot be read: it is not carried out,
    // and the undo does not end as a success.
    EXPECT_NE(undo.err.find("1 line of the rename journal after the run's start cannot be read"),
              std::string::npos)
        << undo.err;
    EXPECT_TRUE(std::filesystem::exists(files[0]));  // the run's own rename is put back
    EXPECT_TRUE(std::filesystem::exists(files[1]));
    EXPECT_TRUE(outside.Snapshot().empty());
}

TEST_F(UndoReportTest, AJournalEveryUserMayWriteIsRefusedSayingHowToUseIt) {
    const auto files = ThreeWrongNames();
    ASSERT_EQ(Run(With({"--journal", Journal()}, {files[0]})).status, kSomeFailed);
    // Mode 0666 adds the right to write for group and others; the message below is about the
    // latter.
    ASSERT_EQ(::chmod(Journal().c_str(), 0666), 0);
    // Taken after the first run, so files[0] already has its new name here, and the refused undo
    // must leave it that way.
    const auto before = dir.Snapshot();
    // A run that would add to the journal and an undo that would act on it must both refuse, with
    // the same advice.
    for (const auto& args : {With({"--journal", Journal()}, files),
                             std::vector<std::string>{"--undo", "--journal", Journal()}}) {
        const test::CliOutcome r = Run(args);
        EXPECT_EQ(r.status, kUsageError);
        EXPECT_NE(r.err.find(": every user may write it, so anyone could have written renames "
                             "into it for an undo to make; to use it on purpose, take that right "
                             "away (chmod o-w) or copy it to a file of your own"),
                  std::string::npos)
            << r.err;
    }
    EXPECT_EQ(dir.Snapshot(), before);
}

TEST_F(UndoReportTest, AFifoIsNoJournal) {
    // Opening a FIFO to read normally waits until someone opens it to write. The kind of file has
    // to be found out without such a wait; otherwise this test would hang instead of failing.
    ASSERT_EQ(::mkfifo(Journal().c_str(), 0600), 0);
    const auto files = ThreeWrongNames();
    const auto before = dir.Snapshot();
    for (const auto& args : {With({"--journal", Journal()}, files),
                             std::vector<std::string>{"--undo", "--journal", Journal()}}) {
        const test::CliOutcome r = Run(args);
        EXPECT_EQ(r.status, kUsageError);
        EXPECT_NE(r.err.find("not a regular file but a FIFO"), std::string::npos) << r.err;
    }
    // The refusal comes before the first rename: the files with wrong names in the run's list
    // still have them.
    EXPECT_EQ(dir.Snapshot(), before);
}
#endif

}  // namespace
}  // namespace datacheck::cli
