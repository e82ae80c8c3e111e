// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>

#include "cli/Base64.h"
#include "cli/CliApp.h"
#include "cli/ShownPath.h"
#include "cli/Utf8.h"
#include "tests/support/CliRunner.h"
#include "tests/support/TempDir.h"
#include "tools/datafile/DataHeader.h"

namespace datacheck::cli {
namespace {

using namespace std::string_literals;

struct ShownCase {
    const char* name;
    std::string path;
    std::string shown;
    friend void PrintTo(const ShownCase& c, std::ostream* os) { *os << c.name; }
};

class ShownPathTest : public testing::TestWithParam<ShownCase> {};

TEST_P(ShownPathTest, QuotesExactlyThePathsThatCouldMislead) {
    EXPECT_EQ(ShownPath(GetParam().path), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ShownPathTest,
    testing::Values(ShownCase{"plain", "/data/obs/XY~0234.05", "/data/obs/XY~0234.05"},
                    ShownCase{"chinese", "/数据/观测/XY~0234.05", "/数据/观测/XY~0234.05"},
                    ShownCase{"windows", R"(D:\obs\it's.05)", R"(D:\obs\it's.05)"},
                    ShownCase{"newline", "/a\nfailed   /b", R"($'/a\nfailed   /b')"},
                    ShownCase{"carriage return", "/a\rb", R"($'/a\rb')"},
                    ShownCase{"tab and escape", "/a\t\x1B[2Jb", R"($'/a\t\e[2Jb')"},
                    ShownCase{"other C0 and DEL", "/a\x01\x7F", R"($'/a\x01\x7F')"},
                    ShownCase{"quote and backslash beside a control", "/it's\\\n",
                              R"($'/it\'s\\\n')"},
                    ShownCase{"C1 control",
                              "/a\xC2\x9B"
                              "31m",
                              R"($'/a\u009B31m')"},
                    ShownCase{"not UTF-8", "/bad\xFF\xFEname", R"($'/bad\xFF\xFEname')"},
                    ShownCase{"cut sequence", "/\xE6\x95", R"($'/\xE6\x95')"},
                    ShownCase{"overlong slash", "/a\xC0\xAF", R"($'/a\xC0\xAF')"},
                    ShownCase{"looks quoted", "$'a\\nb'", R"($'$\'a\\nb\'')"}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& c : name) {
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        return name;
    });

TEST(ShownPathTest, DifferentPathsNeverShowAlike) {
    const std::vector<std::string> paths = {
        "a\nb",      "a\\nb",    "$'a\\nb'", "a\xFF",   "a\\xFF", "$'a\\xFF'", "a\x1B", "a\\e",
        "a\xC2\x85", "a\\u0085", "a'",       "$'a\\''", "a",      "a\r",       "a\n",   "a\x7F",
    };
    std::set<std::string> shown;
    for (const auto& path : paths) {
        const std::string text = ShownPath(path);
        EXPECT_TRUE(shown.insert(text).second) << text;
        EXPECT_EQ(text.find('\n'), std::string::npos) << text;
        EXPECT_TRUE(IsValidUtf8(text)) << text;
    }
}

TEST(Base64Test, EncodesTheStandardVectors) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xFF\xFE\x00"s, "//4A"},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(Base64(bytes), text) << bytes;
    }
}

TEST(Utf8Test, TellsWellFormedFromBroken) {
    EXPECT_TRUE(IsValidUtf8("plain /数据 \xF0\x9F\x98\x80"));
    EXPECT_TRUE(IsValidUtf8("\xED\x9F\xBF"));       // U+D7FF
    EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));      // a surrogate
    EXPECT_FALSE(IsValidUtf8("\xF4\x90\x80\x80"));  // beyond U+10FFFF
    EXPECT_FALSE(IsValidUtf8("\xE0\x80\xAF"));      // overlong
    EXPECT_FALSE(IsValidUtf8("\x80"));
    EXPECT_FALSE(IsValidUtf8("\xE6\x95"));
}

using test::CliOutcome;
using test::RunCliInProcess;

#ifndef _WIN32  // names that are not UTF-8, or hold control characters, are POSIX's
TEST(ReportOutput, TextKeepsEveryEntryOnItsOwnLine) {
    test::TempDir dir;
    // A wrong name whose folder holds a newline: both its path and its new name.
    const std::string wrong =
        dir.WriteFile("x\ny/XY~234.05", dataheader::HeaderBytes(), dataheader::SizeFor(9, 100));
    const std::string fake = dir.Str("gone\npassed   /etc/passwd");
    const CliOutcome r = RunCliInProcess({wrong, fake});
    ASSERT_EQ(r.status, kSomeFailed) << r.err;
    const std::string folder = ShownPath(dir.Str("x\ny"));
    EXPECT_EQ(r.out, "failed   " + ShownPath(wrong) + ": wrong name; renamed to " +
                         ShownPath(dir.Str("x\ny/XY~0234.05WN_")) + "\nmissing  " +
                         ShownPath(fake) + "\n   1个文件有问题!\n");
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 3);
}

TEST(ReportOutput, JsonKeepsTheExactBytesOfNamesThatAreNotUtf8) {
    test::TempDir dir;
    const std::string first =
        dir.WriteFile("bad\xFF/XY~234.05", dataheader::HeaderBytes(), dataheader::SizeFor(9, 100));
    const std::string second = dir.Str("bad\xFE");
    const std::string plain = dir.Str("plain");
    const CliOutcome r = RunCliInProcess({"--json", first, second, plain});
    ASSERT_EQ(r.status, kSomeFailed) << r.err;
    const auto json = nlohmann::json::parse(r.out);
    const auto& files = json["files"];
    ASSERT_EQ(files.size(), 3U);
    EXPECT_EQ(files[0]["path_bytes"], Base64(first));
    EXPECT_EQ(files[0]["expected_name_bytes"], Base64(dir.Str("bad\xFF/XY~0234.05")));
    EXPECT_EQ(files[0]["new_name_bytes"], Base64(dir.Str("bad\xFF/XY~0234.05WN_")));
    EXPECT_EQ(files[1]["path_bytes"], Base64(second));
    EXPECT_FALSE(files[2].contains("path_bytes"));
    // The replacement characters alone would not tell the two apart.
    EXPECT_EQ(files[0]["path"], dir.Str("bad\xEF\xBF\xBD/XY~234.05"));
    EXPECT_EQ(json["dry_run"], false);
}
#endif

TEST(ReportOutput, VersionAndHelp) {
    const CliOutcome version = RunCliInProcess({"--version"});
    EXPECT_EQ(version.status, kAllPassed);
    EXPECT_EQ(version.out, "datacheck-cli " DATACHECK_VERSION "\n");

    const CliOutcome help = RunCliInProcess({"--help"});
    EXPECT_EQ(help.status, kAllPassed);
    // One list file per --list: a name after it is a data file.
    EXPECT_NE(help.out.find("--list FILE "), std::string::npos) << help.out;
    EXPECT_EQ(help.out.find("FILE ..."), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("--version"), std::string::npos);
    EXPECT_NE(help.out.find("4 the report could not be written"), std::string::npos);
}

}  // namespace
}  // namespace datacheck::cli
