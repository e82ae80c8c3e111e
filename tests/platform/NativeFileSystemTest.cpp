// SPDX-License-Identifier: GPL-3.0-or-later
// The file-system layer of the platform the tests run on, against real files:
// folders with Chinese names, renames that must never replace, and code page
// 936 decoding. The same cases hold on Linux and on Windows.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#ifdef _WIN32
#include <windows.h>
#endif

#include "core/platform/FileSystem.h"
#include "core/text/Cp936.h"
#include "core/text/TextToUtf8.h"
#include "tests/support/FileBytes.h"
#include "tests/support/PrintReason.h"
#include "tests/support/TempDir.h"

namespace datacheck {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::WriteFile;

// A fresh folder per test, with a Chinese name and a blank in it, removed after.
class NativeFileSystemTest : public ::testing::Test {
protected:
    // A path below the test folder, as UTF-8 in the platform's own spelling.
    std::string PathOf(std::string_view name) const { return dir_.Str(std::string(name)); }
    // For the test's own std::filesystem and stream calls; the layer under test gets the UTF-8
    // spelling from PathOf instead. Both must name the same file.
    fs::path NativePath(std::string_view name) const { return dir_.NativePath(name); }

    FileSystem& files_ = NativeFileSystem();
    test::TempDir dir_{"-数据 目录"};
};

// The kind says what the test puts at the name beforehand; Nothing leaves the name free.
struct RegularFileCase {
    const char* label;
    const char* name;
    enum { File, Folder, Nothing } kind;
    bool expected;
};

// GoogleTest finds this by argument-dependent lookup and shows the label in its messages, where it
// would otherwise dump the struct's raw bytes.
void PrintTo(const RegularFileCase& c, std::ostream* os) {
    *os << c.label;
}

// The fixture supplies the folder and the file system, WithParamInterface supplies GetParam, and
// TEST_P needs both in one class.
class IsRegularFileTest : public NativeFileSystemTest,
                          public ::testing::WithParamInterface<RegularFileCase> {};

TEST_P(IsRegularFileTest, TellsFilesFromFoldersAndNothing) {
    const RegularFileCase& c = GetParam();
    if (c.kind == RegularFileCase::File) {
        WriteFile(NativePath(c.name), "x");
    } else if (c.kind == RegularFileCase::Folder) {
        fs::create_directory(NativePath(c.name));
    }
    EXPECT_EQ(files_.IsRegularFile(PathOf(c.name)), c.expected);
}

// The labels become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Kinds, IsRegularFileTest,
    ::testing::Values(RegularFileCase{"AsciiFile", "XY~0234.05", RegularFileCase::File, true},
                      RegularFileCase{"ChineseFile", "数据~0234.05", RegularFileCase::File, true},
                      RegularFileCase{"Folder", "XY~0235.05", RegularFileCase::Folder, false},
                      RegularFileCase{"Missing", "XY~0236.05", RegularFileCase::Nothing, false}),
    [](const auto& info) { return std::string(info.param.label); });

// A path that names nothing has no reason; one that names something else, or
// cannot be examined, says why.
TEST_F(NativeFileSystemTest, ExamineSaysWhyAPathIsNoFile) {
    WriteFile(NativePath("file"), "x");
    fs::create_directory(NativePath("folder"));
    // Common file systems stop at 255 bytes or characters for one name, so 300 fails in the
    // look-up itself rather than as a missing file.
    const std::string tooLong(300, 'a');  // longer than any file system's name
    const struct {
        std::string name;
        bool regular;
        // Matched as a part of the reason's text, so wording around it may differ.
        std::string reason;  // empty: none
    } cases[] = {
        {"file", true, ""},
        {"folder", false, "a folder"},
        {"nothing", false, ""},
        {"no-folder/nothing", false, ""},
#ifndef _WIN32
        {"file/below-a-file", false, ""},
        {tooLong, false, "File name too long"},
        {"loop", false, "Too many levels of symbolic links"},
#endif
    };
#ifndef _WIN32
    // The link names itself, so following it never ends and the system gives up with ELOOP. It has
    // to exist before the loop below examines it.
    fs::create_symlink("loop", NativePath("loop"));
#endif
    for (const auto& c : cases) {
        const Existence found = files_.Examine(PathOf(c.name));
        EXPECT_EQ(found.regularFile, c.regular) << c.name;
        // The short form must agree with Examine in each case, also where the look-up itself
        // fails.
        EXPECT_EQ(files_.IsRegularFile(PathOf(c.name)), c.regular) << c.name;
        const std::string reason = ReasonText(found.reason);
        if (c.reason.empty()) {
            // Compared whole, because a search for an empty string succeeds in any text and would
            // let an unexpected reason through.
            EXPECT_EQ(reason, "") << c.name;
        } else {
            EXPECT_NE(reason.find(c.reason), std::string::npos) << c.name << ": " << reason;
        }
    }
}

TEST_F(NativeFileSystemTest, NoPathIsNoFile) {
    EXPECT_FALSE(files_.IsRegularFile(""));
    // 0xC3 opens a two-byte UTF-8 sequence, and its second byte is missing.
    EXPECT_FALSE(files_.IsRegularFile("\xC3"));  // no valid UTF-8
}

TEST_F(NativeFileSystemTest, OpenFileGivesLengthAndBytesAtAnyOffset) {
    // Dots with two marks, at bytes 10 to 11 and 4990 to 4999, so that a read from a wrong offset
    // gives wrong text.
    std::string content(5000, '.');
    content.replace(10, 2, "XY");
    content.replace(4990, 10, "0123456789");
    WriteFile(NativePath("头.05"), content);

    const auto [file, error, resourceShort] = files_.OpenForReading(PathOf("头.05"));
    ASSERT_NE(file, nullptr) << error;
    EXPECT_EQ(file->Size(), 5000);

    struct Read {
        std::uint64_t offset;
        std::size_t length;
        std::string expected;
    };
    // At offset 4995 only 5 of the 5000 bytes are left, so a read of 10 gives "56789". At 5000 and
    // far beyond, at 1048576, it gives none.
    for (const Read& r : std::array<Read, 4>{{{10, 2, "XY"},
                                              {4995, 10, "56789"},  // runs past the end
                                              {5000, 4, ""},
                                              {1u << 20, 4, ""}}}) {
        std::string buffer(r.length, '\0');
        // The buffer's size is the length asked for, and the result is the count of bytes read.
        // Reading at or past the end is a count of 0, not an empty optional, which would fail the
        // next line.
        const auto got = file->ReadAt(r.offset, buffer);
        ASSERT_TRUE(got.has_value()) << r.offset;
        // Only the first *got bytes count; the rest of the buffer was not filled by a short read.
        EXPECT_EQ(buffer.substr(0, *got), r.expected) << r.offset;
    }
}

TEST_F(NativeFileSystemTest, OpeningFailsWithReasonForFolderAndMissingFile) {
    fs::create_directory(NativePath("目录"));
    // Unlike Examine, which gives no reason for a missing path, opening one must say why it
    // failed.
    for (const char* name : {"目录", "无此文件"}) {
        const auto [file, error, resourceShort] = files_.OpenForReading(PathOf(name));
        EXPECT_EQ(file, nullptr) << name;
        EXPECT_FALSE(error.empty()) << name;
    }
}

// A file being checked stays free for the program that writes it: it can still
// be written to and renamed while it is open here.
TEST_F(NativeFileSystemTest, OpenFileLetsOthersWriteAndRename) {
    WriteFile(NativePath("XY~0234.05"), "1234");
    // The open file lives until the end of the test, so the write and the rename below both happen
    // while it is held. On Windows that works only if the open shares writing and deleting.
    const auto [file, error, resourceShort] = files_.OpenForReading(PathOf("XY~0234.05"));
    ASSERT_NE(file, nullptr) << error;

    {
        // The inner block closes this writer before the rename, since on Windows the stream's own
        // handle could block it and hide what is being tested.
        std::ofstream writer(NativePath("XY~0234.05"), std::ios::binary | std::ios::app);
        writer << "56";
        // Pushes the bytes to the system now, so that good() tells whether the write was really
        // accepted.
        writer.flush();
        EXPECT_TRUE(writer.good());
    }
    // With an error code the rename does not throw, and a refusal is shown with its message.
    std::error_code renameError;
    fs::rename(NativePath("XY~0234.05"), NativePath("XY~0234.05.old"), renameError);
    EXPECT_FALSE(renameError) << renameError.message();
    EXPECT_EQ(ReadFile(NativePath("XY~0234.05.old")), "123456");
}

struct RenameCase {
    const char* label;
    const char* from;
    const char* to;
    bool targetExists;
    RenameResult::Kind expected;
};

void PrintTo(const RenameCase& c, std::ostream* os) {
    *os << c.label;
}

class RenameNoReplaceTest : public NativeFileSystemTest,
                            public ::testing::WithParamInterface<RenameCase> {};

// The two files differ in content, so the checks can tell which one stands at a name afterwards,
// not merely that one does.
TEST_P(RenameNoReplaceTest, RenamesOnlyOntoAFreeName) {
    const RenameCase& c = GetParam();
    WriteFile(NativePath(c.from), "source");
    if (c.targetExists) {
        WriteFile(NativePath(c.to), "target");
    }

    const RenameResult result = files_.RenameNoReplace(PathOf(c.from), PathOf(c.to));
    EXPECT_EQ(result.kind, c.expected) << result.error;
    // After a success the old name must be gone and the new one must hold the source. The checks
    // below the return are for a refused rename, which must leave both files as they were.
    if (c.expected == RenameResult::Kind::Renamed) {
        EXPECT_FALSE(fs::exists(NativePath(c.from)));
        EXPECT_EQ(ReadFile(NativePath(c.to)), "source");
        return;
    }
    // An existing target is a kind of its own, yet it carries an error text as a failure does.
    EXPECT_FALSE(result.error.empty());
    EXPECT_EQ(ReadFile(NativePath(c.from)), "source");
    if (c.targetExists) {
        EXPECT_EQ(ReadFile(NativePath(c.to)), "target");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Targets, RenameNoReplaceTest,
    ::testing::Values(RenameCase{"FreeName", "XY~234.05", "XY~0234.05WN_", false,
                                 RenameResult::Kind::Renamed},
                      RenameCase{"ChineseNames", "数据~7.3", "数据~07.3WN_WS_-68", false,
                                 RenameResult::Kind::Renamed},
                      RenameCase{"ExistingTarget", "XY~234.05", "XY~0234.05WN_", true,
                                 RenameResult::Kind::TargetExists},
                      RenameCase{"ExistingChineseTarget", "数据~7.3", "数据~07.3WN_", true,
                                 RenameResult::Kind::TargetExists}),
    [](const auto& info) { return std::string(info.param.label); });

// A missing source is Failed, not TargetExists, and must not leave an empty file at the new name.
TEST_F(NativeFileSystemTest, RenameOfMissingFileFailsWithReason) {
    const RenameResult result =
        files_.RenameNoReplace(PathOf("XY~234.05"), PathOf("XY~0234.05WN_"));
    EXPECT_EQ(result.kind, RenameResult::Kind::Failed);
    EXPECT_FALSE(result.error.empty());
    EXPECT_FALSE(fs::exists(NativePath("XY~0234.05WN_")));
}

TEST_F(NativeFileSystemTest, IdentityFollowsTheFileNotTheName) {
    WriteFile(NativePath("数据.05"), "first");
    const auto opened = files_.OpenForReading(PathOf("数据.05"));
    ASSERT_TRUE(opened.file) << opened.error;
    const auto first = files_.IdentityAt(PathOf("数据.05"));
    // Two empty optionals compare equal, so without this check the comparisons below could pass
    // with no identity at all.
    ASSERT_TRUE(first);
    // The identity found by path and the one taken from the open file must match, so that a caller
    // can tell whether the path still names the file it opened.
    EXPECT_EQ(first, opened.file->Identity());
    // Renamed, it is the same file; a new file under the old name is another.
    ASSERT_EQ(files_.RenameNoReplace(PathOf("数据.05"), PathOf("moved")).kind,
              RenameResult::Kind::Renamed);
    EXPECT_EQ(files_.IdentityAt(PathOf("moved")), first);
    // The first file still exists as "moved", so the system cannot hand its file number to the new
    // one, which would make the two look alike.
    WriteFile(NativePath("数据.05"), "second");
    const auto second = files_.IdentityAt(PathOf("数据.05"));
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_EQ(files_.IdentityAt(PathOf("nothing")), std::nullopt);
}

// Shared by the two decoders' tests. An empty optional means the text is refused; an empty string
// is a valid result.
struct DecodeCase {
    const char* label;
    std::string_view bytes;
    std::optional<std::string> expected;
};

void PrintTo(const DecodeCase& c, std::ostream* os) {
    *os << c.label;
}

class DecodeCp936Test : public ::testing::TestWithParam<DecodeCase> {};

// The optional is compared whole, so a refusal and an empty text cannot be mistaken for each
// other.
TEST_P(DecodeCp936Test, DecodesGbkOrRefuses) {
    EXPECT_EQ(DecodeCp936(GetParam().bytes), GetParam().expected);
}

// Bytes below 0x80 stand alone and a lead byte takes the next one with it: CA FD BE DD gives two
// characters. A lead byte at the end refuses the whole text, even when what came before it, as in
// "A\xCA", could be decoded.
INSTANTIATE_TEST_SUITE_P(
    Texts, DecodeCp936Test,
    ::testing::Values(DecodeCase{"Empty", "", std::string()},
                      DecodeCase{"Ascii", "XY", std::string("XY")},
                      DecodeCase{"AsciiWithLineFeed", "X\n", std::string("X\n")},
                      DecodeCase{"TwoHanzi", "\xCA\xFD\xBE\xDD", std::string("数据")},
                      DecodeCase{"OneHanzi", "\xCD\xB7", std::string("头")},
                      DecodeCase{"GbkExtension", "\x81\x40", std::string("丂")},
                      DecodeCase{"FullWidthBlank", "\xA1\xA1", std::string("\u3000")},
                      DecodeCase{"AsciiThenHanzi", "A\xCD\xB7", std::string("A头")},
                      DecodeCase{"LoneLeadByte", "\xCA", std::nullopt},
                      DecodeCase{"AsciiThenLoneLeadByte", "A\xCA", std::nullopt},
                      DecodeCase{"ByteFF", "\xFF", std::nullopt}),
    [](const auto& info) { return std::string(info.param.label); });

// Lists of paths as other programs write them.
class TextToUtf8Test : public ::testing::TestWithParam<DecodeCase> {};

// The copy is made from a view with its length, so zero bytes inside UTF-16 text are kept.
TEST_P(TextToUtf8Test, FollowsTheByteOrderMark) {
    EXPECT_EQ(TextToUtf8(std::string(GetParam().bytes)), GetParam().expected);
}

using namespace std::string_view_literals;

// FF FE puts the low byte first, so 70 65 is U+6570; after FE FF the same character is 65 70. The
// pair D840 DC00 gives 0x10000 + (0x40 << 10) + 0 = U+20000. D800 followed by 0041 has no second
// half, and an odd length leaves half a unit, so both are refused. The sv suffix keeps the zero
// bytes, where a plain literal would end at the first.
INSTANTIATE_TEST_SUITE_P(
    Lists, TextToUtf8Test,
    ::testing::Values(
        DecodeCase{"Empty", "", std::string()},
        DecodeCase{"Ascii", "a/b\r\n", std::string("a/b\r\n")},
        DecodeCase{"Utf8", "数据/a\n", std::string("数据/a\n")},
        DecodeCase{"Utf8WithMark", "\xEF\xBB\xBF数据/a\n", std::string("数据/a\n")},
        DecodeCase{"OnlyTheMark", "\xEF\xBB\xBF", std::string()},
        DecodeCase{"Utf16LittleEndian", "\xFF\xFE\x70\x65\x6E\x63/\0a\0\r\0\n\0"sv,
                   std::string("数据/a\r\n")},
        DecodeCase{"Utf16BigEndian", "\xFE\xFF\x65\x70\x63\x6E\0/\0a\0\r\0\n"sv,
                   std::string("数据/a\r\n")},
        DecodeCase{"Utf16SurrogatePair", "\xFF\xFE\x40\xD8\x00\xDC"sv, std::string("\U00020000")},
        DecodeCase{"Utf16UnpairedSurrogate", "\xFF\xFE\x00\xD8\x41\x00"sv, std::nullopt},
        DecodeCase{"Utf16OddLength", "\xFF\xFE\x61\x00\x62"sv, std::nullopt}),
    [](const auto& info) { return std::string(info.param.label); });

// Without a mark, text that is not UTF-8 is in the system's code page where
// Windows keeps one; elsewhere file names are bytes and stay as they are.
TEST(TextToUtf8, LegacyCodePage) {
    // No valid UTF-8: CA needs a following byte from 80 to BF, and FD is not one.
    const std::string gbk = "D:\\\xCA\xFD\xBE\xDD\\a";
#ifdef _WIN32
    // The expected text holds only where the system decodes these bytes as GBK; another code page
    // would give other characters.
    if (GetACP() != 936) {
        GTEST_SKIP() << "the ANSI code page is " << GetACP() << ", not 936";
    }
    EXPECT_EQ(TextToUtf8(gbk), std::string("D:\\数据\\a"));
#else
    // Returned byte for byte, so the path still names the file it was written for.
    EXPECT_EQ(TextToUtf8(gbk), gbk);
#endif
}

}  // namespace
}  // namespace datacheck
