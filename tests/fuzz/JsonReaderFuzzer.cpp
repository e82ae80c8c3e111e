// SPDX-License-Identifier: GPL-3.0-or-later
// Reads arbitrary bytes as the JSON of a shard's report, as a merge reads the
// reports other machines wrote, and checks the reader against nlohmann-json:
// the same texts accepted, the same values told in the same order. The text is
// read from memory and from a stream in small blocks, so that strings, numbers
// and words cut by a block's end get fuzzed too; both must tell the same. Then
// the whole report reader takes the text, which must not fail in any other way
// than by saying why.
//
//   byte 0     the stream's block size, 1 to 64 bytes
//   the rest   the text

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <string_view>

#include "report/json/JsonStreamReader.h"
#include "report/shard/ShardReportReader.h"
#include "tests/support/JsonEventWords.h"

namespace {

using datacheck::report::JsonStreamReader;

// nlohmann-json's events in the same words.
class LibraryWords final : public nlohmann::json_sax<nlohmann::json> {
public:
    datacheck::test::JsonEventWords out;

    bool null() override { return out.Null(); }
    bool boolean(bool value) override { return out.Boolean(value); }
    // The library tells here the whole numbers written with a minus, "-0" too.
    bool number_integer(number_integer_t value) override { return out.Integer(value); }
    bool number_unsigned(number_unsigned_t value) override { return out.Unsigned(value); }
    bool number_float(number_float_t, const string_t&) override { return out.Fraction(); }
    bool string(string_t& value) override { return out.String(value); }
    bool binary(binary_t&) override { return false; }
    bool start_object(std::size_t) override { return out.StartObject(); }
    bool key(string_t& name) override { return out.Key(name); }
    bool end_object() override { return out.EndObject(); }
    bool start_array(std::size_t) override { return out.StartArray(); }
    bool end_array() override { return out.EndArray(); }
    bool parse_error(std::size_t, const std::string&,
                     const nlohmann::detail::exception& error) override {
        why = error.what();
        return false;
    }
    std::string why;
};

[[noreturn]] void Fail(const char* what, const std::string& ours, const std::string& theirs) {
    std::fprintf(stderr, "%s\n ours:   %s\n theirs: %s\n", what, ours.c_str(), theirs.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    const std::size_t blockSize = 1 + data[0] % 64;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);

    datacheck::test::JsonEventWords fromMemory;
    std::string memoryError;
    const bool memoryRead = JsonStreamReader(std::string_view(text)).Read(fromMemory, memoryError);

    std::istringstream stream(text);
    datacheck::test::JsonEventWords fromStream;
    std::string streamError;
    const bool streamRead = JsonStreamReader(stream, blockSize).Read(fromStream, streamError);
    if (memoryRead != streamRead || fromMemory.words != fromStream.words ||
        memoryError != streamError) {
        Fail("memory and stream differ", fromMemory.words + memoryError,
             fromStream.words + streamError);
    }

    // The library skips a byte-order mark, and takes a NUL byte for the end of
    // the text; in a report either is an error.
    if (text.rfind("\xEF\xBB\xBF", 0) != 0 && text.find('\0') == std::string::npos) {
        LibraryWords library;
        const bool libraryRead = nlohmann::json::sax_parse(text, &library);
        // The library refuses a number beyond a double's range; the reader
        // takes it for a fraction, which no member of a report may be.
        const bool overflow = library.why.find("number overflow") != std::string::npos;
        if ((memoryRead != libraryRead && !(memoryRead && overflow)) ||
            (memoryRead && libraryRead && fromMemory.words != library.out.words)) {
            Fail(memoryRead ? "accepted, the library refused or told otherwise"
                            : "refused, the library accepted",
                 fromMemory.words + memoryError, library.out.words);
        }
    }

    std::string error;
    const auto report = datacheck::report::ReadShardReport(std::string_view(text), "report", error);
    if (!report && error.empty()) {
        Fail("a report refused without a reason", text, "");
    }
    return 0;
}
