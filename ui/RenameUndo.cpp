#include "ui/RenameUndo.h"

#include <QFileInfo>
#include <QString>

#include <chrono>
#include <map>
#include <set>

#include "core/journal/JournalFile.h"
#include "core/journal/JournalRecord.h"
#include "core/journal/JournalWriter.h"

namespace {

std::optional<std::vector<datacheck::JournalRecord>> ReadRecords(const std::string& path,
                                                                 std::string& error) {
    error.clear();
    if (!QFileInfo::exists(QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size())))) {
        return std::vector<datacheck::JournalRecord>{};  // no run was written down yet
    }
    const auto text = datacheck::ReadJournalFile(path, error);
    if (!text) {
        return std::nullopt;
    }
    return datacheck::DecodeJournal(*text);
}

}  // namespace

std::optional<UndoableRun> LastUndoableRun(const std::string& journalPath, std::string& error) {
    const auto records = ReadRecords(journalPath, error);
    if (!records) {
        return std::nullopt;
    }
    using Kind = datacheck::JournalRecord::Kind;
    // Renames written down per run, less those refused at the time.
    std::map<std::string, int> renamed;
    std::map<std::string, std::string> started;
    for (const datacheck::JournalRecord& record : *records) {
        if (record.kind == Kind::Start) {
            started.emplace(record.run, record.time);
        } else if (record.kind == Kind::Intent) {
            ++renamed[record.run];
        } else if (!record.renamed) {
            --renamed[record.run];
        }
    }
    std::set<std::string> seen;
    for (auto it = records->rbegin(); it != records->rend(); ++it) {
        if (!seen.insert(it->run).second) {
            continue;
        }
        const auto count = renamed.find(it->run);
        if (count != renamed.end() && count->second > 0) {
            const auto start = started.find(it->run);
            return UndoableRun{it->run, start != started.end() ? start->second : it->time,
                               count->second};
        }
    }
    return std::nullopt;
}

std::optional<std::vector<datacheck::UndoStep>> UndoJournalRun(const std::string& journalPath,
                                                               const std::string& run,
                                                               datacheck::FileSystem& fs,
                                                               std::string& error) {
    const auto records = ReadRecords(journalPath, error);
    if (!records) {
        return std::nullopt;
    }
    const auto sink = datacheck::OpenJournalFile(journalPath, error);
    if (!sink) {
        return std::nullopt;
    }
    datacheck::JournalWriter journal(*sink, datacheck::NewRunId(std::chrono::system_clock::now()),
                                     datacheck::CurrentFolder(), fs.FolderSeparator());
    journal.SetUndoes(run);
    if (!journal.Begin(error)) {
        return std::nullopt;
    }
    return datacheck::UndoRun(fs, *records, run, &journal);
}
