// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "report/json/JsonStreamReader.h"

namespace datacheck::test {

// What a JSON reader tells, as one line of words separated by blanks: "{",
// "}", "[", "]", "null", "true", "false", "u12" (0 and above), "i-3" (below
// 0), "fraction", and strings and keys with their length, "s3:abc", "k4:path",
// so that no text can pass for another.
class JsonEventWords final : public report::JsonEvents {
public:
    std::string words;

    bool Null() override { return Say("null"); }
    bool Boolean(bool value) override { return Say(value ? "true" : "false"); }
    bool Integer(std::int64_t value) override { return Say("i", std::to_string(value)); }
    bool Unsigned(std::uint64_t value) override { return Say("u", std::to_string(value)); }
    bool Fraction() override { return Say("fraction"); }
    bool String(const std::string& value) override { return Say("s", Counted(value)); }
    bool Key(const std::string& name) override { return Say("k", Counted(name)); }
    bool StartObject() override { return Say("{"); }
    bool EndObject() override { return Say("}"); }
    bool StartArray() override { return Say("["); }
    bool EndArray() override { return Say("]"); }

    static std::string Counted(const std::string& text) {
        std::string counted = std::to_string(text.size());
        counted += ':';
        counted += text;
        return counted;
    }

private:
    // Appended piece by piece: GCC 12 warns of overlapping copies, wrongly,
    // where a literal and a string are added.
    bool Say(std::string_view head, std::string_view tail = {}) {
        if (!words.empty()) {
            words += ' ';
        }
        words += head;
        words += tail;
        return true;
    }
};

}  // namespace datacheck::test
