// SPDX-License-Identifier: GPL-3.0-or-later
// Verification on a file system that fails: each fault leaves the file as it
// was, answers failed, says nothing, and the run goes on past it.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "core/rule/VerifyDataFile.h"
#include "core/run/VerificationRun.h"
#include "report/FailureSummary.h"
#include "tests/support/FaultyFileSystem.h"
#include "tests/support/FileBytes.h"
#include "tests/support/MemoryFileList.h"
#include "tests/support/StandInHost.h"
#include "tools/datafile/DataHeader.h"

namespace datacheck {
namespace {

using dataheader::HeaderBytes;
using test::DataFileBytes;
using test::Faults;
using test::FaultyFileSystem;
using test::MemoryFileList;

// Format 9, no records: 3900 bytes under the name XY~0234.05.
const std::string kWrongNamePath = "/obs/XY~234.05";
// The header gives the number 234, and the right name puts a zero in front of it, so the same
// bytes pass under XY~0234.05 and get renamed under XY~234.05. Only the name is wrong here, which
// makes an unwanted rename easy to see.
const std::string kWrongNameContent =
    DataFileBytes(HeaderBytes({"XY", "234", "0", "0", "9"}), 3900);

// Every number at 42 and after stands behind 5000 blanks, so the reader needs
// a second read past its first window. Read whole, all four numbers are 9.
std::string FarDigitsContent() {
    // The header stops at offset 42, so the 5000 blanks put the 9 at offset 5042, and the last
    // call brings the whole to 6000 bytes.
    std::string bytes = DataFileBytes(HeaderBytes({"XY", "", "", "", ""}), 42);
    bytes.append(5000, ' ');
    bytes += "9\n";
    return DataFileBytes(bytes, 6000);
}

// FormatCode 95 at 123, an unknown format; a read that ends at 124 sees 9.
const std::string kFormat95Content =
    DataFileBytes(HeaderBytes({"XY", "234", "0", "0", "95"}), 4000);

// EEXIST is the one error with a kind of its own; EXDEV, for example, becomes Kind::Failed. The
// error number stays in the reason either way.
RenameResult RenameFailure(int error) {
    return {error == EEXIST ? RenameResult::Kind::TargetExists : RenameResult::Kind::Failed,
            Reason::Posix(error)};
}

// One row drives both tests below: it sets up the file with its faults and states what the report
// must say.
struct FaultCase {
    const char* name;
    std::string path;
    std::string content;
    Faults faults;
    bool opened;
    // True also for a read that ends too early without an error, as the endsAt rows show.
    bool readFailed;
    RenameOutcome rename;  // NotNeeded: no rename may be asked for
};

// Keeps test output to the row's name; the content runs to thousands of bytes.
std::ostream& operator<<(std::ostream& out, const FaultCase& c) {
    return out << c.name;
}

// The table copies the strings above, so it must stay below them: within one source file, globals
// are initialised in order of definition. Reads are counted from 0, so failingRead = 1 lets the
// first window through and fails the second. With endsAt = 124 the format code 95 looks like 9,
// and the file would be judged by the wrong format if the short read were believed.
const FaultCase kFaultCases[] = {
    // The same files without a fault get renamed: the faults below are what
    // keeps them in place.
    {"NoFaultRenames", kWrongNamePath, kWrongNameContent, {}, true, false, RenameOutcome::Renamed},
    {"NoFaultFarDigitsRenames",
     "/obs/far",
     FarDigitsContent(),
     {},
     true,
     false,
     RenameOutcome::Renamed},
    {"OpenRefused",
     kWrongNamePath,
     kWrongNameContent,
     {.openRefused = Reason::Posix(EACCES)},
     false,
     false,
     RenameOutcome::NotNeeded},
    {"VanishedBeforeOpen",
     kWrongNamePath,
     kWrongNameContent,
     {.vanishesBeforeOpen = true},
     false,
     false,
     RenameOutcome::NotNeeded},
    {"FirstReadFails",
     kWrongNamePath,
     kWrongNameContent,
     {.failingRead = 0},
     true,
     true,
     RenameOutcome::NotNeeded},
    {"ReadFailsMidway",
     "/obs/far",
     FarDigitsContent(),
     {.failingRead = 1},
     true,
     true,
     RenameOutcome::NotNeeded},
    {"ShortReadInsideFormatCode",
     "/obs/XY~0234.05",
     kFormat95Content,
     {.endsAt = 124},
     true,
     true,
     RenameOutcome::NotNeeded},
    {"ShortReadAfterHeader",
     kWrongNamePath,
     kWrongNameContent,
     {.endsAt = 2000},
     true,
     true,
     RenameOutcome::NotNeeded},
    {"RenameTargetExists",
     kWrongNamePath,
     kWrongNameContent,
     {.renameFails = RenameFailure(EEXIST)},
     true,
     false,
     RenameOutcome::TargetExists},
    {"RenameCrossDevice",
     kWrongNamePath,
     kWrongNameContent,
     {.renameFails = RenameFailure(EXDEV)},
     true,
     false,
     RenameOutcome::Failed},
    {"RenameAccessDenied",
     kWrongNamePath,
     kWrongNameContent,
     {.renameFails = RenameFailure(EACCES)},
     true,
     false,
     RenameOutcome::Failed},
    {"RenameNotPermitted",
     kWrongNamePath,
     kWrongNameContent,
     {.renameFails = RenameFailure(EPERM)},
     true,
     false,
     RenameOutcome::Failed},
    {"RenameNameTooLong",
     kWrongNamePath,
     kWrongNameContent,
     {.renameFails = RenameFailure(ENAMETOOLONG)},
     true,
     false,
     RenameOutcome::Failed},
    {"RenameReadOnlyFileSystem",
     kWrongNamePath,
     kWrongNameContent,
     {.renameFails = RenameFailure(EROFS)},
     true,
     false,
     RenameOutcome::Failed},
};

class FaultInjection : public ::testing::TestWithParam<FaultCase> {};

// Checks the report, the calls made to the file system and the files left behind, since a report
// alone could hide a rename or an open handle.
TEST_P(FaultInjection, FileFailsStaysAndNothingIsSaid) {
    const FaultCase& c = GetParam();
    FaultyFileSystem fs;
    fs.AddFile(c.path, c.content, c.faults);
    fs.AddFile("/obs/other", "a bystander");
    // The file is there at this point in the vanishing case too; it goes only when it is to be
    // opened.
    ASSERT_TRUE(fs.IsRegularFile(c.path));

    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    // Declared outside the macro so that the checks below can use it; after an exception it would
    // still hold its default values.
    FileReport report;
    EXPECT_NO_THROW(report = VerifyDataFile(fs, c.path));
    // Both captures end before the remaining checks, so that failure messages from those reach the
    // real output.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

    // Holds for the rows without a fault as well: a file that had to be renamed counts as failed.
    EXPECT_FALSE(report.passed);
    EXPECT_EQ(report.opened, c.opened);
    EXPECT_EQ(report.readFailed, c.readFailed);
    EXPECT_EQ(report.rename, c.rename);
    EXPECT_EQ(fs.OpenNow(), 0) << "a file was left open";
    EXPECT_EQ(fs.RenamesWhileOpen(), 0) << "renamed while the file was still open";
    EXPECT_EQ(fs.Files().at("/obs/other"), "a bystander");

    if (c.rename == RenameOutcome::NotNeeded) {
        EXPECT_TRUE(fs.RenameCalls().empty());
    } else {
        // Fatal, because the next two lines index the first call.
        ASSERT_EQ(fs.RenameCalls().size(), 1u);
        EXPECT_EQ(fs.RenameCalls()[0].first, c.path);
        EXPECT_EQ(fs.RenameCalls()[0].second, report.judgement.newName);
    }
    // A rename moves an entry and adds none, so two files remain unless the examined one vanished
    // and left only the bystander.
    const std::size_t expectedFiles = c.faults.vanishesBeforeOpen ? 1 : 2;
    ASSERT_EQ(fs.Files().size(), expectedFiles);
    if (c.rename == RenameOutcome::Renamed) {
        EXPECT_EQ(fs.Files().at(report.judgement.newName), c.content);
    } else if (!c.faults.vanishesBeforeOpen) {
        EXPECT_EQ(fs.Files().at(c.path), c.content) << "the file was moved or changed";
    }
}

// The faulty file sits between a file that passes and one that gets renamed:
// the run counts it failed, moves it up and examines everything after it.
TEST_P(FaultInjection, RunGoesOnPastTheFault) {
    const FaultCase& c = GetParam();
    FaultyFileSystem fs;
    const std::string passing = "/obs/XY~0234.05";
    const std::string renamable = "/obs/AB~1.05";
    // ShortReadInsideFormatCode already uses the passing file's path, so its file goes to another
    // folder under the same name.
    const std::string faulty = c.path == passing ? "/obs/faulty/XY~0234.05" : c.path;
    fs.AddFile(passing, kWrongNameContent);
    fs.AddFile(faulty, c.content, c.faults);
    fs.AddFile(renamable, DataFileBytes(HeaderBytes({"AB", "1", "0", "0", "9"}), 3900));
    // The last path is never added to the file system, which gives the one missing entry.
    MemoryFileList list({passing, faulty, renamable, "/obs/missing"});
    test::StandInHost host("datacheck");
    DataFileChecker checker(fs);

    RunResult result;
    EXPECT_NO_THROW(result = WalkFileList(list, host, checker));

    // The faulty file and the renamable one. A file that vanishes before it is opened counts here,
    // not under missing.
    EXPECT_EQ(result.failed, 2);
    EXPECT_EQ(result.missing, 1);
    EXPECT_EQ(host.caption, "datacheck" + report::FailureSummary(2));
    // Failed entries move to the front in the order they were examined, and the others keep their
    // order behind them. The captions keep the old paths even where the file was renamed.
    EXPECT_EQ(list.Captions(),
              (std::vector<std::string>{faulty, renamable, passing, "/obs/missing"}));
    EXPECT_EQ(list.Statuses(),
              (std::vector<EntryStatus>{EntryStatus::Failed, EntryStatus::Failed,
                                        EntryStatus::Passed, EntryStatus::Missing}));
    EXPECT_TRUE(fs.Files().contains("/obs/AB~01.05WN_"))
        << "the file after the fault was not renamed";
    EXPECT_TRUE(fs.Files().contains(passing));
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultInjection, ::testing::ValuesIn(kFaultCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace datacheck
