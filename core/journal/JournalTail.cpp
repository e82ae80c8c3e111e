// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/journal/JournalTail.h"

#include <algorithm>
#include <functional>
#include <string_view>

namespace datacheck {
namespace {

// Hands `visit` each line of `source`, the last first, until it answers false.
// A line cut short has no line feed, so lines are what lies between them.
bool ForEachLineBackwards(JournalSource& source, const std::function<bool(std::string_view)>& visit,
                          bool& stopped, Reason& error) {
    constexpr std::uint64_t kChunk = 1u << 20;
    std::uint64_t at = source.Size();
    std::string partial;  // the start of a line whose beginning lies further back
    while (at > 0) {
        const std::uint64_t count = std::min(kChunk, at);
        at -= count;
        std::string block(static_cast<std::size_t>(count), '\0');
        if (!source.ReadAt(at, block.data(), block.size(), error)) {
            return false;
        }
        block += partial;
        std::size_t end = block.size();
        for (;;) {
            const auto feed = end == 0 ? std::string::npos : block.rfind('\n', end - 1);
            if (feed == std::string::npos) {
                break;
            }
            if (!visit(std::string_view(block).substr(feed + 1, end - feed - 1))) {
                stopped = true;
                return true;
            }
            end = feed;
        }
        partial = block.substr(0, end);
    }
    if (!visit(partial)) {
        stopped = true;
    }
    return true;
}

}  // namespace

// Compares the counts instead of subtracting them, as they are unsigned and refusals may outnumber
// intents when an intent's line was unreadable. Three intents with three refusals renamed nothing;
// with two refusals, one rename stands.
bool RunChooser::Renamed(const std::string& run) const {
    const auto it = std::find_if(seen_.begin(), seen_.end(),
                                 [&](const auto& entry) { return entry.first == run; });
    return it != seen_.end() && !it->second.undo && it->second.intents > it->second.refused;
}

// The renames `run` made: those whose outcome did not say refused.
std::uint64_t RunChooser::Made(const std::string& run) const {
    const auto it = std::find_if(seen_.begin(), seen_.end(),
                                 [&](const auto& entry) { return entry.first == run; });
    return it == seen_.end()
               ? 0
               : it->second.intents - std::min(it->second.intents, it->second.refused);
}

bool RunChooser::Targeted(const std::string& run) const {
    return std::any_of(undos_.begin(), undos_.end(),
                       [&](const StandingUndo& undo) { return undo.undoes == run; });
}

// Put back by the undos that stand, all its renames: an undo stopped half way
// leaves the run to be finished, as `--undo` again finishes it. The run's own
// records and those of its undos, which are newer, are all seen by the time
// its first line is.
bool RunChooser::Undone(const std::string& run) const {
    if (!skipUndone_ || !Targeted(run)) {
        return false;
    }
    std::uint64_t putBack = 0;
    for (const StandingUndo& undo : undos_) {
        if (undo.undoes == run) {
            putBack += Made(undo.run);
        }
    }
    return putBack >= Made(run);
}

// An undo seen before (newer than) the run it names stands, unless a still
// newer undo put the undo itself back.
void RunChooser::NoteUndo(const JournalRecord& record) {
    if (record.undoes.empty() || Targeted(record.run) ||
        std::any_of(undos_.begin(), undos_.end(),
                    [&](const StandingUndo& undo) { return undo.run == record.run; })) {
        return;
    }
    undos_.push_back({record.run, record.undoes});
}

bool RunChooser::Take(const JournalRecord& record) {
    if (record.kind != JournalRecord::Kind::Outcome && skipUndone_) {
        NoteUndo(record);
    }
    if (record.kind == JournalRecord::Kind::Start) {
        if (!selector_.empty()) {
            return record.run.starts_with(selector_);
        }
        return record.undoes.empty() && Renamed(record.run) && !Undone(record.run);
    }
    auto it = std::find_if(seen_.begin(), seen_.end(),
                           [&](const auto& entry) { return entry.first == record.run; });
    if (it == seen_.end()) {
        seen_.emplace_back(record.run, Seen{});
        it = std::prev(seen_.end());
    }
    if (record.kind == JournalRecord::Kind::Intent) {
        ++it->second.intents;
        it->second.undo = it->second.undo || !record.undoes.empty();
    } else if (record.kind == JournalRecord::Kind::Outcome && !record.renamed) {
        ++it->second.refused;
    }
    return false;
}

std::optional<std::string> RunChooser::ChooseAmong(
    const std::vector<JournalRecord>& records) const {
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        if (it->kind == JournalRecord::Kind::Outcome ||
            it->kind == JournalRecord::Kind::Checkpoint) {
            continue;
        }
        if (selector_.empty() ? (it->undoes.empty() && Renamed(it->run) && !Undone(it->run))
                              : it->run.starts_with(selector_)) {
            return it->run;
        }
    }
    return std::nullopt;
}

bool ReadJournalTail(const std::vector<JournalSource*>& sources, const std::string& selector,
                     JournalTail& tail, Reason& error, bool skipUndone) {
    RunChooser chooser(selector, skipUndone);
    std::vector<JournalRecord> newestFirst;
    std::size_t unreadable = 0;
    bool found = false;
    const auto visit = [&](std::string_view line) {
        if (IsBlankLine(line)) {
            return true;
        }
        auto record = DecodeJournalLine(line);
        if (!record) {
            ++unreadable;
            return true;
        }
        found = chooser.Take(*record);
        if (found) {
            tail.run = record->run;
        }
        newestFirst.push_back(std::move(*record));
        return !found;
    };
    for (auto source = sources.rbegin(); source != sources.rend() && !found; ++source) {
        bool stopped = false;
        if (!ForEachLineBackwards(**source, visit, stopped, error)) {
            return false;
        }
    }
    tail.records.assign(std::make_move_iterator(newestFirst.rbegin()),
                        std::make_move_iterator(newestFirst.rend()));
    if (!found) {
        // Runs written down without a first line: the whole journal was read.
        tail.run = chooser.ChooseAmong(tail.records);
    }
    tail.unreadable = unreadable;
    return true;
}

}  // namespace datacheck
