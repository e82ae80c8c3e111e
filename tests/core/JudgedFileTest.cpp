// SPDX-License-Identifier: GPL-3.0-or-later
// Another program replaces a file between its reading and its rename: the
// rename acts only on the file that was judged, a newcomer is judged by its
// own header, and the journal hears of every rename before it is made.

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "core/journal/JournalRecord.h"
#include "core/journal/JournalWriter.h"
#include "core/rule/VerifyDataFile.h"
#include "report/ReasonText.h"
#include "tests/support/FaultyFileSystem.h"
#include "tests/support/FileBytes.h"
#include "tools/datafile/DataHeader.h"

namespace datacheck {
namespace {

using dataheader::HeaderBytes;
using test::DataFileBytes;
using test::FaultyFileSystem;

const std::string kPath = "/obs/XY~234.05";
// Format 9, no records: 3900 bytes. The number in the header names the file.
std::string Content(const char* number) {
    return DataFileBytes(HeaderBytes({"XY", number, "0", "0", "9"}), 3900);
}

struct ReplacementCase {
    const char* name;
    // Another program, acting after the file was read; `from` is the file a
    // rename is about to move (empty: acting before the rename is asked for).
    std::function<void(FaultyFileSystem&, int& acts, const std::string& from)> other;
    bool beforeRename;  // acts inside the rename rather than before it
    RenameOutcome outcome;
    std::map<std::string, std::string> files;  // afterwards
};

std::ostream& operator<<(std::ostream& out, const ReplacementCase& c) {
    return out << c.name;
}

const ReplacementCase kReplacementCases[] = {
    {"NobodyActs",
     [](FaultyFileSystem&, int&, const std::string&) {},
     false,
     RenameOutcome::Renamed,
     {{"/obs/XY~0234.05WN_", Content("234")}}},
    {"ReplacedAfterReading",
     [](FaultyFileSystem& fs, int&, const std::string&) { fs.ReplaceFile(kPath, Content("235")); },
     false,
     RenameOutcome::Renamed,
     {{"/obs/XY~0235.05WN_", Content("235")}}},
    {"ReplacedByAFileOfUnknownFormat",
     [](FaultyFileSystem& fs, int&, const std::string&) {
         fs.ReplaceFile(kPath, DataFileBytes(HeaderBytes({"XY", "234", "0", "0", "10"}), 10));
     },
     false,
     RenameOutcome::NotNeeded,
     {{kPath, DataFileBytes(HeaderBytes({"XY", "234", "0", "0", "10"}), 10)}}},
    {"ReplacedBetweenTheTestAndTheRename",
     [](FaultyFileSystem& fs, int& acts, const std::string& from) {
         if (from == kPath && acts++ == 0) {
             fs.ReplaceFile(kPath, Content("236"));
         }
     },
     true,
     RenameOutcome::Renamed,
     {{"/obs/XY~0236.05WN_", Content("236")}}},
    {"ReplacedAgainAndAgain",
     [](FaultyFileSystem& fs, int& acts, const std::string& from) {
         if (from == kPath) {
             fs.ReplaceFile(kPath, Content(std::to_string(300 + acts++).c_str()));
         }
     },
     true,
     RenameOutcome::Failed,
     {{kPath, Content("302")}}},
};

class Replacement : public ::testing::TestWithParam<ReplacementCase> {};

TEST_P(Replacement, OnlyTheFileJudgedIsRenamed) {
    const ReplacementCase& c = GetParam();
    FaultyFileSystem fs;
    fs.AddFile(kPath, Content("234"));
    int acts = 0;
    const DataFileRead read = ReadDataFile(fs, kPath);
    if (c.beforeRename) {
        fs.beforeRename = [&](const std::string& from) { c.other(fs, acts, from); };
    } else {
        c.other(fs, acts, {});
    }

    const FileReport report = FinishVerification(fs, kPath, read);

    EXPECT_EQ(report.rename, c.outcome);
    EXPECT_EQ(fs.Files(), c.files);
    if (c.outcome == RenameOutcome::Failed) {
        EXPECT_EQ(ReasonText(report.renameError),
                  "the file was replaced while it was being renamed");
    }
    // The report describes the file that now bears the result.
    if (c.outcome == RenameOutcome::Renamed) {
        EXPECT_EQ(fs.Files().count(report.judgement.newName), 1u);
        EXPECT_EQ(report.identity, fs.IdentityAt(report.judgement.newName));
    }
}

INSTANTIATE_TEST_SUITE_P(Files, Replacement, ::testing::ValuesIn(kReplacementCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Keeps every line and can be told to refuse.
class MemorySink final : public LineSink {
public:
    bool AppendLine(std::string_view line, Reason& error) override {
        if (refuse) {
            error = Reason::Posix(ENOSPC);
            return false;
        }
        lines.emplace_back(line);
        return true;
    }
    std::vector<std::string> lines;
    bool refuse = false;
};

TEST(RenameJournal, EveryRenameIsWrittenDownBeforeItIsMade) {
    FaultyFileSystem fs;
    fs.AddFile(kPath, Content("234"));
    MemorySink sink;
    JournalWriter journal(sink, "run-1", "/home", '/');
    std::size_t linesAtRename = 0;
    fs.beforeRename = [&](const std::string&) { linesAtRename = sink.lines.size(); };

    const FileReport report = VerifyDataFile(fs, kPath, {.journal = &journal});

    ASSERT_EQ(report.rename, RenameOutcome::Renamed);
    EXPECT_EQ(linesAtRename, 1u);
    ASSERT_EQ(sink.lines.size(), 1u);  // a rename that was made needs no second line
    const auto intent = DecodeJournalRecord(sink.lines[0]);
    ASSERT_TRUE(intent);
    EXPECT_EQ(intent->kind, JournalRecord::Kind::Intent);
    EXPECT_EQ(intent->folder, "/obs");
    EXPECT_EQ(intent->oldName, "XY~234.05");
    EXPECT_EQ(intent->newName, "XY~0234.05WN_");
    EXPECT_EQ(intent->identity, report.identity);
}

TEST(RenameJournal, ARenameNotMadeGetsASecondLine) {
    FaultyFileSystem fs;
    fs.AddFile(kPath, Content("234"));
    fs.AddFile("/obs/XY~0234.05WN_", "taken");
    MemorySink sink;
    JournalWriter journal(sink, "run-1", "/home", '/');

    const FileReport report = VerifyDataFile(fs, kPath, {.journal = &journal});

    ASSERT_EQ(report.rename, RenameOutcome::TargetExists);
    ASSERT_EQ(sink.lines.size(), 2u);
    const auto intent = DecodeJournalRecord(sink.lines[0]);
    const auto outcome = DecodeJournalRecord(sink.lines[1]);
    ASSERT_TRUE(intent && outcome);
    EXPECT_EQ(outcome->kind, JournalRecord::Kind::Outcome);
    EXPECT_EQ(outcome->n, intent->n);
    EXPECT_FALSE(outcome->renamed);
}

TEST(RenameJournal, NoRenameWithoutItsLine) {
    FaultyFileSystem fs;
    fs.AddFile(kPath, Content("234"));
    MemorySink sink;
    sink.refuse = true;
    JournalWriter journal(sink, "run-1", "/home", '/');

    const FileReport report = VerifyDataFile(fs, kPath, {.journal = &journal});

    EXPECT_EQ(report.rename, RenameOutcome::Failed);
    EXPECT_EQ(ReasonText(report.renameError),
              "the rename journal cannot be written: No space left on device");
    EXPECT_TRUE(fs.RenameCalls().empty());
    EXPECT_EQ(fs.Files().count(kPath), 1u);
}

}  // namespace
}  // namespace datacheck
