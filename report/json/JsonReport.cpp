// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/json/JsonReport.h"

#include <charconv>
#include <nlohmann/json.hpp>

#include "core/text/Utf8.h"
#include "report/EntrySequence.h"
#include "report/FateText.h"
#include "report/ParallelFormatting.h"
#include "report/ReasonText.h"
#include "report/WriteInOne.h"
#include "report/json/Base64.h"
#include "report/json/JsonBytes.h"

namespace datacheck::report {
namespace {

// Builds the JSON reports by appending text to strings, without a JSON value for each entry.
// WriteJsonReport runs the order the format needs: WriteJsonFiles opens the object and its array,
// AppendJsonReportTail closes the array and adds the totals, and the last brace comes after. Texts
// go through AppendJsonString, whose false result makes the path writers add the exact bytes in
// base64. The error handler named here is shared by it and JsonText, so both replace bad bytes
// alike.
constexpr auto kReplace = nlohmann::json::error_handler_t::replace;

void AppendNumber(std::string& out, std::int64_t value) {
    // The longest 64-bit value, -9223372036854775808, takes 20 characters, so to_chars has room
    // and its error code needs no look.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, static_cast<std::size_t>(end - digits));
}

// The comma comes first, so a field must already stand in the object. The key is written without
// escaping and must need none.
void AppendKey(std::string& out, std::string_view key) {
    out += ",\"";
    out += key;
    out += "\":";
}

}  // namespace

bool AppendJsonString(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    const std::size_t start = out.size();
    out += '"';
    const char* const end = text.data() + text.size();
    unsigned char seen = 0;                    // beyond ASCII: the text's UTF-8 is checked after
    for (const char* plain = text.data();;) {  // the bytes not yet copied
        const char* const special = FindJsonSpecial(plain, end, seen);
        out.append(plain, static_cast<std::size_t>(special - plain));
        if (special == end) {
            break;
        }
        // Step past the special byte before its escape is written, so that the next run starts
        // after it.
        plain = special + 1;
        switch (const auto c = static_cast<unsigned char>(*special)) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += "\\u00";
                out += kHex[c >> 4];
                out += kHex[c & 0xF];
                break;
        }
    }
    if ((seen & 0x80) != 0 && !IsValidUtf8(text)) {
        // The replacement of bad bytes is the JSON library's: one rule for
        // every report.
        out.resize(start);
        out += nlohmann::json(std::string(text)).dump(-1, ' ', false, kReplace);
        return false;
    }
    out += '"';
    return true;
}

void AppendJsonPath(std::string& out, std::string_view key, std::string_view path) {
    AppendKey(out, key);
    // The string's own check decides on the second field, so the path is not tested for UTF-8
    // twice.
    if (!AppendJsonString(out, path)) {
        out += ",\"";
        out += key;
        out += "_bytes\":\"";
        out += Base64(path);
        out += '"';
    }
}

void AppendFileJsonFields(std::string& out, const ReportedEntry& entry) {
    out += "{\"path\":";
    if (!AppendJsonString(out, entry.caption)) {
        out += ",\"path_bytes\":\"";
        out += Base64(entry.caption);
        out += '"';
    }
    out += ",\"status\":\"";
    out += StatusWord(entry.status);
    out += '"';
    // Without a report only the path and status are known. The object is left open here as on the
    // other returns, for the caller to close.
    if (!entry.report) {
        return;
    }
    const FileReport& r = *entry.report;
    // A missing entry gets its reason from openError and none of the judgement's fields below.
    if (entry.status == EntryStatus::Missing) {
        AppendKey(out, "reason");  // why the path could not be examined
        AppendJsonString(out, ReasonText(r.openError));
        return;
    }
    const Judgement& j = r.judgement;
    if (r.opened) {
        AppendKey(out, "actual_size");
        AppendNumber(out, j.actualSize);
    }
    if (j.fields.formatCode) {
        AppendKey(out, "format_code");
        AppendNumber(out, *j.fields.formatCode);
    }
    if (j.expectedSize) {
        AppendKey(out, "expected_size");
        AppendNumber(out, *j.expectedSize);
    }
    if (!j.expectedName.empty()) {
        AppendJsonPath(out, "expected_name", j.expectedName);
    }
    // The new name is given whether or not the rename took place; "renamed" tells which, and is
    // false for any outcome but Renamed.
    if (j.finding == Finding::Marked) {
        AppendJsonPath(out, "new_name", j.newName);
        AppendKey(out, "renamed");
        out += r.rename == RenameOutcome::Renamed ? "true" : "false";
    }
    if (!r.passed) {
        std::string reason = FailureReason(r);
        // Only a rename that was tried and did not succeed adds its error to the reason; other
        // outcomes leave the failure's reason as it is.
        if (r.rename == RenameOutcome::TargetExists || r.rename == RenameOutcome::Failed) {
            reason += "; not renamed: " + ReasonText(r.renameError);
        }
        AppendKey(out, "reason");
        AppendJsonString(out, reason);
    }
}

void AppendFileJson(std::string& out, const ReportedEntry& entry) {
    AppendFileJsonFields(out, entry);
    out += '}';
}

// The object keeps the path's raw bytes, even bad ones. They are replaced only when JsonText dumps
// it, so a plain dump with the library's default strict handler would throw.
void AddJsonPath(nlohmann::ordered_json& object, const std::string& key, const std::string& path) {
    object[key] = path;
    if (!IsValidUtf8(path)) {
        object[key + "_bytes"] = Base64(path);
    }
}

std::string JsonText(const nlohmann::ordered_json& value) {
    return value.dump(-1, ' ', false, kReplace);
}

void AppendJsonReportTail(std::string& out, const RunResult& result, const std::string& summary,
                          bool dryRun) {
    out += "], \"failed\": ";
    AppendNumber(out, result.failed);
    out += ", \"missing\": ";
    AppendNumber(out, result.missing);
    out += ", \"summary\": ";
    AppendJsonString(out, summary);
    out += ", \"dry_run\": ";
    out += dryRun ? "true" : "false";
    // These fields appear only for a stopped run, so a reader must take their absence as a run
    // that was not stopped.
    if (result.stopped) {
        out += ", \"stopped\": true, \"not_checked\": ";
        AppendNumber(out, result.notReached);
        if (result.outOfMemory) {
            out += ", \"out_of_memory\": true";
        }
    }
}

void WriteJsonFiles(const EntrySequence& entries,
                    const std::function<void(std::string&, const ReportedEntry&)>& appendEntry,
                    std::ostream& out) {
    // The format's version first, so that a reader knows what it holds before
    // it meets anything else.
    out << "{\"format\": " << kReportFormat << ", \"files\": [";
    WriteInParts(
        entries.count,
        [&](std::size_t begin, std::size_t end, std::string& text) {
            // Parts are formatted apart from each other, so the separator depends on the entry's
            // index in the whole list: only entry 0 goes without a comma, and a part that begins
            // at 500 starts with one.
            std::size_t at = begin;
            entries.visit(begin, end, [&](const ReportedEntry& entry) {
                text += at++ == 0 ? "\n  " : ",\n  ";
                appendEntry(text, entry);
            });
        },
        out);
    // An empty list stays "files": [] on one line; otherwise the closing bracket goes on a line of
    // its own.
    if (entries.count > 0) {
        out << '\n';
    }
}

void WriteJsonReport(const EntrySequence& entries, const RunResult& result,
                     const std::string& summary, bool dryRun, std::ostream& out) {
    WriteJsonFiles(entries, AppendFileJson, out);
    std::string piece;
    AppendJsonReportTail(piece, result, summary, dryRun);
    piece += "}\n";
    WriteInOne(out, piece);
}

}  // namespace datacheck::report
