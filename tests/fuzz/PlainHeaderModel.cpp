// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/fuzz/PlainHeaderModel.h"

#include <cstdint>
#include <string>

namespace datacheck::fuzz {
namespace {

// What a text-mode stream positioned at `offset` delivers: carriage returns
// dropped, the first Ctrl-Z ends it.
class TextFrom {
public:
    TextFrom(std::string_view file, std::uint64_t offset) : file_(file), pos_(offset) {}

    // The next character, or -1 at the end of input.
    int Peek() {
        // Moves past carriage returns for good but stays on the character it returns, so peeking
        // again gives the same one. An offset beyond the file reads as the end of input.
        while (pos_ < file_.size() && file_[pos_] == '\r') {
            ++pos_;
        }
        if (pos_ >= file_.size() || file_[pos_] == '\x1A') {
            return -1;
        }
        return static_cast<unsigned char>(file_[pos_]);
    }
    // Call it after a Peek that did not return -1: that Peek has already moved past carriage
    // returns, so one step takes exactly the character seen.
    void Take() { ++pos_; }

private:
    std::string_view file_;
    std::uint64_t pos_;
};

// Takes at most two characters. A line feed is kept but ends the code, so "A\nB" gives "A\n"; a
// NUL cuts the code before it.
std::string NameCodeFrom(TextFrom text) {
    std::string code;
    while (code.size() < 2 && text.Peek() != -1) {
        code.push_back(static_cast<char>(text.Peek()));
        text.Take();
        if (code.back() == '\n') {
            break;
        }
    }
    return code.substr(0, code.find('\0'));
}

std::optional<std::int32_t> NumberFrom(TextFrom text) {
    const std::string_view blanks = " \t\n\v\f";
    while (text.Peek() != -1 && blanks.find(static_cast<char>(text.Peek())) != blanks.npos) {
        text.Take();
    }
    const bool negative = text.Peek() == '-';
    if (text.Peek() == '-' || text.Peek() == '+') {
        text.Take();
    }
    std::string digits;
    while (text.Peek() >= '0' && text.Peek() <= '9') {
        digits.push_back(static_cast<char>(text.Peek()));
        text.Take();
    }
    if (digits.empty()) {
        return std::nullopt;
    }
    // Drops leading zeros but keeps one digit: "0007" becomes "7", and "000", where the search
    // gives npos, becomes "0".
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
    // More than ten significant digits cannot fit 32 bits, and stopping here keeps std::stoll from
    // throwing on a huge number.
    if (digits.size() > 10) {
        return std::nullopt;
    }
    const long long magnitude = std::stoll(digits);
    // The sign is applied in the wider type, so that -2147483648 is accepted while 2147483648 is
    // refused.
    const long long value = negative ? -magnitude : magnitude;
    if (value < INT32_MIN || value > INT32_MAX) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

}  // namespace

HeaderFields ReadHeaderPlainly(std::string_view file) {
    HeaderFields fields;
    fields.nameCode = NameCodeFrom(TextFrom(file, kNameCodeOffset));
    fields.nameNumber = NumberFrom(TextFrom(file, kNameNumberOffset));
    fields.extensionNumber = NumberFrom(TextFrom(file, kExtensionNumberOffset));
    fields.recordCount = NumberFrom(TextFrom(file, kRecordCountOffset));
    fields.formatCode = NumberFrom(TextFrom(file, kFormatCodeOffset));
    return fields;
}

}  // namespace datacheck::fuzz
