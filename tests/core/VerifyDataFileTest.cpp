// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/rule/VerifyDataFile.h"

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"
#include "tools/datafile/DataHeader.h"

namespace datacheck {
namespace {

using dataheader::HeaderBytes;
using dataheader::SizeFor;
using test::TempDir;

// Real files in a temporary folder; lengths come from sparse extension.
class VerifyDataFileTest : public testing::Test {
protected:
    // Derives the right size from the header's own format code and record count, then adds
    // sizeDelta, so 0 gives a file of correct length. Both fields must be numeric, since stoi and
    // stoll throw otherwise. Returns the path to verify.
    std::string Write(const std::string& name, std::int64_t sizeDelta = 0,
                      dataheader::HeaderText header = {}) {
        const std::int64_t size =
            SizeFor(std::stoi(header.formatCode), std::stoll(header.recordCount));
        return dir.WriteFile(name, HeaderBytes(header), size + sizeDelta);
    }
    TempDir dir;
};

// A passing file, and one that already bears the name a rename would give it
// (left by an earlier run, right size), both stay as they are.
TEST_F(VerifyDataFileTest, FilesWithNothingToRenameAreLeftUntouched) {
    // The second name differs from XY~0234.05, so it fails, but the name it should get is the one
    // it already has.
    const std::pair<const char*, bool> cases[] = {{"XY~0234.05", true}, {"XY~0234.05WN_", false}};
    for (const auto& [name, passes] : cases) {
        const std::string path = Write(name);
        const auto before = dir.Snapshot();
        EXPECT_EQ(VerifyDataFile(path), passes) << name;
        EXPECT_EQ(dir.Snapshot(), before) << name;
    }
}

// The number is padded to four digits, so 234 becomes 0234. WN_ is added when the name was wrong,
// and WS_ when the size was, followed by the expected size minus the actual one: 100 bytes short
// gives WS_100, 68 too many gives WS_-68. With both, WN_ comes first.
TEST_F(VerifyDataFileTest, RenamesToTheExpectedNameWithMarks) {
    const struct {
        const char* name;
        std::int64_t delta;
        const char* renamedTo;
    } cases[] = {
        {"XY~234.05", 0, "XY~0234.05WN_"},
        {"XY~0234.05", -100, "XY~0234.05WS_100"},
        {"xy~0234.05", 68, "XY~0234.05WN_WS_-68"},
    };
    for (const auto& c : cases) {
        // A fresh folder for each case, so the renamed file must be the only entry in the
        // snapshot.
        TempDir local;
        const std::int64_t size = SizeFor(9, 100) + c.delta;
        const std::string path = local.WriteFile(c.name, HeaderBytes(), size);
        const FileReport report = VerifyDataFile(NativeFileSystem(), path);
        EXPECT_FALSE(report.passed) << c.name;
        EXPECT_EQ(report.rename, RenameOutcome::Renamed) << c.name;
        const auto after = local.Snapshot();
        // Must stop the test here, because begin() of an empty snapshot may not be dereferenced
        // below.
        ASSERT_EQ(after.size(), 1u) << c.name;
        EXPECT_EQ(after.begin()->first, c.renamedTo);
        EXPECT_EQ(std::ssize(after.begin()->second), size) << "contents travel with the name";
    }
}

// Only the last part of the path changes; the folder and its non-ASCII name are kept.
TEST_F(VerifyDataFileTest, RenamesInsideAFolderWithAChineseName) {
    const std::string path = Write("观测数据/XY~234.05");
    EXPECT_FALSE(VerifyDataFile(path));
    EXPECT_TRUE(dir.Snapshot().contains("观测数据/XY~0234.05WN_"));
}

// A plain POSIX rename silently replaces an existing target. The snapshots hold contents as well
// as names, so losing either file would show.
TEST_F(VerifyDataFileTest, NeverReplacesAFileUnderTheNewName) {
    const std::string path = Write("XY~234.05");
    dir.WriteFile("XY~0234.05WN_", "someone else's file");
    const auto before = dir.Snapshot();
    const FileReport report = VerifyDataFile(NativeFileSystem(), path);
    EXPECT_FALSE(report.passed);
    EXPECT_EQ(report.rename, RenameOutcome::TargetExists);
    EXPECT_EQ(dir.Snapshot(), before);
}

// Without a usable expected name there is nothing to rename to: the file fails, yet the outcome is
// NotNeeded.
TEST_F(VerifyDataFileTest, FilesTheRuleCannotNameAreLeftUntouched) {
    const dataheader::HeaderText headers[] = {
        {"XY", "234", "0", "100", "10"},  // unknown format
        {"XY", "234", "", "100", "9"},    // extension number missing
        {"a/", "234", "0", "100", "9"},   // name code would leave the folder
    };
    for (const auto& header : headers) {
        TempDir local;
        // The size is fixed at 50 instead of derived, as one of these headers has a format with no
        // known size.
        const std::string path = local.WriteFile("XY~234.05", HeaderBytes(header), 50);
        const auto before = local.Snapshot();
        const FileReport report = VerifyDataFile(NativeFileSystem(), path);
        EXPECT_FALSE(report.passed);
        EXPECT_EQ(report.rename, RenameOutcome::NotNeeded);
        EXPECT_EQ(local.Snapshot(), before);
    }
}

// The outcome is Skipped, not NotNeeded, because a new name was worked out and only the rename was
// held back. Five bytes too many and the unpadded number give both marks.
TEST_F(VerifyDataFileTest, DryRunJudgesButRenamesNothing) {
    const std::string path = Write("XY~234.05", 5);
    const auto before = dir.Snapshot();
    const FileReport report = VerifyDataFile(NativeFileSystem(), path, {.rename = false});
    EXPECT_FALSE(report.passed);
    EXPECT_EQ(report.rename, RenameOutcome::Skipped);
    EXPECT_EQ(report.judgement.newName, dir.Str("XY~0234.05WN_WS_-5"));
    EXPECT_EQ(dir.Snapshot(), before);
}

// A file that cannot be opened is reported through opened and openError, not by an exception.
TEST_F(VerifyDataFileTest, MissingFileFailsWithoutAnyEffect) {
    const FileReport report = VerifyDataFile(NativeFileSystem(), dir.Str("gone"));
    EXPECT_FALSE(report.passed);
    EXPECT_FALSE(report.opened);
    EXPECT_FALSE(report.openError.empty());
}

// The folder bears a correct data file name, so the name alone cannot make it pass, and it must
// still be a folder under that name afterwards.
TEST_F(VerifyDataFileTest, FolderIsNoRegularFile) {
    std::filesystem::create_directory(dir.path() / "XY~0234.05");
    EXPECT_FALSE(NativeFileSystem().IsRegularFile(dir.Str("XY~0234.05")));
    EXPECT_FALSE(VerifyDataFile(dir.Str("XY~0234.05")));
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "XY~0234.05"));
}

}  // namespace
}  // namespace datacheck
