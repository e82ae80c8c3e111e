// SPDX-License-Identifier: GPL-3.0-or-later
// The rename journal under faults: lines cut short by a full disk, runs that
// renamed nothing or were undos themselves, memory that runs out during an
// undo, a journal that grows past its bounds, and an undo that must read only
// the end of a long journal.

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <new>

#include "core/journal/JournalBounds.h"
#include "core/journal/JournalFile.h"
#include "core/journal/JournalRecord.h"
#include "core/journal/JournalTail.h"
#include "core/journal/JournalWriter.h"
#include "core/journal/ResumableRun.h"
#include "core/journal/UndoFromJournal.h"
#include "core/journal/UndoRun.h"
#include "tests/support/FaultyFileSystem.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ForwardingFileSystem.h"
#include "tests/support/PrintReason.h"
#include "tests/support/ReadOnlyMount.h"
#include "tests/support/TempDir.h"

namespace datacheck {
namespace {

using test::FaultyFileSystem;
using test::TempDir;

// Builds the first line of a run. A non-empty undoes names the run that this one takes back, which
// makes it an undo.
JournalRecord Start(std::string run, std::string undoes = {}) {
    JournalRecord r;
    r.kind = JournalRecord::Kind::Start;
    // Run names begin with a timestamp of 24 characters, such as 2026-12-15T09:00:00.000Z. It must
    // be copied before run is moved from on the next line.
    r.time = run.substr(0, 24);
    r.run = std::move(run);
    r.folder = "/obs";
    r.undoes = std::move(undoes);
    return r;
}

// Builds the line written before a rename. The kind is left at its default, and n is the rename's
// number within its run, by which a later outcome refers to it. For a rename made by an undo, the
// old and new names are swapped and undoes names the run taken back.
JournalRecord Intent(std::string run, std::uint64_t n, std::string oldName, std::string newName,
                     std::optional<FileIdentity> identity = FileIdentity{1, 1},
                     std::string undoes = {}) {
    JournalRecord r;
    r.time = run.substr(0, 24);
    r.run = std::move(run);
    r.n = n;
    r.folder = "/obs";
    r.oldName = std::move(oldName);
    r.newName = std::move(newName);
    r.identity = identity;
    r.undoes = std::move(undoes);
    return r;
}

// Builds the outcome that cancels an intent: the same run and number, with renamed false. An
// intent without such a line counts as a rename that was made.
JournalRecord Refused(std::string run, std::uint64_t n) {
    JournalRecord r;
    r.kind = JournalRecord::Kind::Outcome;
    r.time = run.substr(0, 24);
    r.run = std::move(run);
    r.n = n;
    r.renamed = false;
    return r;
}

// Builds a mark of progress. Here n is the number of the last rename before it, while judged
// counts entries of the list, so the two need not agree.
JournalRecord Checkpoint(std::string run, std::uint64_t n) {
    JournalRecord r;
    r.kind = JournalRecord::Kind::Checkpoint;
    r.time = "2026-12-15T16:05:40.000Z";
    r.run = std::move(run);
    r.n = n;
    r.judged = 16;
    r.bytes = 480;
    r.digest = "0123456789abcdef";
    return r;
}

// Puts a line feed after the last record too, so that text appended by a test starts on a new
// line.
std::string Lines(const std::vector<JournalRecord>& records) {
    std::string text;
    for (const auto& record : records) {
        text += EncodeJournalRecord(record) + "\n";
    }
    return text;
}

// A journal held in memory that counts the bytes read from it.
class TextSource final : public JournalSource {
public:
    explicit TextSource(std::string text) : text_(std::move(text)) {}
    std::uint64_t Size() const override { return text_.size(); }
    // The caller has to stay within Size(): an offset past the end makes copy() throw. The count
    // adds the bytes asked for.
    bool ReadAt(std::uint64_t offset, char* data, std::size_t count, Reason&) override {
        text_.copy(data, count, static_cast<std::size_t>(offset));
        bytesRead += count;
        return true;
    }
    // Adds up over all reads of this source, so a test that measures one lookup needs a fresh
    // source.
    std::uint64_t bytesRead = 0;

private:
    std::string text_;
};

// Run names in order of time. The first 24 characters have to be a timestamp, because the record
// builders above cut it from there.
const std::string kA = "2026-12-15T09:00:00.000Z-aa";
const std::string kB = "2026-12-15T10:00:00.000Z-bb";
const std::string kC = "2026-12-15T11:00:00.000Z-cc";

// A write cut short leaves the start of a record without its line feed; the
// next record is then glued to it, or starts on a line of its own.
// The journal's folders cannot be made on a read-only disk: the reason is
// that, not that the journal's folder is missing when the file is opened.
TEST(JournalFolder, OnAReadOnlyDiskTheReasonIsTheDisks) {
    TempDir dir;
    // Declared after the folder, so it is destroyed first, while the folder still exists.
    const test::ReadOnlyMount readOnly(dir.path().string());
    if (!readOnly.Why().empty()) {
        GTEST_SKIP() << "no read-only mount: " << readOnly.Why();
    }
    // The first journal sits directly in the read-only folder; the second needs two folders made
    // before it can be opened. Both must give the same reason.
    for (const char* tail : {"journal.jsonl", "state/datacheck/journal.jsonl"}) {
        Reason error;
        const auto sink = OpenJournalFile((dir.path() / tail).string(), error);
        EXPECT_FALSE(sink) << tail;
        EXPECT_EQ(error, Reason::Posix(EROFS)) << tail;
    }
}

// Cuts a first record at various lengths and checks that the complete record behind it survives.
TEST(TornJournalLine, TheRecordAfterATornLineIsRead) {
    const std::string whole = EncodeJournalRecord(Intent(kA, 1, "a", "b"));
    const std::string next = EncodeJournalRecord(Intent(kA, 2, "c", "d"));
    // A torn piece is counted as unreadable only when it has a line to itself. If a whole record
    // is found further along the same line, that line counts as read, hence 0 for the glued cases.
    // An empty line is neither a record nor an error.
    const struct {
        const char* name;
        std::string text;
        std::size_t records;
        std::size_t unreadable;
        std::uint64_t lastRead;  // the number of the last record read
    } cases[] = {
        {"GluedToTheTornLine", whole.substr(0, 40) + next + "\n", 1, 0, 2},
        {"GluedAfterATornTime", whole.substr(0, 5) + next + "\n", 1, 0, 2},
        {"TornTwiceThenGlued", whole.substr(0, 30) + whole.substr(0, 60) + next + "\n", 1, 0, 2},
        {"OnALineOfItsOwn", whole.substr(0, 40) + "\n" + next + "\n", 1, 1, 2},
        {"AfterAnEmptyLine", whole + "\n\n" + next + "\n", 2, 0, 2},
        {"TornAtTheEnd", whole + "\n" + next.substr(0, 20), 1, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t unreadable = 0;
        const auto records = DecodeJournal(c.text, &unreadable);
        EXPECT_EQ(records.size(), c.records);
        EXPECT_EQ(unreadable, c.unreadable);
        // Fatal, because back() must not be called on an empty list.
        ASSERT_FALSE(records.empty());
        EXPECT_EQ(records.back().n, c.lastRead);
    }
}

// Which run an undo takes: the journal's records, newest last.
struct ChoiceCase {
    const char* name;
    std::vector<JournalRecord> records;
    // Empty asks for the newest run that qualifies; otherwise it is the beginning of a run's name,
    // as in kB.substr(0, 16).
    std::string selector;
    // No value when no run fits.
    std::optional<std::string> chosen;
};

std::ostream& operator<<(std::ostream& out, const ChoiceCase& c) {
    return out << c.name;
}

// Without a selector, a run qualifies if it has at least one rename that was not refused and is
// not itself an undo. In the refused case, run B's only intent is cancelled by Refused(kB, 1), so
// the choice falls back to A. A selector lifts both conditions, so an undo or a run without
// renames can be taken by name. A missing start line does not hide a run, since its renames carry
// its name.
const ChoiceCase kChoiceCases[] = {
    {"TheLastRunThatRenamed",
     {Start(kA), Intent(kA, 1, "a", "b"), Start(kB), Intent(kB, 1, "c", "d")},
     "",
     kB},
    {"NotALaterRunThatRenamedNothing", {Start(kA), Intent(kA, 1, "a", "b"), Start(kB)}, "", kA},
    {"NotALaterRunWhoseRenamesWereAllRefused",
     {Start(kA), Intent(kA, 1, "a", "b"), Start(kB), Intent(kB, 1, "c", "d"), Refused(kB, 1)},
     "",
     kA},
    {"NotAnUndoThatWasStoppedHalfWay",
     {Start(kA), Intent(kA, 1, "a", "b"), Intent(kA, 2, "c", "d"), Start(kB, kA),
      Intent(kB, 1, "d", "c", FileIdentity{1, 1}, kA)},
     "",
     kA},
    {"RunsInterleaved",
     {Start(kA), Start(kB), Intent(kA, 1, "a", "b"), Intent(kB, 1, "c", "d")},
     "",
     kB},
    {"AnUndoWhenNamed",
     {Start(kA), Intent(kA, 1, "a", "b"), Start(kB, kA),
      Intent(kB, 1, "b", "a", FileIdentity{1, 1}, kA)},
     kB.substr(0, 16),
     kB},
    {"ARunThatRenamedNothingWhenNamed", {Start(kA), Intent(kA, 1, "a", "b"), Start(kB)}, kB, kB},
    {"ACheckpointIsNeitherARenameNorARefusal",
     {Start(kA), Intent(kA, 1, "a", "b"), Checkpoint(kA, 1), Start(kB), Checkpoint(kB, 0)},
     "",
     kA},
    {"NoRunMatches", {Start(kA), Intent(kA, 1, "a", "b")}, "1999", std::nullopt},
    {"NoRunRenamed", {Start(kA), Start(kB)}, "", std::nullopt},
    {"RunsWithoutAFirstLine", {Intent(kA, 1, "a", "b"), Intent(kB, 1, "c", "d")}, "", kB},
};

class UndoChoice : public ::testing::TestWithParam<ChoiceCase> {};

// Finding no run is not an error: ReadJournalTail still returns true, and the empty tail.run gives
// the answer.
TEST_P(UndoChoice, TakesTheRunMeant) {
    const ChoiceCase& c = GetParam();
    TextSource source(Lines(c.records));
    JournalTail tail;
    Reason error;
    ASSERT_TRUE(ReadJournalTail({&source}, c.selector, tail, error)) << error;
    EXPECT_EQ(tail.run, c.chosen);
}

INSTANTIATE_TEST_SUITE_P(Journals, UndoChoice, ::testing::ValuesIn(kChoiceCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Which run an undo that passes over runs already undone takes.
const ChoiceCase kNotUndoneChoiceCases[] = {
    {"TheOlderRunWhenTheLastWasUndone",
     {Start(kA), Intent(kA, 1, "a", "b"), Start(kB), Intent(kB, 1, "c", "d"), Start(kC, kB),
      Intent(kC, 1, "d", "c", FileIdentity{1, 1}, kB)},
     "",
     kA},
    {"NoneWhenEveryRunWasUndone",
     {Start(kA), Intent(kA, 1, "a", "b"), Start(kC, kA),
      Intent(kC, 1, "b", "a", FileIdentity{1, 1}, kA)},
     "",
     std::nullopt},
    {"ARunWhoseUndoWasUndone",
     {Start(kA), Intent(kA, 1, "a", "b"), Start(kB, kA),
      Intent(kB, 1, "b", "a", FileIdentity{1, 1}, kA), Start(kC, kB),
      Intent(kC, 1, "a", "b", FileIdentity{1, 1}, kB)},
     "",
     kA},
    {"RunsWithoutAFirstLine",
     {Intent(kA, 1, "a", "b"), Intent(kB, 1, "c", "d"),
      Intent(kC, 1, "d", "c", FileIdentity{1, 1}, kB)},
     "",
     kA},
    {"ARunWhoseUndoStoppedHalfWay",
     {Start(kA), Intent(kA, 1, "a", "b"), Intent(kA, 2, "c", "d"), Start(kB, kA),
      Intent(kB, 1, "b", "a", FileIdentity{1, 1}, kA)},
     "",
     kA},
    {"NoneWhenTwoStoppedUndosPutEveryRenameBack",
     {Start(kA), Intent(kA, 1, "a", "b"), Intent(kA, 2, "c", "d"), Start(kB, kA),
      Intent(kB, 1, "b", "a", FileIdentity{1, 1}, kA), Start(kC, kA),
      Intent(kC, 1, "d", "c", FileIdentity{1, 2}, kA)},
     "",
     std::nullopt},
    {"AnUndoneRunWhenNamed",
     {Start(kA), Intent(kA, 1, "a", "b"), Start(kC, kA),
      Intent(kC, 1, "b", "a", FileIdentity{1, 1}, kA)},
     kA,
     kA},
};

// A suite of its own, because these cases need the flag that passes over runs already undone; the
// same journals can give another answer without it.
class NotUndoneChoice : public ::testing::TestWithParam<ChoiceCase> {};

// What counts is whether all of a run's renames were put back, not whether an undo was started. An
// undo that put back one of two leaves the run open, and two partial undos can close it together.
// Undoing an undo opens the first run again: C takes back B, so A can be chosen once more. A run
// that is named is taken even if it was undone.
TEST_P(NotUndoneChoice, TakesTheRunMeant) {
    const ChoiceCase& c = GetParam();
    TextSource source(Lines(c.records));
    JournalTail tail;
    Reason error;
    ASSERT_TRUE(ReadJournalTail({&source}, c.selector, tail, error, true)) << error;
    EXPECT_EQ(tail.run, c.chosen);
}

INSTANTIATE_TEST_SUITE_P(Journals, NotUndoneChoice, ::testing::ValuesIn(kNotUndoneChoiceCases),
                         [](const auto& info) { return std::string(info.param.name); });

// What --resume takes from a journal: the last run over the list, its last
// checkpoint, and the renames after it that were not refused, past torn
// lines and the lines of other runs.
TEST(ResumableRun, TheLastRunOverTheListAndTheRenamesAfterItsCheckpoint) {
    // A run belongs to this list only if fingerprint, shard and folder agree; the last part of the
    // test changes them one at a time.
    const ListOfRun list{"5be0e2a1c3d4f607", 3, "", "/obs"};
    JournalRecord overList = Start(kA);
    overList.list = list.fingerprint;
    overList.entries = list.entries;
    overList.folder = list.folder;
    // A later run over a different list. It must not be chosen although its start is the newest,
    // and its rename of "e" must not turn up among run A's.
    JournalRecord otherList = Start(kB);
    otherList.list = "0000000000000000";
    otherList.entries = list.entries;
    // Half of rename 5, as a write that was interrupted would leave it.
    const std::string torn = EncodeJournalRecord(Intent(kA, 5, "i", "j"));
    const std::string text =
        Lines({overList, Intent(kA, 1, "a", "b"), Intent(kA, 2, "c", "d"), Checkpoint(kA, 2),
               otherList, Intent(kB, 1, "e", "f"), Intent(kA, 3, "g", "h"), Refused(kA, 3),
               Intent(kA, 4, "k", "l")}) +
        torn.substr(0, torn.size() / 2) + "\n";

    const auto run = LastRunOverList(std::make_shared<const std::string>(text), list);

    ASSERT_TRUE(run);
    EXPECT_EQ(run->run, kA);
    EXPECT_EQ(run->judged, 16u);
    // Taken from the checkpoint's n, the renames already made when it was written.
    EXPECT_EQ(run->renamesThen, 2u);
    // Rename 4 is the last that can be read; the torn line for 5 does not count.
    EXPECT_EQ(run->lastRename, 4u);
    EXPECT_FALSE(run->finished);
    // Joins the old names, so that both the choice of renames and their order show in one string.
    const auto names = [](const std::vector<JournalRecord>& renames) {
        std::string all;
        for (const auto& r : renames) {
            all += r.oldName;
        }
        return all;
    };
    // After rename 2 come 3, which was refused, and 4, which moved "k".
    EXPECT_EQ(names(run->RenamesAfter(run->renamesThen)), "k");
    // From the beginning it is 1, 2 and 4, again without the refused 3.
    EXPECT_EQ(names(run->RenamesAfter(0)), "ack");
    // Another list, shard or working folder is another run's.
    ListOfRun other = list;
    other.fingerprint = "1111111111111111";
    EXPECT_FALSE(LastRunOverList(std::make_shared<const std::string>(text), other));
    ListOfRun shard = list;
    shard.shard = "0/2";
    EXPECT_FALSE(LastRunOverList(std::make_shared<const std::string>(text), shard));
    ListOfRun folder = list;
    folder.folder = "/elsewhere";
    EXPECT_FALSE(LastRunOverList(std::make_shared<const std::string>(text), folder));
}

TEST(JournalTail, AnUndoOfTheLastRunReadsOnlyTheEndOfALongJournal) {
    // 20,000 renames of an older run: the same line will do.
    const std::string line =
        EncodeJournalRecord(Intent("2026-01-01T00:00:00.000Z-old", 1, "a", "b")) + "\n";
    std::string text;
    for (int i = 0; i < 20000; ++i) {
        text += line;
    }
    // Kept for its length, before the newest run is added.
    const std::string older = text;
    text += Lines({Start(kC), Intent(kC, 1, "x", "y")});
    TextSource source(text);
    JournalTail tail;
    Reason error;
    ASSERT_TRUE(ReadJournalTail({&source}, "", tail, error)) << error;
    EXPECT_EQ(tail.run, kC);
    // The start and the one rename of run C, with nothing of the older run.
    EXPECT_EQ(tail.records.size(), 2u);
    // Half is a loose bound: it leaves room for reading in large blocks but fails if the journal
    // is read from its beginning.
    EXPECT_LT(source.bytesRead, older.size() / 2);
}

TEST(JournalTail, LinesThatCannotBeReadAfterTheRunsStartAreCounted) {
    // One bad line falls between the two runs and one inside run B. Counting starts at the chosen
    // run's first line and goes on to the end of the journal, so run A sees both and run B only
    // the second.
    const std::string text = Lines({Start(kA), Intent(kA, 1, "a", "b")}) + "{\"time\": garbage\n" +
                             Lines({Start(kB), Intent(kB, 1, "c", "d")}) + "not json\n" +
                             Lines({Intent(kB, 2, "e", "f")});
    TextSource source(text);
    JournalTail tail;
    Reason error;
    ASSERT_TRUE(ReadJournalTail({&source}, kA, tail, error));
    EXPECT_EQ(tail.unreadable, 2u);
    // A fresh tail, so that nothing from the first lookup can add to the second count. The source
    // can be used again because reads name their offset.
    JournalTail last;
    ASSERT_TRUE(ReadJournalTail({&source}, kB, last, error));
    EXPECT_EQ(last.unreadable, 1u);
}

TEST(UndoRun, AFilePutBackByAnEarlierUndoIsReportedAsUndoneByIt) {
    FaultyFileSystem fs;
    fs.AddFile("/obs/a", "content");  // back at its old name
    // The same identity goes into the rename and its undo, which shows that the file now at "a" is
    // the one that was moved.
    const auto identity = fs.IdentityAt("/obs/a");
    const std::vector<JournalRecord> undone = {Start(kA), Intent(kA, 1, "a", "b", identity),
                                               Start(kB, kA),
                                               Intent(kB, 1, "b", "a", identity, kA)};
    const auto steps = UndoRun(fs, undone, kA, nullptr);
    // One step for the one rename of run A; the undo's own rename is evidence and not a step.
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].kind, UndoStep::Kind::AlreadyUndone);
    EXPECT_EQ(steps[0].undoneBy, kB);
    // A file restored by an earlier undo counts as put back, just like one restored now.
    EXPECT_TRUE(PutBack(steps[0]));

    // Without an undo in the journal the file never moved.
    const auto stopped = UndoRun(fs, {Start(kA), Intent(kA, 1, "a", "b", identity)}, kA, nullptr);
    ASSERT_EQ(stopped.size(), 1u);
    EXPECT_EQ(stopped[0].kind, UndoStep::Kind::NotRenamed);
}

// Memory that runs out on the n-th look at a file.
class ExhaustedFileSystem final : public test::ForwardingFileSystem {
public:
    // Calls are numbered from 1, over both kinds of lookup together.
    ExhaustedFileSystem(FileSystem& inner, int failingCall)
        : ForwardingFileSystem(inner), failingCall_(failingCall) {}
    // Counted before the call is passed on, so the failing look never reaches the inner file
    // system.
    std::optional<FileIdentity> IdentityAt(const std::string& path) override {
        Count();
        return ForwardingFileSystem::IdentityAt(path);
    }
    IdentityLookup LookUpIdentity(const std::string& path) override {
        Count();
        return ForwardingFileSystem::LookUpIdentity(path);
    }

private:
    void Count() {
        // Equality, not "at least": a single call throws, and later ones work again.
        if (++calls_ == failingCall_) {
            throw std::bad_alloc();
        }
    }
    int failingCall_;
    int calls_ = 0;
};

// Interrupts an undo between its two renames, then checks the result, the files, the journal and
// that a second undo can finish the work.
TEST(UndoFromJournal, MemoryRunningOutEndsTheUndoWithWhatWasDoneAndASoundJournal) {
    TempDir state;
    const std::string journal = state.Str("journal.jsonl");
    // Both files are at their new names, as run A left them. The journal below takes its
    // identities from here, since the undo compares them.
    FaultyFileSystem files;
    files.AddFile("/obs/b", "first");
    files.AddFile("/obs/d", "second");
    test::WriteFile(journal, Lines({Start(kA), Intent(kA, 1, "a", "b", files.IdentityAt("/obs/b")),
                                    Intent(kA, 2, "c", "d", files.IdentityAt("/obs/d"))}));
    // Putting d back to c looks at d, c, d and c; the next look fails.
    ExhaustedFileSystem fs(files, 5);

    const UndoResult result = UndoFromJournal(fs, journal, "");

    // The exception does not leave UndoFromJournal; it becomes this flag, and the steps finished
    // before it are kept.
    EXPECT_TRUE(result.outOfMemory);
    // Renames are taken back newest first, so the finished step is the one from d to c.
    ASSERT_EQ(result.steps.size(), 1u);
    EXPECT_EQ(result.steps[0].kind, UndoStep::Kind::Restored);
    // The first rename was not reached, so b is still at its new name.
    EXPECT_EQ(files.Files(),
              (std::map<std::string, std::string>{{"/obs/b", "first"}, {"/obs/c", "second"}}));
    std::size_t unreadable = 0;
    const auto records = DecodeJournal(test::FileContent(journal).value_or(""), &unreadable);
    EXPECT_EQ(unreadable, 0u);
    // Three lines were there before: the start of run A and its two renames. The undo adds two.
    EXPECT_EQ(records.size(), 5u);  // the undo's start and its one rename back

    // Another undo finishes: the first rename is put back too.
    const UndoResult again = UndoFromJournal(files, journal, "");
    // Run A's two renames, newest first: c was restored by the stopped undo, and only a is left to
    // put back now.
    ASSERT_EQ(again.steps.size(), 2u);
    EXPECT_EQ(again.steps[0].kind, UndoStep::Kind::AlreadyUndone);
    EXPECT_EQ(again.steps[1].kind, UndoStep::Kind::Restored);
}

TEST(JournalBounds, AJournalTooLargeOrTooOldIsDue) {
    const auto now =
        std::chrono::sys_days(std::chrono::year(2026) / 12 / 15) + std::chrono::hours(16);
    // 1000 bytes or 90 days, whichever is passed first. From 15 December the age limit reaches
    // back to 16 September.
    const JournalBounds bounds{1000, std::chrono::days(90)};
    // 14 days old and so within the limit; the other record, from 1 September, is 105 days old.
    const std::string recent = EncodeJournalRecord(Start("2026-12-01T00:00:00.000Z-aa"));
    const std::string old = EncodeJournalRecord(Start("2026-09-01T00:00:00.000Z-aa"));
    EXPECT_FALSE(JournalRotationDue(0, "", now, bounds));
    // Exactly at the size limit is still allowed; one byte more is not.
    EXPECT_FALSE(JournalRotationDue(1000, recent, now, bounds));
    EXPECT_TRUE(JournalRotationDue(1001, recent, now, bounds));
    EXPECT_TRUE(JournalRotationDue(300, old, now, bounds));
    // A first line that cannot be read gives no age, so only the size decides, and 300 bytes is
    // within it.
    EXPECT_FALSE(JournalRotationDue(300, "garbage", now, bounds));
}

TEST(JournalBounds, ARotatedJournalIsDroppedAtTheNextRotationAndItsLastRunStaysUndoable) {
    TempDir state;
    const std::string journal = state.Str("journal.jsonl");
    // The limit lies between one run's two lines and the four lines of two runs, so a rotation
    // comes due once two runs are in the file.
    const JournalBounds small{300, std::chrono::days(90)};
    // Writes one run of two records, its start and one intent. The bounds are applied while the
    // journal is opened, before the new run writes, so a run is never split between two files. The
    // sink closes at the end of the call, and the next call finds the finished file.
    const auto write = [&](const std::string& run) {
        Reason error;
        const auto sink = OpenJournalFile(journal, error, small);
        ASSERT_TRUE(sink) << error;
        JournalWriter writer(*sink, run, "/obs", '/');
        ASSERT_TRUE(writer.Begin(error));
        ASSERT_TRUE(writer.BeforeRename("/obs/a", "/obs/b", FileIdentity{1, 1}, error));
    };
    write(kA);
    write(kA + "2");  // the journal is small yet: both runs in it
    write(kB);        // past 300 bytes: moved aside first
    // Run B alone, as its start and its rename.
    EXPECT_EQ(DecodeJournal(test::FileContent(journal).value_or("")).size(), 2u);
    // The two A runs, moved aside together.
    EXPECT_EQ(DecodeJournal(test::FileContent(RotatedJournalPath(journal)).value_or("")).size(),
              4u);

    Reason error;
    // The selector is the beginning of both A names, and the newer of the two wins. They are only
    // in the rotated file by now, so the search has to look there as well.
    const auto candidate = FindUndoCandidate(journal, kA, error);
    ASSERT_TRUE(candidate) << error;
    EXPECT_EQ(candidate->run, kA + "2");
    // Counts the renames of the chosen run alone, not those of the other run that matches.
    EXPECT_EQ(candidate->renames, 1u);

    write(kC);        // small again: no rotation
    write(kC + "2");  // now the rotated file with run A is dropped
    // The files now hold B and C in the rotated journal and the last run in the current one. Only
    // one rotated file is kept, so both A runs are gone.
    EXPECT_FALSE(FindUndoCandidate(journal, kA, error));
    EXPECT_EQ(FindUndoCandidate(journal, "", error)->run, kC + "2");
}

}  // namespace
}  // namespace datacheck
