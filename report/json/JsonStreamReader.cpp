// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/json/JsonStreamReader.h"

#include <cerrno>
#include <charconv>
#include <cstring>

#include "core/text/Utf8.h"
#include "report/json/JsonBytes.h"

namespace datacheck::report {
namespace {

// Where a part of a longer text begins and ends: within the outermost
// object's array.
constexpr std::string_view kPartAt = "{[";

// Reads JSON in a loop of two steps, without recursion: Read calls ReadValue and, once a value is
// complete, ReadAfterValue, until one of them says Finished or Stopped. Containers still being
// read stand in a vector, so deep nesting uses no call stack. Bytes come through Fill and Peek,
// which may overwrite the block, so a pointer into it must not be kept across them. Errors go
// through Fail, while a stop by the events leaves the error text empty. The buffer text_ serves
// strings, names and slowly read numbers in turn, so an event must copy what it wants to keep.
bool IsDigit(int c) {
    return c >= '0' && c <= '9';
}

// Writes one to four bytes by the size of the code point: 0x20AC takes three, E2 82 AC. The caller
// must keep surrogates out, as they would be encoded here like any other value.
void AppendUtf8(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

// A block size of 0 becomes 1, since a read of no bytes would look like the end of the text. The
// block is allocated from blockSize_, which must therefore stay declared before block_. Nothing is
// read yet: the null pointers are equal, so the first Fill refills.
JsonStreamReader::JsonStreamReader(std::istream& in, std::size_t blockSize)
    : in_(&in),
      blockSize_(blockSize > 0 ? blockSize : 1),
      block_(std::make_unique_for_overwrite<char[]>(blockSize_)) {}

// The text is read in place and not copied, so its bytes must outlive the reader. With no stream
// set, Refill reports the end as soon as they are used up.
JsonStreamReader::JsonStreamReader(std::string_view text)
    : blockStart_(text.data()), at_(text.data()), end_(text.data() + text.size()) {}

bool JsonStreamReader::Refill() {
    // A short last block leaves the stream at its end and no longer good, so the next call stops
    // here without another read.
    if (!in_ || !*in_) {
        return false;
    }
    // Counted before the pointers move to the new block, so that Fail can give an offset from the
    // start of the whole text.
    consumed_ += static_cast<std::uint64_t>(end_ - blockStart_);
    // Cleared so that a failed read is not reported with an errno left by some earlier call.
    errno = 0;
    in_->read(block_.get(), static_cast<std::streamsize>(blockSize_));
    const auto got = static_cast<std::size_t>(in_->gcount());
    // Reaching the end in the middle of a block also makes the stream fail, but that is no error:
    // gcount still tells how many bytes came. Only a failure without the end, or a bad stream, is
    // one.
    if (!*in_ && (!in_->eof() || in_->bad())) {
        readError_ = errno != 0 ? errno : EIO;
        return false;
    }
    blockStart_ = at_ = block_.get();
    end_ = at_ + got;
    return got > 0;
}

// Goes on over as many blocks as the blanks fill, and stops at the first other byte or at the end
// of the text, which the caller then sees through Peek.
void JsonStreamReader::SkipBlanksSlowly() {
    while (Fill()) {
        const char* p = at_;
        while (p != end_ && IsBlank(*p)) {
            ++p;
        }
        at_ = p;
        if (p != end_) {
            return;
        }
    }
}

bool JsonStreamReader::Fail(std::string& error, const std::string& why) {
    // After a failed read the text only seems to end, so no JSON error is written and the caller
    // learns the cause from ReadError. Returning false lets callers return the call itself.
    if (readError_ == 0) {
        const std::uint64_t offset = consumed_ + static_cast<std::uint64_t>(at_ - blockStart_);
        error = why + " at byte " + std::to_string(offset);
    }
    return false;
}

bool JsonStreamReader::ReadHex(std::uint32_t& value, std::string& error) {
    value = 0;
    for (int i = 0; i < 4; ++i) {
        // Peek refills when needed, so an escape cut by the end of a block is read like any other.
        const int c = Peek();
        std::uint32_t digit = 0;
        if (IsDigit(c)) {
            digit = static_cast<std::uint32_t>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            digit = static_cast<std::uint32_t>(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
            digit = static_cast<std::uint32_t>(c - 'A' + 10);
        } else {
            return Fail(error, "a \\u escape without four hexadecimal digits");
        }
        ++at_;
        value = value * 16 + digit;
    }
    return true;
}

// Called with the backslash already passed. Appends what the escape stands for, or fails with at_
// near the byte that does not fit.
bool JsonStreamReader::ReadEscape(std::string& out, std::string& error) {
    const int c = Peek();
    if (c < 0) {
        return Fail(error, "the text ends within a string");
    }
    ++at_;
    switch (c) {
        case '"':
        case '\\':
        case '/':
            out += static_cast<char>(c);
            return true;
        case 'b':
            out += '\b';
            return true;
        case 'f':
            out += '\f';
            return true;
        case 'n':
            out += '\n';
            return true;
        case 'r':
            out += '\r';
            return true;
        case 't':
            out += '\t';
            return true;
        case 'u':
            break;
        default:
            return Fail(error, "an unknown escape in a string");
    }
    std::uint32_t unit = 0;
    if (!ReadHex(unit, error)) {
        return false;
    }
    // A low surrogate counts only after a high one, and that case takes it below; alone it has no
    // UTF-8 form.
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
        return Fail(error, "a lone low surrogate in a string");
    }
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        std::uint32_t low = 0;
        // The comma operators step over the backslash and then the 'u', each only after it has
        // been seen, before the four digits are read.
        if (Peek() != '\\' || (++at_, Peek() != 'u') || (++at_, !ReadHex(low, error))) {
            // ReadHex may have given its own reason already, which is kept; otherwise the missing
            // escape is named here.
            return error.empty() ? Fail(error, "a high surrogate without its low one") : false;
        }
        if (low < 0xDC00 || low > 0xDFFF) {
            return Fail(error, "a high surrogate without its low one");
        }
        // The pair gives ten bits each above 0x10000: D83D and DE00 make 0x10000 + 0xF400 + 0x200
        // = 0x1F600.
        unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
    }
    AppendUtf8(out, unit);
    return true;
}

// Expects at_ on the opening quote, which the caller has seen through Peek. Leaves at_ after the
// closing one.
bool JsonStreamReader::ReadString(std::string& out, std::string& error) {
    out.clear();
    ++at_;  // the opening quote
    // What an escape stands for is UTF-8 as written; only the plain bytes
    // need a check, and only when one of them is beyond ASCII.
    unsigned char seen = 0;
    for (;;) {
        if (!Fill()) {
            return Fail(error, "the text ends within a string");
        }
        // Plain bytes are copied a run at a time.
        const char* const run = at_;
        at_ = FindJsonSpecial(run, end_, seen);
        out.append(run, static_cast<std::size_t>(at_ - run));
        // The run reached the end of the block and is already copied, so the next Fill may
        // overwrite it.
        if (at_ == end_) {
            continue;
        }
        const auto c = static_cast<unsigned char>(*at_);
        // The search stops at control characters, quotes and backslashes alike; JSON allows the
        // first in a string only as escapes.
        if (c < 0x20) {
            return Fail(error, "a control character in a string");
        }
        ++at_;
        if (c == '"') {
            break;
        }
        if (!ReadEscape(out, error)) {
            return false;
        }
    }
    // Checked on the joined string and not run by run, because a character of several bytes may be
    // split between two blocks.
    if ((seen & 0x80) != 0 && !IsValidUtf8(out)) {
        return Fail(error, "a string that is not UTF-8");
    }
    return true;
}

// Does not look at what follows the word: for "truex" the x is left to ReadAfterValue, which
// refuses it.
bool JsonStreamReader::ReadWord(std::string_view word, std::string& error) {
    for (const char expected : word) {
        if (Peek() != static_cast<unsigned char>(expected)) {
            return Fail(error, "an unknown word");
        }
        ++at_;
    }
    return true;
}

// Expects at_ on a '-' or a digit. The result is false only for a malformed number; a stop by the
// events is told through stopped.
bool JsonStreamReader::ReadNumber(JsonEvents& events, bool& stopped, std::string& error) {
    // Most numbers are whole and lie within the block: read where they are.
    // Anything else (a fraction, a leading zero, a number cut by the block's
    // end, one beyond 64 bits, no digits) is read byte by byte below.
    const bool negative = *at_ == '-';
    const char* const digitsStart = at_ + (negative ? 1 : 0);
    const char* digitsEnd = digitsStart;
    while (digitsEnd != end_ && IsDigit(static_cast<unsigned char>(*digitsEnd))) {
        ++digitsEnd;
    }
    const auto count = digitsEnd - digitsStart;
    // A number that touches the end of the block may go on in the next one, so it is left to the
    // slow way. So is one with a leading zero.
    if (digitsEnd != end_ && count > 0 && (count == 1 || *digitsStart != '0') &&
        *digitsEnd != '.' && *digitsEnd != 'e' && *digitsEnd != 'E') {
        if (negative) {
            std::int64_t value = 0;
            // On overflow nothing has been consumed, as at_ still stands on the sign, and the slow
            // way reads the number again.
            if (std::from_chars(at_, digitsEnd, value).ec == std::errc{}) {
                at_ = digitsEnd;
                stopped = !events.Integer(value);
                return true;
            }
        } else if (count <= 19) {  // below 10^19: no 64-bit overflow
            std::uint64_t value = 0;
            for (const char* d = digitsStart; d != digitsEnd; ++d) {
                value = value * 10 + static_cast<std::uint64_t>(*d - '0');
            }
            at_ = digitsEnd;
            stopped = !events.Unsigned(value);
            return true;
        }
    }
    // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
    std::string& digits = text_;
    digits.clear();
    const auto take = [&] {
        digits += static_cast<char>(Peek());
        ++at_;
    };
    const auto takeDigits = [&] {
        const std::size_t before = digits.size();
        while (IsDigit(Peek())) {
            take();
        }
        return digits.size() > before;
    };
    if (Peek() == '-') {
        take();
    }
    // A leading zero ends the whole part: of "01" only the 0 is taken, and the 1 is then refused
    // as something that cannot follow a value.
    if (Peek() == '0') {
        take();
    } else if (!takeDigits()) {
        return Fail(error, "a number without digits");
    }
    bool whole = true;
    if (Peek() == '.') {
        whole = false;
        take();
        if (!takeDigits()) {
            return Fail(error, "a number without digits after its point");
        }
    }
    if (Peek() == 'e' || Peek() == 'E') {
        whole = false;
        take();
        if (Peek() == '+' || Peek() == '-') {
            take();
        }
        if (!takeDigits()) {
            return Fail(error, "a number without digits in its exponent");
        }
    }
    const char* first = digits.data();
    const char* last = first + digits.size();
    if (whole && digits[0] == '-') {
        std::int64_t value = 0;
        if (std::from_chars(first, last, value).ec == std::errc{}) {
            stopped = !events.Integer(value);
            return true;
        }
    } else if (whole) {
        std::uint64_t value = 0;
        if (std::from_chars(first, last, value).ec == std::errc{}) {
            stopped = !events.Unsigned(value);
            return true;
        }
    }
    // Whole numbers that from_chars found out of range come here too, so they are passed on as
    // Fraction and are not an error.
    stopped = !events.Fraction();
    return true;
}

bool JsonStreamReader::ReadMemberName(JsonEvents& events, std::string& error) {
    if (Peek() != '"') {
        return Fail(error, "an object's member without a name");
    }
    // The name is told before its ':' is checked, so an event may already have been given when the
    // text turns out to be bad.
    if (!ReadString(text_, error) || !events.Key(text_)) {
        return false;
    }
    SkipBlanks();
    if (Peek() != ':') {
        return Fail(error, "a member's name without ':'");
    }
    ++at_;
    return true;
}

JsonStreamReader::Next JsonStreamReader::ReadValue(JsonEvents& events, std::vector<char>& open,
                                                   bool endsWithinArray, std::string& error) {
    SkipBlanks();
    const int c = Peek();
    // A part may end only where an element of the outer array is due, that is after its '[' or a
    // comma. The end after an element without a comma is an error in ReadAfterValue. A failed read
    // looks the same here, which is why Read checks readError_ at Finished.
    if (c < 0 && endsWithinArray && std::string_view(open.data(), open.size()) == kPartAt) {
        return Next::Finished;
    }
    if (c == '{' || c == '[') {
        return OpenContainer(events, open, static_cast<char>(c), error);
    }
    return ReadScalar(events, c, error);
}

JsonStreamReader::Next JsonStreamReader::OpenContainer(JsonEvents& events, std::vector<char>& open,
                                                       char c, std::string& error) {
    ++at_;
    // The start is told before it is known whether the container is empty, so an empty one still
    // gives both its start and its end.
    if (!(c == '{' ? events.StartObject() : events.StartArray())) {
        return Next::Stopped;
    }
    SkipBlanks();
    if (Peek() == (c == '{' ? '}' : ']')) {
        ++at_;
        // An empty container is a whole value at once.
        return (c == '{' ? events.EndObject() : events.EndArray()) ? Next::AfterValue
                                                                   : Next::Stopped;
    }
    // Only a container with something in it is pushed; its end is then found by ReadAfterValue. An
    // object's first name is read here, so that ReadValue next stands at the member's value.
    open.push_back(c);
    if (c == '{' && !ReadMemberName(events, error)) {
        return Next::Stopped;
    }
    return Next::Value;
}

JsonStreamReader::Next JsonStreamReader::ReadScalar(JsonEvents& events, int c, std::string& error) {
    bool going = false;
    if (c == '"') {
        // The event is asked only when the string was read whole, so a false here means either an
        // error, already described, or a stop by the events.
        going = ReadString(text_, error) && events.String(text_);
    } else if (c == 't' || c == 'f') {
        going = ReadWord(c == 't' ? "true" : "false", error) && events.Boolean(c == 't');
    } else if (c == 'n') {
        going = ReadWord("null", error) && events.Null();
    } else if (c == '-' || IsDigit(c)) {
        bool stopped = false;
        going = ReadNumber(events, stopped, error) && !stopped;
    } else {
        // A comma before a closing bracket ends here too: in "[1,]" a value is due where the ']'
        // stands.
        Fail(error, c < 0 ? "the text ends where a value should be" : "not a value");
    }
    return going ? Next::AfterValue : Next::Stopped;
}

JsonStreamReader::Next JsonStreamReader::ReadAfterValue(JsonEvents& events, std::vector<char>& open,
                                                        std::string& error) {
    // One turn for each container that closes: after the 1 in {"a":[1]} the loop takes ']' and '}'
    // and then finds the end of the text.
    for (;;) {
        SkipBlanks();
        if (open.empty()) {
            if (Peek() >= 0) {
                Fail(error, "more after the text's value");
                return Next::Stopped;
            }
            return Next::Finished;
        }
        const int next = Peek();
        const char in = open.back();
        if (next == ',') {
            ++at_;
            // In an object a name must follow the comma, so {"a":1,} fails here, at the brace.
            if (in == '{') {
                SkipBlanks();
                if (!ReadMemberName(events, error)) {
                    return Next::Stopped;
                }
            }
            return Next::Value;
        }
        if (next == (in == '{' ? '}' : ']')) {
            ++at_;
            open.pop_back();
            if (!(in == '{' ? events.EndObject() : events.EndArray())) {
                return Next::Stopped;
            }
            continue;
        }
        Fail(error, next < 0 ? "the text ends within an object or array"
                             : "',' or the container's end missing");
        return Next::Stopped;
    }
}

// Only the error text and the open containers start afresh; the position and readError_ are kept,
// so a reader is meant for one text.
bool JsonStreamReader::Read(JsonEvents& events, std::string& error, Part part) {
    error.clear();
    // '{' or '[' for each container being read.
    std::vector<char> open;
    // A later part starts as if "{[" had been read, with no start events told for the two. A
    // tail's own closing brackets still give their end events, so its receiver must expect ends
    // without starts.
    if (part == Part::Middle || part == Part::Tail) {
        open.assign(kPartAt.begin(), kPartAt.end());
    }
    const bool endsWithinArray = part == Part::Head || part == Part::Middle;
    for (;;) {
        Next next = ReadValue(events, open, endsWithinArray, error);
        if (next == Next::AfterValue) {
            next = ReadAfterValue(events, open, error);
        }
        if (next == Next::Stopped) {
            return false;
        }
        if (next == Next::Finished) {
            // The end of the text and a failed read look alike to Peek, so a finish counts only
            // when the stream had no error.
            return readError_ == 0;
        }
    }
}

}  // namespace datacheck::report
