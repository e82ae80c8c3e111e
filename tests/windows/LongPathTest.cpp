// SPDX-License-Identifier: GPL-3.0-or-later
// Paths of MAX_PATH characters and more: Win32 takes them only with the
// "\\?\" prefix, after the usual processing of "/", "." and "..".
#include <gtest/gtest.h>

#include <string>

#include "core/platform/FileSystem.h"
#include "core/platform/windows/LongPath.h"
#include "tests/support/PrintReason.h"
#include "tests/support/TempDir.h"

namespace datacheck {
namespace {

const std::wstring kLong(260, L'a');

struct LongPathCase {
    const char* label;
    std::wstring path;
    std::wstring expected;
};

void PrintTo(const LongPathCase& c, std::ostream* os) {
    *os << c.label;
}

class ExtendedLengthPathTest : public ::testing::TestWithParam<LongPathCase> {};

TEST_P(ExtendedLengthPathTest, PrefixesOnlyLongPathsAfterTheUsualProcessing) {
    EXPECT_EQ(ExtendedLengthPath(GetParam().path), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ExtendedLengthPathTest,
    ::testing::Values(LongPathCase{"Short", L"D:\\obs\\XY~0234.05", L"D:\\obs\\XY~0234.05"},
                      LongPathCase{"OnADrive", L"D:\\" + kLong + L"\\XY~0234.05",
                                   L"\\\\?\\D:\\" + kLong + L"\\XY~0234.05"},
                      LongPathCase{"SlashesAndDots", L"D:/obs/../" + kLong + L"/./XY~0234.05",
                                   L"\\\\?\\D:\\" + kLong + L"\\XY~0234.05"},
                      LongPathCase{"OnAShare", L"\\\\server\\share\\" + kLong + L"\\XY~0234.05",
                                   L"\\\\?\\UNC\\server\\share\\" + kLong + L"\\XY~0234.05"},
                      LongPathCase{"AlreadyExtended", L"\\\\?\\D:\\" + kLong,
                                   L"\\\\?\\D:\\" + kLong}),
    [](const auto& info) { return std::string(info.param.label); });

// A data file 300 and more characters deep is found, read and renamed, and a
// rename onto an existing long name still replaces nothing.
TEST(LongPathFiles, AreFoundReadAndRenamed) {
    const test::TempDir dir;
    const std::string deep = std::string(120, 'b') + "/" + std::string(120, 'c') + "/";
    const std::string path = dir.WriteFile(deep + "XY~234.05", "data");
    const std::string taken = dir.WriteFile(deep + "taken", "precious");
    ASSERT_GE(path.size(), 260U);

    FileSystem& files = NativeFileSystem();
    EXPECT_TRUE(files.IsRegularFile(path));
    auto open = files.OpenForReading(path);
    ASSERT_TRUE(open.file) << open.error;
    EXPECT_EQ(open.file->Size(), 4);
    open.file.reset();
    EXPECT_EQ(files.RenameNoReplace(path, taken).kind, RenameResult::Kind::TargetExists);
    EXPECT_EQ(files.RenameNoReplace(path, path + "WN_").kind, RenameResult::Kind::Renamed);
    // Seen through the layer itself: the runtime's own directory walk stops at
    // long names.
    EXPECT_FALSE(files.IsRegularFile(path));
    const auto renamed = files.OpenForReading(path + "WN_");
    const auto kept = files.OpenForReading(taken);
    ASSERT_TRUE(renamed.file && kept.file) << renamed.error << kept.error;
    EXPECT_EQ(renamed.file->Size(), 4);
    EXPECT_EQ(kept.file->Size(), 8);
}

}  // namespace
}  // namespace datacheck
