// SPDX-License-Identifier: GPL-3.0-or-later
// Windows spellings of paths: the name a data file must bear in a drive's root,
// on a share and in a Chinese folder, joined with the native separator; and a
// rename that would leave the file's folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "core/platform/FileSystem.h"
#include "core/rule/Judgement.h"
#include "tests/support/TempDir.h"

namespace datacheck {
namespace {

struct PathCase {
    const char* label;
    const char* path;
    HeaderFields fields;
    std::int64_t actualSize;
    const char* expectedName;
    const char* newName;  // empty when the file passes
};

void PrintTo(const PathCase& c, std::ostream* os) {
    *os << c.label;
}

HeaderFields Fields(std::string nameCode, int nameNumber, int extension, int records, int format) {
    return {std::move(nameCode), nameNumber, extension, records, format};
}

class WindowsExpectedNameTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(WindowsExpectedNameTest, JoinsFolderAndNameWithOneBackslash) {
    const PathCase& c = GetParam();
    const Judgement j =
        JudgeDataFile(c.fields, c.path, c.actualSize, NativeFileSystem().FolderSeparator());
    EXPECT_EQ(j.expectedName, c.expectedName);
    EXPECT_EQ(j.newName, c.newName);
    EXPECT_EQ(j.passed(), std::string_view(c.newName).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Paths, WindowsExpectedNameTest,
    ::testing::Values(PathCase{"DriveRootPasses", "E:\\XY-07.3", Fields("XY", 7, 3, 0, 11), 2132,
                               "E:\\XY-07.3", ""},
                      PathCase{"DriveRootWrongName", "E:\\XY-7.3", Fields("XY", 7, 3, 0, 11), 2132,
                               "E:\\XY-07.3", "E:\\XY-07.3WN_"},
                      PathCase{"ShareWrongNameAndSize", "\\\\server\\share\\obs\\ab-12345.17",
                               Fields("AB", 12345, 17, 20, 11), 20 * 7740 + 2132 + 68,
                               "\\\\server\\share\\obs\\AB-12345.17",
                               "\\\\server\\share\\obs\\AB-12345.17WN_WS_-68"},
                      PathCase{"ShareRootPasses", "\\\\server\\share\\XY~0234.05",
                               Fields("XY", 234, 0, 100, 9), 100 * 11760 + 3900,
                               "\\\\server\\share\\XY~0234.05", ""},
                      PathCase{"ChineseFolderWrongSize", "D:\\观测数据\\XY~0234.05",
                               Fields("XY", 234, 0, 100, 9), 100 * 11760 + 3900 - 100,
                               "D:\\观测数据\\XY~0234.05", "D:\\观测数据\\XY~0234.05WS_100"},
                      // "数据" in code page 936 becomes the UTF-8 name part.
                      PathCase{"GbkNameCode", "D:\\obs\\x.05", Fields("\xCA\xFD", 234, 0, 100, 9),
                               100 * 11760 + 3900, "D:\\obs\\数~0234.05", "D:\\obs\\数~0234.05WN_"},
                      // A slash is no separator of the expected name: the file is judged as
                      // having no folder and its expected name holds none either.
                      PathCase{"SlashIsNoSeparator", "D:/obs/XY~0234.05",
                               Fields("XY", 234, 0, 100, 9), 100 * 11760 + 3900, "XY~0234.05",
                               "XY~0234.05WN_"}),
    [](const auto& info) { return std::string(info.param.label); });

// The expected name of a path spelt with "/" has no folder; a rename to it
// would move the file into the current folder. It must fail and leave the
// file where it is.
TEST(WindowsRenameTest, NeverMovesFileToAnotherFolder) {
    namespace fs = std::filesystem;
    const test::TempDir dir("-数据");
    const fs::path folder = dir.path();
    const fs::path current = folder / "current";
    fs::create_directories(current);
    const fs::path previousCurrent = fs::current_path();
    fs::current_path(current);
    std::ofstream(folder / "XY~234.05") << "x";

    std::string slashPath = dir.Str("XY~234.05");
    std::replace(slashPath.begin(), slashPath.end(), '\\', '/');
    const RenameResult result = NativeFileSystem().RenameNoReplace(slashPath, "XY~0234.05WN_");

    fs::current_path(previousCurrent);
    EXPECT_EQ(result.kind, RenameResult::Kind::Failed);
    EXPECT_TRUE(fs::exists(folder / "XY~234.05"));
    EXPECT_FALSE(fs::exists(current / "XY~0234.05WN_"));
}

}  // namespace
}  // namespace datacheck
