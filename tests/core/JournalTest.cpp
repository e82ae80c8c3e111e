// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "core/journal/JournalRecord.h"
#include "core/journal/JournalWriter.h"
#include "core/journal/UndoRun.h"
#include "tests/support/FaultyFileSystem.h"

namespace datacheck {
namespace {

using test::FaultyFileSystem;

// Follows the rename journal from a single record to a finished undo. Records are encoded to lines
// and decoded again, JournalWriter turns paths into such records, FindRun picks a run from them,
// and UndoRun uses them to put names back. Lines are gathered in memory and files live in a
// FaultyFileSystem, so no test here touches the disk. The undo tests depend on identities: a
// record must carry the identity its file has in that file system, so files are added before their
// records are made.
JournalRecord Intent(std::string run, std::uint64_t n, std::string oldName, std::string newName,
                     std::optional<FileIdentity> identity) {
    JournalRecord r;
    r.time = "2026-12-15T16:05:39.123Z";
    r.run = std::move(run);
    r.n = n;
    r.folder = "/obs";
    r.oldName = std::move(oldName);
    r.newName = std::move(newName);
    r.identity = identity;
    return r;
}

JournalRecord Start(std::string run, std::string folder) {
    JournalRecord r;
    r.kind = JournalRecord::Kind::Start;
    r.time = "2026-12-15T16:05:39.100Z";
    r.run = std::move(run);
    r.folder = std::move(folder);
    return r;
}

JournalRecord Outcome(std::string run, std::uint64_t n, bool renamed) {
    JournalRecord r;
    r.kind = JournalRecord::Kind::Outcome;
    r.time = "2026-12-15T16:05:39.124Z";
    r.run = std::move(run);
    r.n = n;
    r.renamed = renamed;
    return r;
}

TEST(JournalRecord, EveryRecordComesBackByteForByte) {
    JournalRecord undo = Intent("r2", 1, "a", "b", FileIdentity{1, 2});
    undo.undoes = "r1";
    // The largest 64-bit value, 2^64 - 1. A decoder that read numbers as doubles would round it
    // and fail here.
    JournalRecord big = Intent("r", 18446744073709551615u, "x", "y",
                               FileIdentity{18446744073709551615u, 18446744073709551615u});
    // Bytes that are not UTF-8, a line break, quotes and a backslash all have to survive, since a
    // file name may hold them. This record also has no identity, which must come back as absent.
    JournalRecord bytes = Intent("r", 2, "XY~\xff\xfe.05", "line\nbreak \"quoted\" \\", {});
    bytes.folder = "/\xc3(/\xe6\x95\xb0\xe6\x8d\xae";  // invalid UTF-8, then valid Chinese
    JournalRecord windows = Intent("r", 3, "XY~234.05", "XY~0234.05WN_", FileIdentity{7, 8});
    windows.folder = "\\\\?\\C:\\obs";
    JournalRecord undoStart = Start("r3", "/home/\xff");
    undoStart.undoes = "r1";
    JournalRecord overList = Start("r4", "/home/u");
    overList.list = "5be0e2a1c3d4f607";
    overList.entries = 120000;
    // Copied from the record above, so the two differ in the shard alone.
    JournalRecord overShard = overList;
    overShard.shard = "3/10";
    JournalRecord checkpoint;
    checkpoint.kind = JournalRecord::Kind::Checkpoint;
    checkpoint.time = "2026-12-15T16:05:41.020Z";
    checkpoint.run = "r4";
    checkpoint.n = 212;
    checkpoint.judged = 4096;
    checkpoint.bytes = 190112;
    checkpoint.digest = "0c2e9f6a8d1b3457";
    JournalRecord finished = checkpoint;
    finished.finished = 1;
    finished.report = "e4c1b2a39d807f65";
    // An identity that is present but default-made, unlike the absent one in `bytes`; the two must
    // stay distinct.
    const JournalRecord records[] = {Intent("r", 1, "XY~234.05", "XY~0234.05WN_", FileIdentity{}),
                                     undo,
                                     big,
                                     bytes,
                                     windows,
                                     Outcome("r", 1, true),
                                     Outcome("r", 2, false),
                                     Start("r", "/home/u"),
                                     undoStart,
                                     overList,
                                     overShard,
                                     checkpoint,
                                     finished};
    for (const JournalRecord& record : records) {
        const std::string line = EncodeJournalRecord(record);
        SCOPED_TRACE(line);
        // The journal is split at line breaks, so a raw one inside a record would cut it in two.
        EXPECT_EQ(line.find('\n'), std::string::npos);
        EXPECT_EQ(DecodeJournalRecord(line), record);
    }
}

TEST(JournalRecord, LinesThatAreNoRecordAreSkipped) {
    const std::string first = EncodeJournalRecord(Intent("r", 1, "a", "b", FileIdentity{1, 2}));
    const std::string second = EncodeJournalRecord(Outcome("r", 1, true));
    // The rejects are an empty line, plain text, an object whose time is a number, an array, and
    // half a record with no line end. None of them may stop the records around them from being
    // read.
    const std::string text = first + "\n\nnot json\n{\"time\": 1}\n[]\n" + second + "\n" +
                             second.substr(0, second.size() / 2);  // cut off by a crash
    const auto records = DecodeJournal(text);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0], DecodeJournalRecord(first));
    EXPECT_EQ(records[1], DecodeJournalRecord(second));
}

TEST(JournalRecord, TimesAndRunIdsSortAsTheyHappen) {
    using namespace std::chrono;
    const sys_days day = year{2026} / 12 / 5;
    // Every part is padded with zeros, 7 to 07 and 12 ms to 012, so that comparing the text
    // compares the times.
    EXPECT_EQ(JournalTime(day + 7h + 5min + 9s + 12ms), "2026-12-05T07:05:09.012Z");
    const std::string id = NewRunId(day + 23h);
    // The time takes 24 characters and the dash one, which leaves 8 of the 33 for the tail. Two
    // ids made for the same instant can differ only there.
    EXPECT_EQ(id.substr(0, 25), "2026-12-05T23:00:00.000Z-");
    EXPECT_EQ(id.size(), 33u);
    EXPECT_NE(NewRunId(day), NewRunId(day));
}

class LineList final : public LineSink {
public:
    bool AppendLine(std::string_view line, Reason&) override {
        // The view is copied, as the text it points to need not outlive the call.
        lines.emplace_back(line);
        return true;
    }
    std::vector<std::string> lines;
};

TEST(JournalWriter, NamesTheFolderInFull) {
    const struct {
        std::string from, to;
        char separator;
        std::string folder, oldName, newName;
    } cases[] = {
        {"/obs/XY~234.05", "/obs/XY~0234.05WN_", '/', "/obs", "XY~234.05", "XY~0234.05WN_"},
        {"XY~234.05", "XY~0234.05WN_", '/', "/home/u", "XY~234.05", "XY~0234.05WN_"},
        {"sub/XY~234.05", "sub/XY~0234.05WN_", '/', "/home/u/sub", "XY~234.05", "XY~0234.05WN_"},
        {"C:\\obs\\a", "C:\\obs\\b", '\\', "C:\\obs", "a", "b"},
        {"obs\\a", "obs\\b", '\\', "D:\\w\\obs", "a", "b"},
        {"E:\\a", "E:\\b", '\\', "E:", "a", "b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        LineList sink;
        // The third argument is the folder that relative paths are taken from. "D:\w\" already
        // ends in a separator, which must not be doubled: obs\a gives D:\w\obs. A full path such
        // as E:\a ignores it and leaves the folder as E:, without a separator.
        JournalWriter journal(sink, "r", c.separator == '/' ? "/home/u" : "D:\\w\\", c.separator);
        Reason error;
        ASSERT_TRUE(journal.BeforeRename(c.from, c.to, FileIdentity{1, 2}, error));
        const auto record = DecodeJournalRecord(sink.lines.at(0));
        ASSERT_TRUE(record);
        EXPECT_EQ(record->folder, c.folder);
        EXPECT_EQ(record->oldName, c.oldName);
        EXPECT_EQ(record->newName, c.newName);
    }
}

TEST(FindRun, TakesTheLastRunThatMatches) {
    const std::vector<JournalRecord> records = {
        Intent("2026-12-14T10:00:00.000Z-aa", 1, "a", "b", {}),
        Intent("2026-12-15T09:00:00.000Z-bb", 1, "c", "d", {}),
        Intent("2026-12-15T11:00:00.000Z-cc", 1, "e", "f", {}),
        Outcome("2026-12-16T00:00:00.000Z-dd", 1, true),  // an outcome alone is no run
    };
    // An empty text matches every run, so the last one wins. That is cc, since dd has only an
    // outcome.
    EXPECT_EQ(FindRun(records, ""), "2026-12-15T11:00:00.000Z-cc");
    // A run that renamed nothing is the last run all the same.
    auto withEmptyRun = records;
    withEmptyRun.push_back(Start("2026-12-17T00:00:00.000Z-ee", "/"));
    EXPECT_EQ(FindRun(withEmptyRun, ""), "2026-12-17T00:00:00.000Z-ee");
    // The start of an id is enough to name a run.
    EXPECT_EQ(FindRun(records, "2026-12-15T09"), "2026-12-15T09:00:00.000Z-bb");
    EXPECT_EQ(FindRun(records, "2026-12-14"), "2026-12-14T10:00:00.000Z-aa");
    EXPECT_EQ(FindRun(records, "2026-12-15T11:00:00.000Z-cc"), "2026-12-15T11:00:00.000Z-cc");
    EXPECT_EQ(FindRun(records, "2026-12-13"), std::nullopt);
    EXPECT_EQ(FindRun({}, ""), std::nullopt);
}

// A run that renamed a to b, then c to a (the name its first rename freed).
struct UndoFixture {
    // Sets up the state after the run: b holds what was a, and a holds what was c. In `records`
    // each intent is followed by its outcome, so index 1 is the outcome of a -> b; the cases below
    // rely on that.
    UndoFixture() {
        fs.AddFile("/obs/b", "first");
        fs.AddFile("/obs/a", "second");
        records = {Intent("r", 1, "a", "b", fs.IdentityAt("/obs/b")), Outcome("r", 1, true),
                   Intent("r", 2, "c", "a", fs.IdentityAt("/obs/a")), Outcome("r", 2, true)};
    }
    FaultyFileSystem fs;
    std::vector<JournalRecord> records;
};

TEST(UndoRun, PutsNamesBackLastFirst) {
    UndoFixture f;
    LineList sink;
    JournalWriter journal(sink, "undo", "/", '/');
    const auto steps = UndoRun(f.fs, f.records, "r", &journal);
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].kind, UndoStep::Kind::Restored);
    EXPECT_EQ(steps[1].kind, UndoStep::Kind::Restored);
    // The order matters: a -> c must go first to free the name a for b -> a. Taken first to last,
    // b would find a still in use.
    EXPECT_EQ(f.fs.Files(),
              (std::map<std::string, std::string>{{"/obs/a", "first"}, {"/obs/c", "second"}}));
    EXPECT_EQ(sink.lines.size(), 2u);  // the undo's own renames, so it can be undone
}

TEST(UndoRun, LeavesEveryFileThatIsNoLongerTheOneRenamed) {
    const struct {
        const char* name;
        std::function<void(UndoFixture&)> change;
        UndoStep::Kind second;  // what becomes of a -> b once c -> a is put back
        std::map<std::string, std::string> files;
    } cases[] = {
        {"NewNameReplaced",
         [](UndoFixture& f) { f.fs.ReplaceFile("/obs/b", "another"); },
         UndoStep::Kind::Changed,
         {{"/obs/b", "another"}, {"/obs/c", "second"}}},
        {"OldNameTakenMeanwhile",
         [](UndoFixture& f) {
             // c -> a is put back first, so a is free again only if nothing
             // took c; here something did.
             f.fs.AddFile("/obs/c", "newcomer");
         },
         UndoStep::Kind::TargetExists,
         {{"/obs/a", "second"}, {"/obs/b", "first"}, {"/obs/c", "newcomer"}}},
        {"RenameRefusedAtTheTime",
         [](UndoFixture& f) {
             // The refused rename gets no step, so the last step is c being put back, hence
             // Restored. The file now at b is left alone.
             f.records[1].renamed = false;
             f.fs.ReplaceFile("/obs/b", "someone else's");
         },
         UndoStep::Kind::Restored,
         {{"/obs/b", "someone else's"}, {"/obs/c", "second"}}},
        {"RenamedThenRemovedByTheUser",
         [](UndoFixture& f) {
             // Without an outcome the files themselves decide. The recorded file is at neither b
             // nor a, so the step is Changed.
             f.records.erase(f.records.begin() + 1);  // a rename made: no second line
             f.fs.RemoveFile("/obs/b");
         },
         UndoStep::Kind::Changed,
         {{"/obs/c", "second"}}},
        {"StoppedBeforeTheRename",
         [](UndoFixture& f) {
             // The file at b still has the recorded identity, so the rename counts as made and is
             // undone. The file a-kept is not in the way, as only the exact name a matters.
             f.records.erase(f.records.begin() + 1);  // intent only
             f.fs.AddFile("/obs/a-kept", "x");
         },
         UndoStep::Kind::Restored,
         {{"/obs/a", "first"}, {"/obs/a-kept", "x"}, {"/obs/c", "second"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UndoFixture f;
        c.change(f);
        // With a null journal the undo runs without being written down.
        const auto steps = UndoRun(f.fs, f.records, "r", nullptr);
        EXPECT_EQ(f.fs.Files(), c.files);
        // Calling back() on an empty list is undefined, so the test must stop here if there are no
        // steps.
        ASSERT_FALSE(steps.empty());
        EXPECT_EQ(steps.back().kind, c.second);
    }
}

TEST(UndoRun, AnIntentWithoutOutcomeWhoseFileNeverMovedIsReportedAsNotRenamed) {
    FaultyFileSystem fs;
    fs.AddFile("/obs/a", "content");
    // The identity is read at the old name a, as if the run had stopped after writing the intent
    // and before renaming.
    const std::vector<JournalRecord> records = {Intent("r", 1, "a", "b", fs.IdentityAt("/obs/a"))};
    const auto steps = UndoRun(fs, records, "r", nullptr);
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].kind, UndoStep::Kind::NotRenamed);
    // Finding the file still under its old name must settle the matter without a rename being
    // tried.
    EXPECT_TRUE(fs.RenameCalls().empty());
}

}  // namespace
}  // namespace datacheck
