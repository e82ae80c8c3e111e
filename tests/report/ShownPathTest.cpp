// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <set>

#include "core/text/Utf8.h"
#include "report/ShownPath.h"
#include "report/json/Base64.h"

namespace datacheck::report {
namespace {

using namespace std::string_literals;

// A path and the text it must be shown as. Both are strings, not pointers, so they are compared by
// content.
struct ShownCase {
    const char* name;
    std::string path;
    std::string shown;
    // GoogleTest finds this by argument lookup and prints the name alone, which keeps control
    // characters and broken bytes of the paths out of its output.
    friend void PrintTo(const ShownCase& c, std::ostream* os) { *os << c.name; }
};

class ShownPathTest : public testing::TestWithParam<ShownCase> {};

TEST_P(ShownPathTest, QuotesExactlyThePathsThatCouldMislead) {
    EXPECT_EQ(ShownPath(GetParam().path), GetParam().shown);
}

// The expected texts are raw literals, so their backslashes are real characters. A quote or
// backslash alone leaves a path as it is, as the windows case shows; beside a control both are
// escaped. A path that itself begins with $' is quoted too. The C1 literal is split because \x9B
// would otherwise take in the digits 31.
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
        // GoogleTest allows only letters, digits and underscores here, so "not UTF-8" becomes
        // not_UTF_8. Names must still differ after that.
        std::string name = info.param.name;
        for (char& c : name) {
            // isalnum is undefined for negative values, which a plain char may hold.
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        return name;
    });

TEST(ShownPathTest, DifferentPathsNeverShowAlike) {
    // Paths stand beside the spelling of their own quoted form: a line end, then backslash and n,
    // then the whole $'a\nb' as text.
    const std::vector<std::string> paths = {
        "a\nb",      "a\\nb",    "$'a\\nb'", "a\xFF",   "a\\xFF", "$'a\\xFF'", "a\x1B", "a\\e",
        "a\xC2\x85", "a\\u0085", "a'",       "$'a\\''", "a",      "a\r",       "a\n",   "a\x7F",
    };
    std::set<std::string> shown;
    // insert reports false for a text already shown by an earlier path.
    for (const auto& path : paths) {
        const std::string text = ShownPath(path);
        EXPECT_TRUE(shown.insert(text).second) << text;
        EXPECT_EQ(text.find('\n'), std::string::npos) << text;
        EXPECT_TRUE(IsValidUtf8(text)) << text;
    }
}

TEST(Base64Test, EncodesTheStandardVectors) {
    // One, two and three bytes left over cover both lengths of padding and none. The s suffix
    // keeps the final nul, which a plain literal would lose.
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

// The cases lie on both sides of the limits: U+D7FF is the last character before the surrogates,
// and a lone 0x80 continues nothing.
TEST(Utf8Test, TellsWellFormedFromBroken) {
    EXPECT_TRUE(IsValidUtf8("plain /数据 \xF0\x9F\x98\x80"));
    EXPECT_TRUE(IsValidUtf8("\xED\x9F\xBF"));       // U+D7FF
    EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));      // a surrogate
    EXPECT_FALSE(IsValidUtf8("\xF4\x90\x80\x80"));  // beyond U+10FFFF
    EXPECT_FALSE(IsValidUtf8("\xE0\x80\xAF"));      // overlong
    EXPECT_FALSE(IsValidUtf8("\x80"));
    EXPECT_FALSE(IsValidUtf8("\xE6\x95"));
}

}  // namespace
}  // namespace datacheck::report
