// SPDX-License-Identifier: GPL-3.0-or-later
// The JSON strings and numbers of reports, written and read back: the byte
// scans that skip eight plain bytes at a time must find a special byte
// wherever it stands, and a number read where it lies must equal one read
// byte by byte.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "report/json/JsonReport.h"
#include "report/json/JsonStreamReader.h"
#include "tests/support/JsonEventWords.h"

namespace datacheck::report {
namespace {

// The words of `text` read from memory, or "error: ..." with the reason.
std::string WordsOf(const std::string& text) {
    JsonStreamReader reader{std::string_view(text)};
    test::JsonEventWords events;
    std::string error;
    return reader.Read(events, error) ? events.words : "error: " + error;
}

// Every byte that must be escaped, and bytes beside which a scan could go
// wrong (the last plain byte, a byte above 0x7f, a byte of a longer
// character), stand at every place of a string longer than two words: written
// as the JSON library writes it, and read back as it was.
TEST(JsonStringBytes, EverySpecialByteAtEveryPlace) {
    const std::string specials[] = {"\"",   "\\",   std::string(1, '\0'),
                                    "\x01", "\x1f", "\n",
                                    " ",    "!",    "#",
                                    "[",    "]",    "\x7f",
                                    "é",    "数",   "😀"};
    for (const auto& special : specials) {
        for (std::size_t at = 0; at <= 20; ++at) {
            std::string text(20, 'a');
            text.insert(at, special);
            std::string written;
            AppendJsonString(written, text);
            ASSERT_EQ(written, nlohmann::json(text).dump()) << at << " " << special;
            test::JsonEventWords expected;
            expected.String(text);
            ASSERT_EQ(WordsOf(written), expected.words) << at << " " << special;
        }
    }
}

TEST(JsonStringBytes, ControlCharactersAreRefusedWherever) {
    for (std::size_t at = 0; at <= 17; ++at) {
        std::string text(19, 'a');
        text.front() = text.back() = '"';
        text.insert(1 + at, "\x02");
        EXPECT_NE(WordsOf(text).find("a control character"), std::string::npos) << at;
    }
}

struct NumberCase {
    const char* name;
    std::string text;
    std::string words;  // or the start of the reason it is refused
};

void PrintTo(const NumberCase& c, std::ostream* out) {
    *out << c.name;
}

class JsonNumberTest : public testing::TestWithParam<NumberCase> {};

// Each number alone, and inside an array so that a blank or a bracket follows
// it: a number at the text's very end is read byte by byte, one within it
// where it lies.
TEST_P(JsonNumberTest, ReadAsItsDigitsSay) {
    const NumberCase& c = GetParam();
    EXPECT_EQ(WordsOf(c.text), c.words);
    const std::string inArray = WordsOf("[" + c.text + "]");
    if (c.words.rfind("error:", 0) == 0) {
        EXPECT_EQ(inArray.rfind("error:", 0), 0u) << inArray;
    } else {
        EXPECT_EQ(inArray, "[ " + c.words + " ]");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, JsonNumberTest,
    testing::Values(
        NumberCase{"Zero", "0", "u0"}, NumberCase{"NegativeZero", "-0", "i0"},
        NumberCase{"Whole", "1179900", "u1179900"}, NumberCase{"Negative", "-42", "i-42"},
        NumberCase{"NineteenDigits", "9999999999999999999", "u9999999999999999999"},
        NumberCase{"LargestUnsigned", "18446744073709551615", "u18446744073709551615"},
        NumberCase{"BeyondUnsigned", "18446744073709551616", "fraction"},
        NumberCase{"SmallestSigned", "-9223372036854775808", "i-9223372036854775808"},
        NumberCase{"BelowSigned", "-9223372036854775809", "fraction"},
        NumberCase{"Point", "1.5", "fraction"}, NumberCase{"Exponent", "2e3", "fraction"},
        NumberCase{"LeadingZero", "012", "error: more after the text's value at byte 1"},
        NumberCase{"MinusAlone", "-", "error: a number without digits at byte 1"},
        NumberCase{"PointWithoutDigits", "1.",
                   "error: a number without digits after its point at byte 2"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace datacheck::report
