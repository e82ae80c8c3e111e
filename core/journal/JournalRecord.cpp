// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/journal/JournalRecord.h"

#include <cstdio>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

namespace datacheck {
namespace {

using Json = nlohmann::ordered_json;

// By default dump() throws type_error on bytes that are not UTF-8, so serialising the text is
// itself the test and its output is dropped.
bool IsUtf8(const std::string& text) {
    try {
        static_cast<void>(Json(text).dump());
        return true;
    } catch (const Json::type_error&) {
        return false;
    }
}

std::string Hex(const std::string& bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    // The bytes are taken as unsigned because a plain char may be negative, and would then index
    // outside kDigits. Byte 0xE9 gives 14 and 9, so "e9".
    for (const unsigned char c : bytes) {
        hex += kDigits[c >> 4];
        hex += kDigits[c & 15];
    }
    return hex;
}

std::optional<std::string> FromHex(const std::string& hex) {
    // Takes only the lower-case digits that Hex writes; -1 marks any other character.
    const auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') {
            return c - '0';
        }
        if (c >= 'a' && c <= 'f') {
            return c - 'a' + 10;
        }
        return -1;
    };
    // Two digits make a byte, and the loop below reads hex[i + 1], which exists for every i only
    // when the length is even.
    if (hex.size() % 2 != 0) {
        return std::nullopt;
    }
    std::string bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = digit(hex[i]);
        const int low = digit(hex[i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        bytes += static_cast<char>(high * 16 + low);
    }
    return bytes;
}

// `checked`: test the text first, the slow way, for a record that did not
// serialise as it was.
void PutText(Json& json, const std::string& key, const std::string& text, bool checked) {
    if (!checked || IsUtf8(text)) {
        json[key] = text;
    } else {
        json[key + "_hex"] = Hex(text);
    }
}

// The plain key wins over the "_hex" one. Nothing comes back when neither holds a string or the
// hex is malformed, so callers can treat a damaged text like a missing one.
std::optional<std::string> GetText(const Json& json, const std::string& key) {
    if (const auto it = json.find(key); it != json.end() && it->is_string()) {
        return it->get<std::string>();
    }
    if (const auto it = json.find(key + "_hex"); it != json.end() && it->is_string()) {
        return FromHex(it->get<std::string>());
    }
    return std::nullopt;
}

// The ordered JSON type keeps keys as inserted, so "time" has to stay first: DecodeJournalLine
// finds a record inside a damaged line by that beginning.
Json RecordJson(const JournalRecord& r, bool checked) {
    Json json = Json::object();
    json["time"] = r.time;
    PutText(json, "run", r.run, checked);
    json["n"] = r.n;
    if (r.kind == JournalRecord::Kind::Outcome) {
        json["renamed"] = r.renamed;
        return json;
    }
    if (r.kind == JournalRecord::Kind::Start) {
        json["start"] = true;
        PutText(json, "folder", r.folder, checked);
        if (!r.undoes.empty()) {
            PutText(json, "undoes", r.undoes, checked);
        }
        // The entry count and shard mean something only beside a list, and the decoder reads them
        // only then.
        if (!r.list.empty()) {
            json["list"] = r.list;
            json["entries"] = r.entries;
            if (!r.shard.empty()) {
                json["shard"] = r.shard;
            }
        }
        return json;
    }
    if (r.kind == JournalRecord::Kind::Checkpoint) {
        json["checkpoint"] = r.judged;
        json["bytes"] = r.bytes;
        json["digest"] = r.digest;
        // These two are written as a pair; the decoder refuses a checkpoint that has "finished"
        // without "report".
        if (r.finished) {
            json["finished"] = *r.finished;
            json["report"] = r.report;
        }
        return json;
    }
    PutText(json, "folder", r.folder, checked);
    PutText(json, "old", r.oldName, checked);
    PutText(json, "new", r.newName, checked);
    // An unknown identity is left out altogether. Within one, a zero high part, a negative size
    // and a zero birth are omitted too, and the decoder then leaves those fields at their
    // defaults.
    if (r.identity) {
        json["device"] = r.identity->device;
        json["file"] = r.identity->file;
        if (r.identity->fileHigh != 0) {
            json["file_high"] = r.identity->fileHigh;
        }
        if (r.identity->size >= 0) {
            json["size"] = r.identity->size;
        }
        if (r.identity->birth != 0) {
            json["birth"] = r.identity->birth;
        }
    }
    if (!r.undoes.empty()) {
        PutText(json, "undoes", r.undoes, checked);
    }
    return json;
}

}  // namespace

std::string EncodeJournalRecord(const JournalRecord& record) {
    // Names are nearly always UTF-8: try the record as it is, and test each
    // text only when that fails.
    try {
        return RecordJson(record, false).dump();
    } catch (const Json::type_error&) {
        // Only the texts that fail the test turn to hex here. Those that do not go through
        // PutText, such as the time or a digest, have to be UTF-8 already, or this dump throws to
        // the caller.
        return RecordJson(record, true).dump();
    }
}

std::optional<JournalRecord> DecodeJournalRecord(const std::string& line) {
    // With exceptions turned off, malformed text gives a discarded value, which is not an object
    // and so fails the next test.
    const Json json = Json::parse(line, nullptr, false);
    if (!json.is_object()) {
        return std::nullopt;
    }
    JournalRecord r;
    const auto time = json.find("time");
    const auto run = GetText(json, "run");
    const auto n = json.find("n");
    // A non-negative whole number parses as unsigned, so an `n` of -1 or 1.5 makes the line no
    // record.
    if (time == json.end() || !time->is_string() || !run || n == json.end() ||
        !n->is_number_unsigned()) {
        return std::nullopt;
    }
    r.time = time->get<std::string>();
    r.run = *run;
    r.n = n->get<std::uint64_t>();
    // No key names the kind: "renamed", "start" and "checkpoint" are looked for in turn, and a
    // record with none of them is read as an intent. A new kind needs a key of its own, tested
    // before the intent's fields.
    if (const auto renamed = json.find("renamed"); renamed != json.end()) {
        if (!renamed->is_boolean()) {
            return std::nullopt;
        }
        r.kind = JournalRecord::Kind::Outcome;
        r.renamed = renamed->get<bool>();
        return r;
    }
    if (const auto start = json.find("start"); start != json.end()) {
        const auto folder = GetText(json, "folder");
        if (!start->is_boolean() || !folder) {
            return std::nullopt;
        }
        r.kind = JournalRecord::Kind::Start;
        r.folder = *folder;
        r.undoes = GetText(json, "undoes").value_or(std::string());
        const auto list = json.find("list");
        const auto entries = json.find("entries");
        // A list without a usable entry count is ignored as a whole, but the line still counts as
        // a Start.
        if (list != json.end() && list->is_string() && entries != json.end() &&
            entries->is_number_unsigned()) {
            r.list = list->get<std::string>();
            r.entries = entries->get<std::uint64_t>();
            if (const auto shard = json.find("shard"); shard != json.end() && shard->is_string()) {
                r.shard = shard->get<std::string>();
            }
        }
        return r;
    }
    if (const auto judged = json.find("checkpoint"); judged != json.end()) {
        const auto bytes = json.find("bytes");
        const auto digest = json.find("digest");
        // Stricter than the list of a Start: the count, the bytes and the digest describe one
        // state together, so one missing or mistyped field rejects the whole record.
        if (!judged->is_number_unsigned() || bytes == json.end() || !bytes->is_number_unsigned() ||
            digest == json.end() || !digest->is_string()) {
            return std::nullopt;
        }
        r.kind = JournalRecord::Kind::Checkpoint;
        r.judged = judged->get<std::uint64_t>();
        r.bytes = bytes->get<std::uint64_t>();
        r.digest = digest->get<std::string>();
        if (const auto finished = json.find("finished"); finished != json.end()) {
            const auto report = json.find("report");
            if (!finished->is_number_integer() || report == json.end() || !report->is_string()) {
                return std::nullopt;
            }
            r.finished = finished->get<int>();
            r.report = report->get<std::string>();
        }
        return r;
    }
    const auto folder = GetText(json, "folder");
    const auto oldName = GetText(json, "old");
    const auto newName = GetText(json, "new");
    if (!folder || !oldName || !newName) {
        return std::nullopt;
    }
    r.folder = *folder;
    r.oldName = *oldName;
    r.newName = *newName;
    const auto device = json.find("device");
    const auto file = json.find("file");
    // Device and file number only identify a file together. Without both, the intent is still
    // returned, with no identity.
    if (device != json.end() && file != json.end() && device->is_number_unsigned() &&
        file->is_number_unsigned()) {
        FileIdentity identity{device->get<std::uint64_t>(), file->get<std::uint64_t>()};
        if (const auto high = json.find("file_high");
            high != json.end() && high->is_number_unsigned()) {
            identity.fileHigh = high->get<std::uint64_t>();
        }
        // Size and birth are signed fields, so any integer is accepted for them, unlike the
        // unsigned numbers above.
        if (const auto size = json.find("size"); size != json.end() && size->is_number_integer()) {
            identity.size = size->get<std::int64_t>();
        }
        if (const auto birth = json.find("birth");
            birth != json.end() && birth->is_number_integer()) {
            identity.birth = birth->get<std::int64_t>();
        }
        r.identity = identity;
    }
    r.undoes = GetText(json, "undoes").value_or(std::string());
    return r;
}

std::optional<JournalRecord> DecodeJournalLine(std::string_view line) {
    // The line is tried whole first, so an intact record never goes through the search below.
    if (auto record = DecodeJournalRecord(std::string(line))) {
        return record;
    }
    // A write cut short (a full disk, a killed program) leaves a line without
    // its end, and the next line is then glued to it: a record may begin
    // further on. Every record begins with its time.
    static constexpr std::string_view kRecordStart = "{\"time\":";
    // Offset 0 was just tried, so the search begins at 1. In {"time":"2026-12{"time":... the whole
    // line fails to parse and the next candidate is at offset 16. A file name holding the same
    // characters cannot match, since its quotes are escaped in JSON.
    for (auto at = line.find(kRecordStart, 1); at != std::string_view::npos;
         at = line.find(kRecordStart, at + 1)) {
        if (auto record = DecodeJournalRecord(std::string(line.substr(at)))) {
            return record;
        }
    }
    return std::nullopt;
}

bool IsBlankLine(std::string_view line) {
    // An empty line finds no character either and so is blank, as is the lone carriage return left
    // by a CRLF ending.
    return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

std::vector<JournalRecord> DecodeJournal(const std::string& text, std::size_t* unreadable) {
    std::vector<JournalRecord> records;
    std::istringstream lines(text);
    std::string line;
    // The last line is also read when it has no line feed.
    while (std::getline(lines, line)) {
        if (auto record = DecodeJournalLine(line)) {
            records.push_back(std::move(*record));
        } else if (unreadable && !IsBlankLine(line)) {
            // Adds to the caller's number without resetting it, so a count for this text alone has
            // to start at zero.
            ++*unreadable;
        }
    }
    return records;
}

std::string JournalTime(std::chrono::system_clock::time_point time) {
    using namespace std::chrono;
    // floor rounds towards the past, also before 1970, so that the time of day left over is never
    // negative.
    const auto day = floor<days>(time);
    const year_month_day date{day};
    // Cutting down to milliseconds turns 39.1239 seconds into 39.123; rounding up could give a
    // second or a day that has not begun.
    const hh_mm_ss clock{floor<milliseconds>(time - day)};
    char text[32];
    std::snprintf(
        text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(date.year()),
        static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
        static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
        static_cast<int>(clock.seconds().count()), static_cast<int>(clock.subseconds().count()));
    return text;
}

std::string NewRunId(std::chrono::system_clock::time_point start) {
    std::random_device seed;
    // Eight digits and the terminating null. The padding keeps the width fixed: 0x1a2b becomes
    // "00001a2b".
    char random[9];
    std::snprintf(random, sizeof random, "%08x", static_cast<unsigned>(seed()));
    // The time comes first and, for four-digit years, has a fixed width, so comparing ids as text
    // compares their start times; the random part tells apart runs started in the same
    // millisecond.
    return JournalTime(start) + "-" + random;
}

}  // namespace datacheck
