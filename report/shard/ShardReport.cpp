// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/shard/ShardReport.h"

#include "report/EntrySequence.h"
#include "report/ReasonText.h"
#include "report/WriteInOne.h"
#include "report/json/JsonReport.h"
#include "report/shard/FailureCodes.h"
#include "report/shard/PackedEntry.h"
#include "report/shard/ShardReportReader.h"

namespace datacheck::report {
namespace {

// What the report of a failed file holds beyond the run's own fields.
void AppendFailureJson(std::string& out, const FileReport& r) {
    // The order of the tests is the one ReportOf uses when it reads the object back: not opened,
    // then not read, then judged. The first two return early, since a file that got no further has
    // no finding to write.
    if (!r.opened) {
        out += "{\"open_error\":";
        AppendJsonString(out, ReasonText(r.openError));
        out += '}';
        return;
    }
    if (r.readFailed) {
        out += "{\"read_failed\":true";
        if (r.readError) {
            out += ",\"read_error\":";
            AppendJsonString(out, ReasonText(r.readError));
        }
        out += '}';
        return;
    }
    const Judgement& j = r.judgement;
    out += "{\"finding\":\"";
    out += FindingCode(j.finding);
    out += '"';
    // An absent number gets no key at all, because the reader's Whole refuses null. The comma can
    // lead each number since "finding" always stands before it: a nameNumber of 7 alone adds
    // ,"name_number":7 and nothing else.
    const auto number = [&](const char* key, const std::optional<std::int32_t>& value) {
        if (value) {
            out += ",\"";
            out += key;
            out += "\":";
            out += std::to_string(*value);
        }
    };
    number("name_number", j.fields.nameNumber);
    number("extension_number", j.fields.extensionNumber);
    number("record_count", j.fields.recordCount);
    // The reader demands "wrong_name", "wrong_size" and "rename" together for this finding, so the
    // three are written even when false. "rename_error" may be left out and is then read as an
    // empty text.
    if (j.finding == Finding::Marked) {
        out += ",\"wrong_name\":";
        out += j.wrongName ? "true" : "false";
        out += ",\"wrong_size\":";
        out += j.wrongSize ? "true" : "false";
        out += ",\"rename\":\"";
        out += RenameCode(r.rename);
        out += '"';
        if (!r.renameError.empty()) {
            out += ",\"rename_error\":";
            AppendJsonString(out, ReasonText(r.renameError));
        }
    }
    out += '}';
}

}  // namespace

void WriteShardReport(const EntrySequence& entries, const RunResult& result,
                      const std::string& summary, bool dryRun, const ShardOfList& shard,
                      std::ostream& out) {
    WriteJsonFiles(
        entries,
        [](std::string& text, const ReportedEntry& entry) {
            // Leaves the file's object open, so that the members below still belong to it; the
            // brace added at the end of this lambda closes it.
            AppendFileJsonFields(text, entry);
            text += ",\"position\":";
            text += std::to_string(entry.position);
            if (entry.status == EntryStatus::Failed && entry.report) {
                text += ",\"failure\":";
                AppendFailureJson(text, *entry.report);
            }
            text += '}';
        },
        out);
    std::string piece;
    // A merge refuses a stopped shard whatever stopped it: the report tells
    // no more than that.
    RunResult shown = result;
    shown.outOfMemory = false;
    // The tail also comes without the report's closing brace. "shard" follows as one more member,
    // and of the two braces after the fingerprint the first closes "shard" and the second the
    // report.
    AppendJsonReportTail(piece, shown, summary, dryRun);
    piece += ", \"shard\": {\"index\":";
    piece += std::to_string(shard.shard.index);
    piece += ",\"count\":";
    piece += std::to_string(shard.shard.count);
    piece += ",\"list_size\":";
    piece += std::to_string(shard.listSize);
    piece += ",\"list_fingerprint\":";
    AppendJsonString(piece, shard.fingerprint);
    piece += "}}\n";
    WriteInOne(out, piece);
}

std::optional<ShardReport> ParseShardReport(std::string_view text, std::string name,
                                            std::string& error) {
    auto records = ReadShardReport(text, std::move(name), error);
    if (!records) {
        return std::nullopt;
    }
    ShardReport report;
    report.name = std::move(records->name);
    report.of = std::move(records->of);
    report.dryRun = records->dryRun;
    report.stopped = records->stopped;
    // Record raises the count once for each record it appends, so exactly that many can be
    // unpacked. Records are found only by walking: each ReadPackedEntry returns the offset at
    // which the next one starts.
    report.entries.resize(records->count);
    std::size_t at = 0;
    for (auto& entry : report.entries) {
        at = ReadPackedEntry(records->records, at, entry);
    }
    return report;
}

}  // namespace datacheck::report
