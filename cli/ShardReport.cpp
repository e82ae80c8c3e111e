/*
 * Writes one shard's run as JSON and reads it back. WriteShardReport streams FileJson's object for
 * each entry, extended by its position and, for a failed file, by what FailureJson adds, then ends
 * with the totals and the shard's identity. ParseShardReport checks that identity first and
 * rebuilds the entries through PathField, StatusOf and ReportOf. Writer and reader have to agree
 * on keys and on which of them may be absent, so a change to one side needs the matching change on
 * the other.
 */
#include "cli/ShardReport.h"

#include <nlohmann/json.hpp>

#include "cli/Base64.h"
#include "cli/JsonReport.h"
#include "cli/ReportText.h"

namespace datacheck::cli {
namespace {

// dump throws on text that is not valid UTF-8 unless told otherwise; with this it writes U+FFFD
// instead.
constexpr auto kReplace = nlohmann::json::error_handler_t::replace;

// The words are part of the file format, as FromWord reads them back through this same function.
// Marked leaves the switch for the last return, so every path returns a word.
const char* FindingWord(Finding finding) {
    switch (finding) {
        case Finding::Passed:
            return "passed";
        case Finding::UnknownFormat:
            return "unknown_format";
        case Finding::IncompleteHeader:
            return "incomplete_header";
        case Finding::UnacceptableNameCode:
            return "unacceptable_name_code";
        case Finding::SizeOutOfRange:
            return "size_out_of_range";
        case Finding::Marked:
            break;
    }
    return "marked";
}

const char* RenameWord(RenameOutcome rename) {
    switch (rename) {
        case RenameOutcome::NotNeeded:
            return "not_needed";
        case RenameOutcome::Renamed:
            return "renamed";
        case RenameOutcome::TargetExists:
            return "target_exists";
        case RenameOutcome::Failed:
            return "failed";
        case RenameOutcome::Skipped:
            break;
    }
    return "skipped";
}

// Finds the value by asking toWord for the word of each candidate, so both directions share one
// spelling. A value absent from `values` cannot be read; the throw ends in ParseShardReport's
// catch.
template <typename T>
T FromWord(const std::string& word, std::initializer_list<T> values, const char* (*toWord)(T)) {
    for (const T value : values) {
        if (word == toWord(value)) {
            return value;
        }
    }
    throw std::invalid_argument("unknown word \"" + word + "\"");
}

// What the report of a failed file holds beyond the run's own fields.
nlohmann::ordered_json FailureJson(const FileReport& r) {
    nlohmann::ordered_json failure;
    // Each early return leaves the later keys out, and ReportOf stops at the same points: an
    // unopened file has only open_error, one whose reading failed only read_failed.
    if (!r.opened) {
        failure["open_error"] = r.openError;
        return failure;
    }
    if (r.readFailed) {
        failure["read_failed"] = true;
        return failure;
    }
    const Judgement& j = r.judgement;
    failure["finding"] = FindingWord(j.finding);
    // An unset number gets no key at all rather than null, which Optional turns back into an unset
    // one.
    const auto number = [&](const char* key, const std::optional<std::int32_t>& value) {
        if (value) {
            failure[key] = *value;
        }
    };
    number("name_number", j.fields.nameNumber);
    number("extension_number", j.fields.extensionNumber);
    number("record_count", j.fields.recordCount);
    if (j.finding == Finding::Marked) {
        failure["wrong_name"] = j.wrongName;
        failure["wrong_size"] = j.wrongSize;
        failure["rename"] = RenameWord(r.rename);
        if (!r.renameError.empty()) {
            failure["rename_error"] = r.renameError;
        }
    }
    return failure;
}

// The exact bytes win over the readable text, where bad bytes are already U+FFFD. For a path of
// the letter a and the byte FF, path_bytes is "Yf8=" and gives back both bytes.
std::string PathField(const nlohmann::json& file, const std::string& key) {
    if (const auto bytes = file.find(key + "_bytes"); bytes != file.end()) {
        if (auto decoded = FromBase64(bytes->get<std::string>())) {
            return *decoded;
        }
        throw std::invalid_argument(key + "_bytes is not base64");
    }
    return file.at(key).get<std::string>();
}

template <typename T>
std::optional<T> Optional(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end()) {
        return std::nullopt;
    }
    return found->get<T>();
}

// The file's report as its run had it, as far as any report shows it.
std::unique_ptr<FileReport> ReportOf(const nlohmann::json& file, EntryStatus status) {
    // A missing file's report carries only the reason. With none recorded there is no report, and
    // the merge's WhyMissing then answers with empty text.
    if (status == EntryStatus::Missing) {
        const auto reason = Optional<std::string>(file, "reason");
        if (!reason) {
            return nullptr;
        }
        auto report = std::make_unique<FileReport>();
        report->openError = *reason;
        return report;
    }
    auto report = std::make_unique<FileReport>();
    FileReport& r = *report;
    Judgement& j = r.judgement;
    r.passed = status == EntryStatus::Passed;
    const auto actualSize = Optional<std::int64_t>(file, "actual_size");
    // The presence of actual_size is the sign that the file was opened, so a size of 0 still
    // counts as opened, while an absent key also leaves actualSize at 0.
    r.opened = actualSize.has_value();
    j.actualSize = actualSize.value_or(0);
    j.fields.formatCode = Optional<std::int32_t>(file, "format_code");
    j.expectedSize = Optional<std::int64_t>(file, "expected_size");
    if (file.contains("expected_name")) {
        j.expectedName = PathField(file, "expected_name");
    }
    if (file.contains("new_name")) {
        j.newName = PathField(file, "new_name");
    }
    if (r.passed) {
        j.finding = Finding::Passed;
        return report;
    }
    const nlohmann::json& failure = file.at("failure");
    if (!r.opened) {
        r.openError = failure.at("open_error").get<std::string>();
        return report;
    }
    r.readFailed = failure.value("read_failed", false);
    if (r.readFailed) {
        return report;
    }
    // Passed is not among the values, so a failed entry whose finding says "passed" is refused.
    j.finding = FromWord(failure.at("finding").get<std::string>(),
                         {Finding::UnknownFormat, Finding::IncompleteHeader,
                          Finding::UnacceptableNameCode, Finding::SizeOutOfRange, Finding::Marked},
                         FindingWord);
    j.fields.nameNumber = Optional<std::int32_t>(failure, "name_number");
    j.fields.extensionNumber = Optional<std::int32_t>(failure, "extension_number");
    j.fields.recordCount = Optional<std::int32_t>(failure, "record_count");
    if (j.finding == Finding::Marked) {
        j.wrongName = failure.at("wrong_name").get<bool>();
        j.wrongSize = failure.at("wrong_size").get<bool>();
        r.rename =
            FromWord(failure.at("rename").get<std::string>(),
                     {RenameOutcome::NotNeeded, RenameOutcome::Renamed, RenameOutcome::TargetExists,
                      RenameOutcome::Failed, RenameOutcome::Skipped},
                     RenameWord);
        r.renameError = failure.value("rename_error", std::string{});
    }
    return report;
}

EntryStatus StatusOf(const std::string& word) {
    return FromWord(
        word, {EntryStatus::Passed, EntryStatus::Missing, EntryStatus::Failed, EntryStatus::None},
        StatusWord);
}

}  // namespace

void WriteShardReport(const CliFileList& list, const RunResult& result, const std::string& summary,
                      bool dryRun, const ShardOfList& shard, std::ostream& out) {
    out << "{\"files\": [";
    bool first = true;
    for (const auto& entry : list.Entries()) {
        nlohmann::ordered_json file = FileJson(entry);
        // The place in the whole list, which the order in the report does not show: a shard holds
        // only its own entries, and a run may exchange them. The merge places entries by it.
        file["position"] = entry.position;
        if (entry.status == EntryStatus::Failed && entry.report) {
            file["failure"] = FailureJson(*entry.report);
        }
        // The separator goes before each entry, so none trails the last. An empty list gives "[]",
        // since `first` is then still true below.
        out << (first ? "\n  " : ",\n  ") << file.dump(-1, ' ', false, kReplace);
        first = false;
    }
    nlohmann::ordered_json of;
    of["index"] = shard.shard.index;
    of["count"] = shard.shard.count;
    of["list_size"] = shard.listSize;
    of["list_fingerprint"] = shard.fingerprint;
    out << (first ? "" : "\n") << "], \"failed\": " << result.failed
        << ", \"missing\": " << result.missing
        << ", \"summary\": " << nlohmann::json(summary).dump(-1, ' ', false, kReplace)
        << ", \"dry_run\": " << (dryRun ? "true" : "false");
    if (result.stopped) {
        out << ", \"stopped\": true, \"not_checked\": " << result.notReached;
    }
    out << ", \"shard\": " << of.dump() << "}\n";
}

// `name` is what messages call the report, not something read from it. Malformed JSON, absent
// required keys, wrong types and unknown words all throw and come out of the catch at the bottom
// as nothing plus a reason.
std::optional<ShardReport> ParseShardReport(std::string_view text, std::string name,
                                            std::string& error) {
    try {
        const nlohmann::json json = nlohmann::json::parse(text);
        const auto shard = json.find("shard");
        if (shard == json.end()) {
            error = "not a shard's report (no \"shard\"; made without --shard?)";
            return std::nullopt;
        }
        ShardReport report;
        report.name = std::move(name);
        report.of.shard.index = shard->at("index").get<int>();
        report.of.shard.count = shard->at("count").get<int>();
        report.of.listSize = shard->at("list_size").get<std::uint64_t>();
        report.of.fingerprint = shard->at("list_fingerprint").get<std::string>();
        // A count of 3 allows 0, 1 and 2. CheckShards uses the index as a subscript and relies on
        // this.
        if (report.of.shard.count < 1 || report.of.shard.index < 0 ||
            report.of.shard.index >= report.of.shard.count) {
            error = "the shard is not K/N with 0 <= K < N";
            return std::nullopt;
        }
        report.dryRun = json.at("dry_run").get<bool>();
        report.stopped = json.value("stopped", false);
        const auto& files = json.at("files");
        report.entries.reserve(files.size());
        for (const auto& file : files) {
            CliFileList::Entry entry;
            entry.caption = PathField(file, "path");
            entry.status = StatusOf(file.at("status").get<std::string>());
            entry.position = file.at("position").get<std::uint64_t>();
            // An unchecked entry stays without a report, by which MergeShardReports recognises and
            // refuses it.
            if (entry.status != EntryStatus::None) {
                entry.report = ReportOf(file, entry.status);
            }
            report.entries.push_back(std::move(entry));
        }
        return report;
    } catch (const std::exception& e) {
        error = std::string("not a shard's report: ") + e.what();
        return std::nullopt;
    }
}

}  // namespace datacheck::cli
