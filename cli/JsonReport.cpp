/*
 * Writes the report as one JSON object whose frame is put out by hand, with each file's object
 * built and written in turn, so the whole report never stands as a single JSON value. FileJson
 * makes a file's object from its entry, and AddJsonPath adds the paths to it. Text that is not
 * valid UTF-8 is replaced on writing.
 */
#include "cli/JsonReport.h"

#include <nlohmann/json.hpp>

#include "cli/Base64.h"
#include "cli/ReportText.h"
#include "cli/Utf8.h"

namespace datacheck::cli {
namespace {

// By default dump() throws on invalid UTF-8; one odd file name would then end the report halfway.
constexpr auto kReplace = nlohmann::json::error_handler_t::replace;

void AddPath(nlohmann::ordered_json& file, const std::string& key, const std::string& path) {
    AddJsonPath(file, key, path);
}

}  // namespace

// The object keeps its keys in the order they are assigned here. What is not known is left out
// instead of written as null, so a reader must expect absent keys.
nlohmann::ordered_json FileJson(const CliFileList::Entry& entry) {
    nlohmann::ordered_json file;
    AddPath(file, "path", entry.caption);
    file["status"] = StatusWord(entry.status);
    if (!entry.report) {
        return file;
    }
    const FileReport& r = *entry.report;
    if (entry.status == EntryStatus::Missing) {
        file["reason"] = r.openError;  // why the path could not be examined
        return file;
    }
    const Judgement& j = r.judgement;
    // A file that was not opened has no measured size to show.
    if (r.opened) {
        file["actual_size"] = j.actualSize;
    }
    if (j.fields.formatCode) {
        file["format_code"] = *j.fields.formatCode;
    }
    if (j.expectedSize) {
        file["expected_size"] = *j.expectedSize;
    }
    if (!j.expectedName.empty()) {
        AddPath(file, "expected_name", j.expectedName);
    }
    if (j.finding == Finding::Marked) {
        AddPath(file, "new_name", j.newName);
        file["renamed"] = r.rename == RenameOutcome::Renamed;
    }
    if (!r.passed) {
        std::string reason = FailureReason(r);
        // A failed file whose rename also failed gives both causes in one string, the second after
        // "; not renamed: ".
        if (r.rename == RenameOutcome::TargetExists || r.rename == RenameOutcome::Failed) {
            reason += "; not renamed: " + r.renameError;
        }
        file["reason"] = reason;
    }
    return file;
}

void AddJsonPath(nlohmann::ordered_json& object, const std::string& key, const std::string& path) {
    object[key] = path;
    // Writing replaces the invalid bytes, so the exact path goes beside it in base64: "path" gets
    // a "path_bytes".
    if (!IsValidUtf8(path)) {
        object[key + "_bytes"] = Base64(path);
    }
}

std::string JsonText(const nlohmann::ordered_json& value) {
    // -1 keeps the value on one line, and false leaves characters beyond ASCII unescaped.
    return value.dump(-1, ' ', false, kReplace);
}

void WriteJsonReport(const CliFileList& list, const RunResult& result, const std::string& summary,
                     bool dryRun, std::ostream& out) {
    out << "{\"files\": [";
    bool first = true;
    for (const auto& entry : list.Entries()) {
        out << (first ? "\n  " : ",\n  ") << FileJson(entry).dump(-1, ' ', false, kReplace);
        first = false;
    }
    // With no entries the array closes directly as "[]"; otherwise the bracket gets its own line.
    out << (first ? "" : "\n") << "], \"failed\": " << result.failed
        << ", \"missing\": " << result.missing
        << ", \"summary\": " << nlohmann::json(summary).dump(-1, ' ', false, kReplace)
        << ", \"dry_run\": " << (dryRun ? "true" : "false");
    // These keys appear only in a run that stopped, so their absence means false.
    if (result.stopped) {
        out << ", \"stopped\": true, \"not_checked\": " << result.notReached;
        if (result.outOfMemory) {
            out << ", \"out_of_memory\": true";
        }
    }
    out << "}\n";
}

}  // namespace datacheck::cli
