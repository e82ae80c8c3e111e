// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/rule/Judgement.h"

#include <gtest/gtest.h>

#include "core/rule/ExpectedName.h"
#include "tools/datafile/DataHeader.h"

namespace datacheck {
namespace {

// Checks how a data file's header fields, path and actual size become a judgement: a finding, an
// expected name and size, and, for a wrong name or size, a new name carrying marks. Three tables
// of cases run through one parameterized test, which hands each row to JudgeDataFile. The plain
// tests after them cover missing header numbers, the sign of the size difference, and the helpers
// that build the number, extension and folder parts of a name. The separator is an argument
// throughout, so Windows and Linux paths are both judged on either platform.
HeaderFields Fields(std::string code, std::int32_t number, std::int32_t extension,
                    std::int32_t records, std::int32_t format) {
    // The four numbers go in by position and share one type, so swapping two of them still
    // compiles and shows only as a wrong expected name or size.
    return HeaderFields{std::move(code), number, extension, records, format};
}

using dataheader::SizeFor;

struct RuleCase {
    // Becomes the last part of the test's name, so it must be unique within its suite and hold
    // only letters, digits and underscores.
    const char* name;
    const char* path;
    char separator;
    HeaderFields fields;
    // Given as a plain number: the judgement needs no file on disk, which lets a row claim a size
    // that would be awkward to create.
    std::int64_t actualSize;
    Finding finding;
    const char* expectedName;  // "" when none is formed
    const char* newName;       // "" when no marks
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const RuleCase& c, std::ostream* os) {
    *os << c.name;
}

class RuleTest : public testing::TestWithParam<RuleCase> {};

// Each row states the whole result, so a case that should leave a file alone also proves that no
// new name is offered.
TEST_P(RuleTest, Judges) {
    const RuleCase& c = GetParam();
    const Judgement j = JudgeDataFile(c.fields, c.path, c.actualSize, c.separator);
    EXPECT_EQ(j.finding, c.finding);
    EXPECT_EQ(j.expectedName, c.expectedName);
    EXPECT_EQ(j.newName, c.newName);
    // Ties passed() to the finding: an unknown format or an unacceptable name code must not count
    // as passed, though neither puts a mark on the file.
    EXPECT_EQ(j.passed(), c.finding == Finding::Passed);
}

// The name is code, a sign that follows the format (~ for 9, - for 11), number, dot and extension.
// Marks come after it, WN_ before WS_. WS_ carries expected minus actual size: 100 bytes short
// gives WS_100, 68 bytes too many gives WS_-68. A name that differs only in case, ab for AB, is
// wrong too.
INSTANTIATE_TEST_SUITE_P(
    NamesAndSizes, RuleTest,
    testing::Values(RuleCase{"Passes", R"(D:\obs\XY~0234.05)", '\\', Fields("XY", 234, 0, 100, 9),
                             SizeFor(9, 100), Finding::Passed, R"(D:\obs\XY~0234.05)", ""},
                    RuleCase{"WrongName", R"(D:\obs\XY~234.05)", '\\', Fields("XY", 234, 0, 100, 9),
                             SizeFor(9, 100), Finding::Marked, R"(D:\obs\XY~0234.05)",
                             R"(D:\obs\XY~0234.05WN_)"},
                    RuleCase{"TooSmall", R"(D:\obs\XY~0234.05)", '\\', Fields("XY", 234, 0, 100, 9),
                             SizeFor(9, 100) - 100, Finding::Marked, R"(D:\obs\XY~0234.05)",
                             R"(D:\obs\XY~0234.05WS_100)"},
                    RuleCase{"CaseOnlyAndTooLarge", R"(D:\obs\ab-12345.17)", '\\',
                             Fields("AB", 12345, 17, 20, 11), SizeFor(11, 20) + 68, Finding::Marked,
                             R"(D:\obs\AB-12345.17)", R"(D:\obs\AB-12345.17WN_WS_-68)"},
                    RuleCase{"DriveRoot", R"(E:\XY-07.3)", '\\', Fields("XY", 7, 3, 0, 11), 2132,
                             Finding::Passed, R"(E:\XY-07.3)", ""},
                    RuleCase{"UnknownFormatEvenWhenAllWouldMatch", R"(D:\obs\XY~0234.05)", '\\',
                             Fields("XY", 234, 0, 100, 10), SizeFor(9, 100), Finding::UnknownFormat,
                             "", ""}),
    [](const auto& info) { return info.param.name; });

// Format 9 takes 3900 bytes plus 11760 per record. With 200000 records and an actual size of 3900
// the difference is 2352000000, more than a signed 32-bit integer holds. A count of -1 gives 3900
// - 11760 = -7860, which is marked like other differences. The name code arrives as GBK bytes and
// comes out as UTF-8, so B1 ED becomes 表.
INSTANTIATE_TEST_SUITE_P(
    LinuxPaths, RuleTest,
    testing::Values(
        RuleCase{"Passes", "/data/obs/XY~0234.05", '/', Fields("XY", 234, 0, 100, 9),
                 SizeFor(9, 100), Finding::Passed, "/data/obs/XY~0234.05", ""},
        RuleCase{"ChineseFolders", "/数据/观测/XY~234.05", '/', Fields("XY", 234, 0, 100, 9),
                 SizeFor(9, 100), Finding::Marked, "/数据/观测/XY~0234.05",
                 "/数据/观测/XY~0234.05WN_"},
        RuleCase{"RootFolder", "/XY-07.3", '/', Fields("XY", 7, 3, 0, 11), 2132, Finding::Passed,
                 "/XY-07.3", ""},
        RuleCase{"NoFolderStaysInCurrentFolder", "xy-07.3", '/', Fields("XY", 7, 3, 0, 11), 2132,
                 Finding::Marked, "XY-07.3", "XY-07.3WN_"},
        RuleCase{"BackslashIsAnOrdinaryByteOnLinux", R"(/d/a\XY-07.3)", '/',
                 Fields("XY", 7, 3, 0, 11), 2132, Finding::Marked, "/d/XY-07.3", "/d/XY-07.3WN_"},
        RuleCase{"GbkNameCodeDecoded", "/d/x", '/', Fields("\xB1\xED", 7, 3, 0, 11), 2132,
                 Finding::Marked, "/d/表-07.3", "/d/表-07.3WN_"},
        RuleCase{"AlreadyMarkedKeepsItsNewName", "/d/XY~0234.05WN_", '/',
                 Fields("XY", 234, 0, 100, 9), SizeFor(9, 100), Finding::Marked, "/d/XY~0234.05",
                 "/d/XY~0234.05WN_"},
        RuleCase{"SizeBeyond32BitsDoesNotWrap", "/d/XY~0234.05", '/',
                 Fields("XY", 234, 0, 200000, 9), 3900, Finding::Marked, "/d/XY~0234.05",
                 "/d/XY~0234.05WS_2352000000"},
        RuleCase{"NegativeRecordCount", "/d/XY~0234.05", '/', Fields("XY", 234, 0, -1, 9), 0,
                 Finding::Marked, "/d/XY~0234.05", "/d/XY~0234.05WS_-7860"}),
    [](const auto& info) { return info.param.name; });

// A NameCode that is no usable file name leaves the file as it is: otherwise a
// crafted header could move it into another folder, or ask for a name Windows
// refuses.
INSTANTIATE_TEST_SUITE_P(
    UnusableNameCodes, RuleTest,
    testing::Values(RuleCase{"Slash", "/d/x", '/', Fields("./", 7, 3, 0, 11), 2132,
                             Finding::UnacceptableNameCode, "", ""},
                    RuleCase{"DotsAreHarmless", "/d/x", '/', Fields("..", 7, 3, 0, 11), 2132,
                             Finding::Marked, "/d/..-07.3", "/d/..-07.3WN_"},
                    RuleCase{"Backslash", R"(D:\x)", '\\', Fields("\\", 7, 3, 0, 11), 2132,
                             Finding::UnacceptableNameCode, "", ""},
                    RuleCase{"Colon", "/d/x", '/', Fields("C:", 7, 3, 0, 11), 2132,
                             Finding::UnacceptableNameCode, "", ""},
                    RuleCase{"LineFeed", "/d/x", '/', Fields("A\n", 7, 3, 0, 11), 2132,
                             Finding::UnacceptableNameCode, "", ""},
                    RuleCase{"ControlCharacter", "/d/x", '/', Fields("\x01", 7, 3, 0, 11), 2132,
                             Finding::UnacceptableNameCode, "", ""},
                    RuleCase{"Wildcard", "/d/x", '/', Fields("A*", 7, 3, 0, 11), 2132,
                             Finding::UnacceptableNameCode, "", ""},
                    RuleCase{"InvalidGbk", "/d/x", '/', Fields("\xFF\xFF", 7, 3, 0, 11), 2132,
                             Finding::UnacceptableNameCode, "", ""},
                    RuleCase{"HalfAGbkCharacter", "/d/x", '/', Fields("A\xB1", 7, 3, 0, 11), 2132,
                             Finding::UnacceptableNameCode, "", ""}),
    [](const auto& info) { return info.param.name; });

TEST(Rule, EveryNumberMustHaveAValue) {
    for (int missing = 0; missing < 4; ++missing) {
        // Built afresh in each round, so that exactly one number is missing at a time.
        HeaderFields f = Fields("XY", 234, 0, 100, 9);
        std::optional<std::int32_t>* numbers[] = {&f.nameNumber, &f.extensionNumber, &f.recordCount,
                                                  &f.formatCode};
        numbers[missing]->reset();
        // Both the name (234 without its zero) and the size of 1 are wrong here, so the incomplete
        // header has to win over any mark.
        const Judgement j = JudgeDataFile(f, "/d/XY~234.05", 1, '/');
        EXPECT_EQ(j.finding, Finding::IncompleteHeader) << "number " << missing;
        EXPECT_TRUE(j.newName.empty());
    }
}

TEST(Rule, SizeDifferenceIsExpectedMinusActual) {
    // The name is right and only the size is off, which shows that the two checks set their flags
    // independently.
    const Judgement larger =
        JudgeDataFile(Fields("XY", 7, 3, 20, 11), "/d/XY-07.3", SizeFor(11, 20) + 68, '/');
    EXPECT_EQ(larger.sizeDifference, -68);
    EXPECT_EQ(larger.expectedSize, SizeFor(11, 20));
    EXPECT_TRUE(larger.wrongSize);
    EXPECT_FALSE(larger.wrongName);
}

TEST(Rule, ZeroRecordsGiveTheFixedSize) {
    // Name and size are both wrong in these calls, yet the expected size is still filled in, since
    // it comes from the header alone.
    EXPECT_EQ(JudgeDataFile(Fields("XY", 7, 3, 0, 11), "/x", 0, '/').expectedSize, 2132);
    EXPECT_EQ(JudgeDataFile(Fields("XY", 7, 3, 0, 9), "/x", 0, '/').expectedSize, 3900);
}

TEST(ExpectedName, NumberPartPutsExactlyOneZeroBeforeNumbersBelow1000) {
    // One zero is put in front, not padding to a width: 56 gives 056, not 0056. Negative numbers
    // are below 1000 too, so the zero lands before the minus sign. INT32_MIN has no positive
    // 32-bit counterpart, so code that negated it would overflow.
    const std::pair<std::int32_t, const char*> cases[] = {
        {999, "0999"}, {1000, "1000"}, {234, "0234"}, {56, "056"},
        {7, "07"},     {0, "00"},      {-7, "0-7"},   {INT32_MIN, "0-2147483648"}};
    for (const auto& [number, text] : cases) {
        EXPECT_EQ(NumberPart(number), text) << number;
    }
}

TEST(ExpectedName, ExtensionZeroStandsFor05) {
    // Only 0 is replaced; a real 5 stays a single digit, so 05 and 5 remain different extensions.
    EXPECT_EQ(ExtensionText(0), "05");
    EXPECT_EQ(ExtensionText(5), "5");
    EXPECT_EQ(ExtensionText(17), "17");
    EXPECT_EQ(ExtensionText(-3), "-3");
}

TEST(ExpectedName, FolderPartAndSiblingPath) {
    // The folder comes back without its closing separator, even for a drive's root, so SiblingPath
    // has to put one in again.
    EXPECT_EQ(FolderPart(R"(E:\XY-07.3)", '\\'), "E:");
    EXPECT_EQ(FolderPart(R"(\\server\share\obs\a)", '\\'), R"(\\server\share\obs)");
    EXPECT_EQ(SiblingPath(R"(E:\x)", '\\', "n"), R"(E:\n)");
    EXPECT_EQ(SiblingPath(R"(D:\数据\表\x)", '\\', "n"), R"(D:\数据\表\n)");
    // A file in the root must keep its slash, while the bare name below must not gain one, or it
    // would move from the current folder to the root.
    EXPECT_EQ(SiblingPath("/x", '/', "n"), "/n");
    EXPECT_EQ(SiblingPath("x", '/', "n"), "n");
    EXPECT_EQ(SiblingPath("Z:x", '\\', "n"), "Z:n");  // the current folder of drive Z
    EXPECT_EQ(SiblingPath("x", '\\', "n"), "n");
    EXPECT_EQ(SiblingPath("Z:x", '/', "n"), "n");  // on Linux "Z:x" is just a name
}

}  // namespace
}  // namespace datacheck
