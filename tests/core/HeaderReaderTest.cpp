// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/rule/HeaderReader.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "tests/support/FileBytes.h"
#include "tools/datafile/DataHeader.h"

namespace datacheck {
namespace {

using dataheader::HeaderBytes;
using dataheader::HeaderText;
using test::Patch;

// Reads from memory, where no read should fail, and hands back just the fields. Tests that expect
// a failing read call ReadHeader themselves.
HeaderFields Read(const std::string& bytes) {
    MemoryByteSource source(bytes);
    const HeaderRead read = ReadHeader(source);
    EXPECT_FALSE(read.readFailed);
    return read.fields;
}

TEST(HeaderReader, ReadsTheFiveFieldsOfAnOrdinaryHeader) {
    // The strings stand for name code, name number, extension number, record count and format
    // code, in that order. The text behind the header must not leak into a field.
    const HeaderFields f =
        Read(HeaderBytes({"AB", "12345", "17", "20", "11"}) + std::string(500, 'x'));
    EXPECT_EQ(f.nameCode, "AB");
    EXPECT_EQ(f.nameNumber, 12345);
    EXPECT_EQ(f.extensionNumber, 17);
    EXPECT_EQ(f.recordCount, 20);
    EXPECT_EQ(f.formatCode, 11);
}

// The edit is a function and not a text to insert, because two of the cases shorten the file
// instead.
struct NameCodeCase {
    const char* name;
    std::function<void(std::string&)> edit;
    std::string expected;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const NameCodeCase& c, std::ostream* os) {
    *os << c.name;
}

class NameCodeTest : public testing::TestWithParam<NameCodeCase> {};

// The name code starts at offset 10, where the edits are made.
TEST_P(NameCodeTest, ReadsALineOfAtMostTwoCharacters) {
    std::string bytes = HeaderBytes();
    GetParam().edit(bytes);
    EXPECT_EQ(Read(bytes).nameCode, GetParam().expected);
}

// Carriage returns are dropped before characters are counted, so six bytes "\r\r\rA\r\rB" still
// give "AB". A line feed is kept and ends the line: "\nZ" gives "\n" alone. Ctrl-Z and NUL end the
// text and are not kept. The NUL cases pass a length, since a plain literal would be cut at the
// NUL.
INSTANTIATE_TEST_SUITE_P(
    TextMode, NameCodeTest,
    testing::Values(
        NameCodeCase{"CarriageReturnDropped", [](auto& b) { Patch(b, 10, "A\rB"); }, "AB"},
        NameCodeCase{"ManyCarriageReturns", [](auto& b) { Patch(b, 10, "\r\r\rA\r\rB"); }, "AB"},
        NameCodeCase{"LineFeedSecondKept", [](auto& b) { Patch(b, 10, "Q\nZ"); }, "Q\n"},
        NameCodeCase{"LineFeedFirstEndsLine", [](auto& b) { Patch(b, 10, "\nZ"); }, "\n"},
        NameCodeCase{"CtrlZSecondEndsInput", [](auto& b) { Patch(b, 10, "Q\x1AZ"); }, "Q"},
        NameCodeCase{"CtrlZFirstGivesNothing", [](auto& b) { Patch(b, 10, "\x1AZ"); }, ""},
        NameCodeCase{"NulFirstGivesNothing", [](auto& b) { Patch(b, 10, std::string("\0Z", 2)); },
                     ""},
        NameCodeCase{"NulSecondCuts", [](auto& b) { Patch(b, 10, std::string("Q\0", 2)); }, "Q"},
        NameCodeCase{"DoubleByteCharacter", [](auto& b) { Patch(b, 10, "\xB1\xED"); }, "\xB1\xED"},
        NameCodeCase{"FileEndsInside", [](auto& b) { b.resize(11); }, "X"},
        NameCodeCase{"FileEndsBefore", [](auto& b) { b.resize(5); }, ""}),
    [](const auto& info) { return info.param.name; });

// An empty expected value means that no number could be read, which differs from reading 0.
struct NumberCase {
    const char* name;
    std::string text;  // placed at the name number's offset, 42
    std::optional<std::int32_t> expected;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const NumberCase& c, std::ostream* os) {
    *os << c.name;
}

class NumberTest : public testing::TestWithParam<NumberCase> {};

// The text is laid over blanks and not over the default header: "+5" written straight over the
// default 234 would leave "+54" and read as 54.
TEST_P(NumberTest, ReadsLikeScanfPercentD) {
    std::string bytes = HeaderBytes();
    Patch(bytes, 42, std::string(30, ' '));
    Patch(bytes, 42, GetParam().text);
    EXPECT_EQ(Read(bytes).nameNumber, GetParam().expected);
}

// Reading is decimal and stops at the first character that does not fit, so "0x1F" gives 0. A sign
// needs its digit right behind it. Values outside 32 bits give no number instead of wrapping
// round. The literal in StopsAtNul is split because "\06" would be a single octal escape.
INSTANTIATE_TEST_SUITE_P(
    TextMode, NumberTest,
    testing::Values(NumberCase{"Plain", "234", 234},
                    NumberCase{"CarriageReturnInsideDigits", "1\r2", 12},
                    NumberCase{"BlanksAndLineBreaksBefore", "\n \t\r\n\v\f 77", 77},
                    NumberCase{"LeadingZerosMeanNothing", "0007", 7},
                    NumberCase{"HexPrefixReadsAsZero", "0x1F", 0}, NumberCase{"Plus", "+5", 5},
                    NumberCase{"Minus", "-7", -7}, NumberCase{"SignAlone", "- 7", std::nullopt},
                    NumberCase{"Letters", "AB12", std::nullopt},
                    NumberCase{"CtrlZBeforeDigits", " \x1A 12", std::nullopt},
                    NumberCase{"StopsAtNul",
                               std::string("45\0"
                                           "6",
                                           4),
                               45},
                    NumberCase{"Int32Max", "2147483647", 2147483647},
                    NumberCase{"BeyondInt32Max", "2147483648", std::nullopt},
                    NumberCase{"Int32Min", "-2147483648", INT32_MIN},
                    NumberCase{"BeyondInt32Min", "-2147483649", std::nullopt}),
    [](const auto& info) { return info.param.name; });

TEST(HeaderReader, DigitsRunningIntoTheFormatCodeBelongToBothFields) {
    std::string bytes = HeaderBytes();
    // The record count takes all six digits from 118. The format code starts further along in the
    // same run and reads only its tail, which gives 11.
    Patch(bytes, 118, "100011");
    const HeaderFields f = Read(bytes);
    EXPECT_EQ(f.recordCount, 100011);
    EXPECT_EQ(f.formatCode, 11);
}

// Ctrl-Z ends the scan of the field that meets it, but the next field starts afresh at its own
// offset. The two marks at 20 and 100 lie between fields, so no scan meets them.
TEST(HeaderReader, CtrlZBeforeAFieldOffsetDoesNotEndTheNextField) {
    std::string bytes = HeaderBytes({"AB", "7", "3", "0", "11"});
    Patch(bytes, 20, "\x1A");
    Patch(bytes, 100, "\x1A");
    const HeaderFields f = Read(bytes);
    EXPECT_EQ(f.nameNumber, 7);
    EXPECT_EQ(f.extensionNumber, 3);
    EXPECT_EQ(f.recordCount, 0);
    EXPECT_EQ(f.formatCode, 11);
}

TEST(HeaderReader, FileEndingEarlyLeavesLaterNumbersWithoutValue) {
    std::string bytes = HeaderBytes();
    // The cut falls between the extension number and the record count at 118. The extension
    // number's 0 is a value that was read; the later two have none, and that makes the numbers
    // incomplete.
    bytes.resize(100);
    const HeaderFields f = Read(bytes);
    EXPECT_EQ(f.nameNumber, 234);
    EXPECT_EQ(f.extensionNumber, 0);
    EXPECT_FALSE(f.recordCount.has_value());
    EXPECT_FALSE(f.formatCode.has_value());
    EXPECT_FALSE(f.numbersComplete());
}

// Blanks from the record count's offset far past the first read: both the record
// count and the format code, which starts inside the same blanks, find the
// digits behind them.
TEST(HeaderReader, FieldsWhoseBlanksRunPastTheFirstRead) {
    std::string bytes = HeaderBytes();
    // The 9 is there to catch a reader that carries on after the record count: the format code
    // scans from its own offset inside the blanks, so it too stops at 42.
    Patch(bytes, 118, std::string(200000, ' ') + "\r\n 42 9");
    const HeaderFields f = Read(bytes);
    EXPECT_EQ(f.recordCount, 42);
    EXPECT_EQ(f.formatCode, 42);
}

// Serves bytes from memory until a read starts at or past a chosen offset.
class FailingSource final : public ByteSource {
public:
    explicit FailingSource(std::string bytes, std::uint64_t failFrom)
        : bytes_(std::move(bytes)), failFrom_(failFrom) {}
    std::optional<std::size_t> ReadAt(std::uint64_t offset, std::span<char> buffer) override {
        // Only the start of a read decides. One that begins below the limit succeeds even if its
        // buffer reaches beyond it.
        if (offset >= failFrom_) {
            return std::nullopt;
        }
        return MemoryByteSource(bytes_).ReadAt(offset, buffer);
    }

private:
    std::string bytes_;
    std::uint64_t failFrom_;
};

// With a limit of 0 the very first read fails, so no number can be complete.
TEST(HeaderReader, ReportsAFailedRead) {
    FailingSource source(HeaderBytes(), 0);
    const HeaderRead read = ReadHeader(source);
    EXPECT_TRUE(read.readFailed);
    EXPECT_FALSE(read.fields.numbersComplete());
}

TEST(HeaderReader, ReportsAReadFailingPastTheFirstWindow) {
    std::string bytes = HeaderBytes();
    // The digits land at offset 10118, while reads starting at 4096 or later fail. The reader has
    // seen nothing but blanks by then, and must report the failure instead of treating the field
    // as merely empty.
    Patch(bytes, 118, std::string(10000, ' ') + "5 9");
    FailingSource source(bytes, 4096);
    const HeaderRead read = ReadHeader(source);
    EXPECT_TRUE(read.readFailed);
    EXPECT_FALSE(read.fields.recordCount.has_value());
}

}  // namespace
}  // namespace datacheck
