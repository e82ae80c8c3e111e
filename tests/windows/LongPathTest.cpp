// Paths of MAX_PATH characters and more: Win32 takes them only with the
// "\\?\" prefix, after the usual processing of "/", "." and "..".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "FileSystem.h"
#include "platform/windows/LongPath.h"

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

std::string Utf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// A data file 300 and more characters deep is found, read and renamed, and a
// rename onto an existing long name still replaces nothing.
TEST(LongPathFiles, AreFoundReadAndRenamed) {
    namespace fs = std::filesystem;
    const fs::path root =
        fs::temp_directory_path() / ("datacheck-long-" + std::to_string(std::random_device{}()));
    const fs::path folder = root / std::string(120, 'b') / std::string(120, 'c');
    fs::create_directories(folder);
    std::ofstream(folder / "XY~234.05") << "data";
    std::ofstream(folder / "taken") << "precious";
    const std::string path = Utf8(folder / "XY~234.05");
    ASSERT_GE(path.size(), 260U);

    FileSystem& files = NativeFileSystem();
    EXPECT_TRUE(files.IsRegularFile(path));
    std::string error;
    auto open = files.OpenForReading(path, error);
    ASSERT_TRUE(open) << error;
    EXPECT_EQ(open->Size(), 4);
    open.reset();
    EXPECT_EQ(files.RenameNoReplace(path, Utf8(folder / "taken")).kind,
              RenameResult::Kind::TargetExists);
    EXPECT_EQ(files.RenameNoReplace(path, path + "WN_").kind, RenameResult::Kind::Renamed);
    EXPECT_TRUE(fs::exists(folder / "XY~234.05WN_"));
    std::ifstream taken(folder / "taken");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(taken), {}), "precious");
    std::error_code ignored;  // the runtime's own removal may stop at long names
    fs::remove_all(root, ignored);
}

}  // namespace
}  // namespace datacheck
