// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/journal/JournalRuns.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "core/journal/JournalBounds.h"
#include "core/journal/JournalFile.h"
#include "core/journal/JournalRecord.h"
#include "core/journal/JournalTail.h"

namespace datacheck {
namespace {

// What the chooser needs of a record: no names, no folder, so that a long
// journal is held once as text and once as these.
JournalRecord Bare(const JournalRecord& record) {
    JournalRecord bare;
    bare.kind = record.kind;
    bare.run = record.run;
    bare.undoes = record.undoes;
    bare.renamed = record.renamed;
    return bare;
}

struct Listing {
    std::vector<JournalRun> runs;  // in the order first written
    std::unordered_map<std::string, std::size_t> index;
    std::unordered_map<std::string, std::uint64_t> refused;
    std::vector<JournalRecord> bare;  // in the order written
};

void Take(const JournalRecord& record, Listing& listing) {
    auto [at, added] = listing.index.try_emplace(record.run, listing.runs.size());
    if (added) {
        JournalRun run;
        run.run = record.run;
        run.started = record.time;
        listing.runs.push_back(std::move(run));
    }
    JournalRun& run = listing.runs[at->second];
    if (record.kind == JournalRecord::Kind::Start) {
        run.started = record.time;
        run.undoes = record.undoes;
    } else if (record.kind == JournalRecord::Kind::Intent) {
        ++run.renames;
        run.undoes = record.undoes;
        if (std::find(run.folders.begin(), run.folders.end(), record.folder) == run.folders.end()) {
            run.folders.push_back(record.folder);
        }
    } else if (!record.renamed) {
        ++listing.refused[record.run];
    }
    listing.bare.push_back(Bare(record));
}

// Reads one of the journal's files into the listing; a file that is not there
// holds no run.
bool ReadSource(const std::string& path, Listing& listing, Reason& error) {
    bool missing = false;
    const auto source = OpenJournalSource(path, missing, error);
    if (!source) {
        if (missing) {
            error.clear();
            return true;
        }
        return false;
    }
    std::string text(static_cast<std::size_t>(source->Size()), '\0');
    if (!text.empty() && !source->ReadAt(0, text.data(), text.size(), error)) {
        return false;
    }
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string_view line(text.data() + begin, end - begin);
        begin = end + 1;
        if (IsBlankLine(line)) {
            continue;
        }
        if (auto record = DecodeJournalLine(line)) {
            Take(*record, listing);
        }
    }
    return true;
}

}  // namespace

std::optional<std::vector<JournalRun>> ListJournalRuns(const std::string& journalPath,
                                                       Reason& error) {
    error.clear();
    Listing listing;
    if (!ReadSource(RotatedJournalPath(journalPath), listing, error) ||
        !ReadSource(journalPath, listing, error)) {
        return std::nullopt;
    }
    // Which runs are wholly put back is the plain undo's own judgement: the
    // records go to its chooser newest first, as an undo reads them.
    RunChooser chooser({}, true);
    for (auto record = listing.bare.rbegin(); record != listing.bare.rend(); ++record) {
        chooser.Take(*record);
    }
    std::vector<JournalRun> runs;
    for (auto run = listing.runs.rbegin(); run != listing.runs.rend(); ++run) {
        run->renames -= std::min(listing.refused[run->run], run->renames);
        if (run->renames == 0) {
            continue;
        }
        run->undone = chooser.PutWhollyBack(run->run);
        runs.push_back(std::move(*run));
    }
    return runs;
}

}  // namespace datacheck
