// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/rule/HeaderReader.h"

#include <array>
#include <string_view>
#include <vector>

namespace datacheck {
namespace {

constexpr int kEndOfInput = -1;
// One read of this size covers every field of an ordinary header.
constexpr std::size_t kFirstWindow = 4096;
// Later reads, only for fields whose blanks or digits run past the first window.
constexpr std::size_t kLaterWindow = 64 * 1024;

// The bytes a run skipped in one pass may hold. Carriage returns belong to
// every run: text-mode input drops them wherever they stand. A plain array,
// looked up once per byte without a call also in unoptimised builds.
struct ByteSet {
    bool has[256];
};
constexpr ByteSet RunOf(std::string_view bytes) {
    ByteSet set{};
    set.has[static_cast<unsigned char>('\r')] = true;
    for (const char b : bytes) {
        set.has[static_cast<unsigned char>(b)] = true;
    }
    return set;
}
constexpr ByteSet kCarriageReturns = RunOf("");
constexpr ByteSet kBlanks = RunOf(" \t\n\v\f");  // the white space of "%d"
constexpr ByteSet kZeros = RunOf("0");

class TextModeCursor {
public:
    explicit TextModeCursor(ByteSource& source) : source_(source) {}

    // Positioning also clears an end of input met while reading before.
    void Seek(std::uint64_t offset) {
        pos_ = offset;
        ended_ = false;
    }

    // The next character without taking it, or kEndOfInput.
    int Peek() {
        if (ended_ || !Fill()) {
            ended_ = true;
            return kEndOfInput;
        }
        auto c = static_cast<unsigned char>(window_[pos_ - windowStart_]);
        if (c == '\r') {  // dropped wherever it stands, with any that follow
            Skip(kCarriageReturns);
            if (ended_ || !Fill()) {
                ended_ = true;
                return kEndOfInput;
            }
            c = static_cast<unsigned char>(window_[pos_ - windowStart_]);
        }
        if (c == 0x1A) {  // Ctrl-Z ends text-mode input
            ended_ = true;
            return kEndOfInput;
        }
        return c;
    }

    // Takes the run of bytes from `run` that starts here, a window at a time:
    // runs of megabytes cost one pass and no call per byte. No run holds Ctrl-Z.
    void Skip(const ByteSet& run) {
        while (!ended_ && Fill()) {
            const char* const begin = window_.data() + (pos_ - windowStart_);
            const char* const end = window_.data() + windowLength_;
            const char* p = begin;
            while (p != end && run.has[static_cast<unsigned char>(*p)]) {
                ++p;
            }
            pos_ += static_cast<std::uint64_t>(p - begin);
            if (p != end) {
                return;
            }
        }
    }

    // Takes the character that Peek returned.
    void Advance() { ++pos_; }

    std::uint64_t Position() const { return pos_; }
    bool Failed() const { return failed_; }
    const Reason& Error() const { return error_; }

private:
    bool Fill() {
        if (pos_ >= windowStart_ && pos_ - windowStart_ < windowLength_) {
            return true;
        }
        if (failed_ || (endKnown_ && pos_ >= end_)) {
            return false;
        }
        const bool first = window_.empty();
        const std::uint64_t start = (first && pos_ < kFirstWindow) ? 0 : pos_;
        if (first) {
            window_ = firstWindow_;
        } else if (window_.size() != kLaterWindow) {
            laterWindow_.resize(kLaterWindow);
            window_ = laterWindow_;
        }
        const auto got = source_.ReadAt(start, window_);
        if (!got) {
            failed_ = true;
            error_ = source_.ReadError();
            windowLength_ = 0;
            return false;
        }
        windowStart_ = start;
        windowLength_ = *got;
        if (*got < window_.size()) {
            endKnown_ = true;
            end_ = start + *got;
        }
        return pos_ - windowStart_ < windowLength_;
    }

    ByteSource& source_;
    // Most headers need only the first window; it lives here, not on the heap.
    std::array<char, kFirstWindow> firstWindow_;
    std::vector<char> laterWindow_;
    std::span<char> window_;
    std::uint64_t windowStart_ = 0;
    std::size_t windowLength_ = 0;
    std::uint64_t pos_ = 0;
    std::uint64_t end_ = 0;
    bool endKnown_ = false;
    bool ended_ = false;
    bool failed_ = false;
    Reason error_;
};

bool IsDigit(int c) {
    return c >= '0' && c <= '9';
}

std::string ReadNameCode(TextModeCursor& cursor) {
    cursor.Seek(kNameCodeOffset);
    std::string value;
    while (value.size() < 2) {
        const int c = cursor.Peek();
        if (c == kEndOfInput) {
            break;
        }
        cursor.Advance();
        value.push_back(static_cast<char>(c));
        if (c == '\n') {
            break;
        }
    }
    if (const auto nul = value.find('\0'); nul != std::string::npos) {
        value.resize(nul);
    }
    return value;
}

// Blanks between a field's offset and its digits; remembered so that the next
// field, when it starts inside the same run, jumps to its end.
struct BlankRun {
    std::uint64_t from = 0;
    std::uint64_t to = 0;
    bool known = false;
};

std::optional<std::int32_t> ReadDecimal(TextModeCursor& cursor, std::uint64_t offset,
                                        BlankRun& run) {
    if (run.known && offset >= run.from && offset <= run.to) {
        cursor.Seek(run.to);
    } else {
        cursor.Seek(offset);
        run.from = offset;
    }
    cursor.Skip(kBlanks);
    run.to = cursor.Position();
    run.known = true;

    int c = cursor.Peek();
    bool negative = false;
    if (c == '+' || c == '-') {
        negative = c == '-';
        cursor.Advance();
        c = cursor.Peek();
    }
    if (!IsDigit(c)) {
        return std::nullopt;
    }
    cursor.Skip(kZeros);  // leading zeros mean nothing
    c = cursor.Peek();
    const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
    std::int64_t value = 0;
    while (IsDigit(c)) {
        value = value * 10 + (c - '0');
        if (value > limit) {
            return std::nullopt;  // beyond 32 bits: no valid header holds such a number
        }
        cursor.Advance();
        c = cursor.Peek();
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

}  // namespace

HeaderRead ReadHeader(ByteSource& source) {
    TextModeCursor cursor(source);
    BlankRun run;
    HeaderRead result;
    HeaderFields& f = result.fields;
    f.nameCode = ReadNameCode(cursor);
    f.nameNumber = ReadDecimal(cursor, kNameNumberOffset, run);
    f.extensionNumber = ReadDecimal(cursor, kExtensionNumberOffset, run);
    f.recordCount = ReadDecimal(cursor, kRecordCountOffset, run);
    f.formatCode = ReadDecimal(cursor, kFormatCodeOffset, run);
    result.readFailed = cursor.Failed();
    result.readError = cursor.Error();
    return result;
}

}  // namespace datacheck
