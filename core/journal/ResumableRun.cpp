// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/journal/ResumableRun.h"

#include <algorithm>
#include <map>
#include <memory>

#include "core/journal/JournalBounds.h"
#include "core/journal/JournalFile.h"

namespace datacheck {
namespace {

// Finds the last run over a given list in a journal and gathers what is needed to go on with it.
// The rotated and the current journal are joined into one text and split into lines; a search from
// the end finds the run's first line, which must agree in fingerprint, entries, shard and folder
// and be no undo. From there the lines are read forwards for the last checkpoint and the renames.
// The kept lines are views into the text, so the result holds a share of it, and RenamesAfter
// decodes them only on demand.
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
        // A missing file adds nothing and counts as success, so a journal that was never rotated,
        // or not yet begun, does not stop the search.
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

// A line that holds one whole record as this program writes them: its time
// first, no other record glued to it.
bool IsPlainRecordLine(std::string_view line) {
    // When a torn record has a whole one glued to it, the start occurs twice; the search from
    // index 1 finds the second, and the line is left to the full decoder.
    static constexpr std::string_view kRecordStart = "{\"time\":";
    return line.starts_with(kRecordStart) && line.find(kRecordStart, 1) == std::string_view::npos;
}

// The "n" of a record as this program writes it (time, run, then n), read
// without decoding the line; 0 where it is not there.
std::uint64_t QuickNumber(std::string_view line) {
    const auto at = line.find(",\"n\":");
    std::uint64_t n = 0;
    if (at == std::string_view::npos) {
        return 0;
    }
    // The digits begin after the five characters of the field's name. For 42 followed by a comma,
    // n becomes 4, then 4 * 10 + 2 = 42, and the comma ends the loop.
    for (std::size_t i = at + 5; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
        n = n * 10 + static_cast<std::uint64_t>(line[i] - '0');
    }
    return n;
}

}  // namespace

std::optional<ResumableRun> LastRunOverList(std::shared_ptr<const std::string> text,
                                            const ListOfRun& list) {
    std::vector<std::string_view> lines;
    const std::string_view all(*text);
    for (std::size_t at = 0; at < all.size();) {
        // Without a further line feed, find gives npos and min turns it into the text's end, so a
        // last line that lacks one is still taken. Blank lines have end == at and are skipped.
        const std::size_t end = std::min(all.find('\n', at), all.size());
        if (end > at) {
            lines.push_back(all.substr(at, end - at));
        }
        at = end + 1;
    }
    const std::string listField = "\"list\":\"" + list.fingerprint + "\"";
    auto start = lines.rend();
    std::optional<JournalRecord> first;
    // Newest first, so of several runs over the same list the latest wins. The plain text search
    // spares decoding lines that cannot match.
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        if (it->find(listField) == std::string_view::npos) {
            continue;
        }
        if (first = DecodeJournalLine(*it); first && WalksList(*first, list)) {
            start = it;
            break;
        }
    }
    if (start == lines.rend()) {
        return std::nullopt;
    }
    ResumableRun found;
    found.run = first->run;
    // Moving the shared pointer leaves the string where it is, so the views in `lines` stay valid.
    found.text = std::move(text);
    const std::string runField = "\"run\":\"" + found.run + "\"";
    // base() of a reverse iterator points one element further on, so this starts at the line after
    // the run's first.
    for (auto it = start.base(); it != lines.end(); ++it) {
        const std::string_view line = *it;
        if (line.find(runField) == std::string_view::npos) {
            continue;
        }
        if (IsPlainRecordLine(line) && line.find("\"checkpoint\":") == std::string_view::npos) {
            found.lines.push_back(line);
            // An outcome line repeats the number of its intent and is kept, but only intents raise
            // lastRename.
            if (line.find("\"renamed\":") == std::string_view::npos) {
                found.lastRename = std::max(found.lastRename, QuickNumber(line));
            }
            continue;
        }
        const auto record = DecodeJournalLine(line);
        if (!record || record->run != found.run) {
            continue;
        }
        if (record->kind == JournalRecord::Kind::Checkpoint) {
            // Each checkpoint overwrites all of these, so the last one stands, with `finished` and
            // `report` as that line has them.
            found.judged = record->judged;
            found.bytes = record->bytes;
            found.digest = record->digest;
            found.renamesThen = record->n;
            found.finished = record->finished;
            found.report = record->report;
        } else {
            found.lines.push_back(line);
            if (record->kind == JournalRecord::Kind::Intent) {
                found.lastRename = std::max(found.lastRename, record->n);
            }
        }
    }
    return found;
}

std::vector<JournalRecord> ResumableRun::RenamesAfter(std::uint64_t after) const {
    std::map<std::uint64_t, JournalRecord> renames;  // by number
    for (const std::string_view line : lines) {
        // The quick number may only rule out plain lines; in a glued line it could belong to the
        // torn record.
        if (QuickNumber(line) <= after && IsPlainRecordLine(line)) {
            continue;
        }
        auto record = DecodeJournalLine(line);
        if (!record || record->run != run || record->n <= after) {
            continue;
        }
        if (record->kind == JournalRecord::Kind::Intent) {
            renames[record->n] = std::move(*record);
        } else if (record->kind == JournalRecord::Kind::Outcome && !record->renamed) {
            // Lines come in the order written, so the intent is already in the map. With `after`
            // 3, intents 4, 5 and 6 and a refusal of 5, records 4 and 6 remain.
            renames.erase(record->n);
        }
    }
    std::vector<JournalRecord> later;
    for (auto& [n, record] : renames) {
        later.push_back(std::move(record));
    }
    return later;
}

bool FindLastRunOverList(const std::string& journalPath, const ListOfRun& list,
                         std::optional<ResumableRun>& found, Reason& error) {
    found.reset();
    std::string text;
    // The rotated file holds the older lines and goes first, so a run that began there and went on
    // in the current journal is read in order.
    if (!AppendJournalText(RotatedJournalPath(journalPath), text, error) ||
        !AppendJournalText(journalPath, text, error)) {
        return false;
    }
    found = LastRunOverList(std::make_shared<const std::string>(std::move(text)), list);
    return true;
}

}  // namespace datacheck
