// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace datacheck::report {

// What a JSON text holds, told value by value as it is read. Each returns
// false to stop the reading (the receiver keeps its own reason).
class JsonEvents {
public:
    virtual ~JsonEvents() = default;
    virtual bool Null() = 0;
    virtual bool Boolean(bool value) = 0;
    virtual bool Integer(std::int64_t value) = 0;    // below 0
    virtual bool Unsigned(std::uint64_t value) = 0;  // 0 and above
    // A fraction, an exponent, or a whole number beyond 64 bits.
    virtual bool Fraction() = 0;
    virtual bool String(const std::string& value) = 0;
    virtual bool Key(const std::string& name) = 0;
    virtual bool StartObject() = 0;
    virtual bool EndObject() = 0;
    virtual bool StartArray() = 0;
    virtual bool EndArray() = 0;
};

// Reads one JSON text (RFC 8259) from a stream a large block at a time, or
// from memory, and tells its values to a JsonEvents as they come, holding no
// more than the value at hand: a report of millions of entries is read in
// the memory of one. Strings must be UTF-8; nothing but blanks may follow the
// value.
class JsonStreamReader {
public:
    // `blockSize`: how much of the stream is read at a time.
    explicit JsonStreamReader(std::istream& in, std::size_t blockSize = std::size_t{1} << 20);
    explicit JsonStreamReader(std::string_view text);

    // Which part of a longer text this reader holds, for a text read in parts
    // side by side: the parts but the first begin, and those but the last
    // end, where a value of an array is due that is the value of a member of
    // the outermost object ("{\"files\": [ ... here ..."). A reader of a
    // later part tells its events as if the text before it had been read.
    enum class Part { Whole, Head, Middle, Tail };

    // False when the text is not JSON (`error` says where and why), the
    // stream cannot be read (ReadError), or `events` stopped the reading
    // (`error` is then left empty). A part is taken only when it begins and
    // ends where its kind says.
    bool Read(JsonEvents& events, std::string& error, Part part = Part::Whole);
    // The errno of a failed read of the stream, or 0.
    int ReadError() const { return readError_; }

private:
    // False at the end of the text. Inline: it is asked before every byte.
    bool Fill() { return at_ != end_ || Refill(); }
    int Peek() { return Fill() ? static_cast<unsigned char>(*at_) : -1; }
    bool Refill();
    // Inline for the usual case, a value that follows without a blank.
    void SkipBlanks() {
        if (at_ == end_ || IsBlank(*at_)) {
            SkipBlanksSlowly();
        }
    }
    static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    void SkipBlanksSlowly();
    bool Fail(std::string& error, const std::string& why);
    bool ReadString(std::string& out, std::string& error);
    bool ReadEscape(std::string& out, std::string& error);
    bool ReadHex(std::uint32_t& value, std::string& error);
    bool ReadNumber(JsonEvents& events, bool& stopped, std::string& error);
    bool ReadWord(std::string_view word, std::string& error);

    // What the reading comes to next, step by step: another value, what
    // follows a value, the text's end, or a stop (an error, or `events`).
    enum class Next { Value, AfterValue, Finished, Stopped };
    // A value, or the opening of a container with its first member's name.
    Next ReadValue(JsonEvents& events, std::vector<char>& open, bool endsWithinArray,
                   std::string& error);
    Next OpenContainer(JsonEvents& events, std::vector<char>& open, char c, std::string& error);
    Next ReadScalar(JsonEvents& events, int c, std::string& error);
    // The text's end, the next member or element, or the end of the
    // containers the value closes.
    Next ReadAfterValue(JsonEvents& events, std::vector<char>& open, std::string& error);
    // A member's name and its ':'.
    bool ReadMemberName(JsonEvents& events, std::string& error);

    std::istream* in_ = nullptr;
    std::size_t blockSize_ = 0;
    // Left unset until read into: a short report touches little of it.
    std::unique_ptr<char[]> block_;
    const char* blockStart_ = nullptr;
    const char* at_ = nullptr;
    const char* end_ = nullptr;
    std::uint64_t consumed_ = 0;  // bytes before the block
    int readError_ = 0;
    std::string text_;  // the string or key at hand, its storage reused
};

}  // namespace datacheck::report
