// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/journal/ResumableRun.h"

#include <algorithm>
#include <map>
#include <memory>

#include "core/journal/JournalBounds.h"
#include "core/journal/JournalFile.h"

namespace datacheck {
namespace {

bool WalksList(const JournalRecord& record, const ListOfRun& list) {
    return record.kind == JournalRecord::Kind::Start && record.undoes.empty() &&
           !record.list.empty() && record.list == list.fingerprint &&
           record.entries == list.entries && record.shard == list.shard &&
           record.folder == list.folder;
}

// Appends the whole text of the journal at `path` to `text`; true also when
// there is no file.
bool AppendJournalText(const std::string& path, std::string& text, Reason& error) {
    bool missing = false;
    Reason openError;
    const auto source = OpenJournalSource(path, missing, openError);
    if (!source) {
        if (missing) {
            return true;
        }
        error = openError;
        return false;
    }
    const std::size_t at = text.size();
    text.resize(at + source->Size());
    if (!source->ReadAt(0, text.data() + at, source->Size(), error)) {
        return false;
    }
    if (!text.empty() && text.back() != '\n') {
        text += '\n';  // a torn last line stays a line of its own
    }
    return true;
}

}  // namespace

std::optional<ResumableRun> LastRunOverList(const std::vector<JournalRecord>& records,
                                            const ListOfRun& list) {
    const auto start = std::find_if(records.rbegin(), records.rend(),
                                    [&](const JournalRecord& r) { return WalksList(r, list); });
    if (start == records.rend()) {
        return std::nullopt;
    }
    ResumableRun found;
    found.run = start->run;
    std::map<std::uint64_t, JournalRecord> renames;  // by number
    for (auto it = start.base(); it != records.end(); ++it) {
        if (it->run != found.run) {
            continue;
        }
        switch (it->kind) {
            case JournalRecord::Kind::Start:
                break;
            case JournalRecord::Kind::Intent:
                found.lastRename = std::max(found.lastRename, it->n);
                renames[it->n] = *it;
                break;
            case JournalRecord::Kind::Outcome:
                if (!it->renamed) {
                    renames.erase(it->n);
                }
                break;
            case JournalRecord::Kind::Checkpoint:
                found.judged = it->judged;
                found.bytes = it->bytes;
                found.digest = it->digest;
                found.renamesThen = it->n;
                found.finished = it->finished;
                found.report = it->report;
                break;
        }
    }
    for (auto& [n, record] : renames) {
        found.renames.push_back(std::move(record));
    }
    return found;
}

std::vector<JournalRecord> ResumableRun::RenamesAfter(std::uint64_t after) const {
    std::vector<JournalRecord> later;
    for (const JournalRecord& r : renames) {
        if (r.n > after) {
            later.push_back(r);
        }
    }
    return later;
}

bool FindLastRunOverList(const std::string& journalPath, const ListOfRun& list,
                         std::optional<ResumableRun>& found, Reason& error) {
    found.reset();
    std::string text;
    if (!AppendJournalText(RotatedJournalPath(journalPath), text, error) ||
        !AppendJournalText(journalPath, text, error)) {
        return false;
    }
    found = LastRunOverList(DecodeJournal(text), list);
    return true;
}

}  // namespace datacheck
